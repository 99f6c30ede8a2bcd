#include "similarity/bl_march.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_error.h"

namespace {

struct Row {
  double x, ue, theta, dstar, H, cf;
};

std::vector<Row> rowsOf(const std::string& csv) {
  std::vector<Row> rows;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "x,Ue,theta,dstar,H,Cf,N_or_Ctau,turbulent");
  while (std::getline(in, line)) {
    Row r{};
    char comma = 0;
    std::istringstream l(line);
    l >> r.x >> comma >> r.ue >> comma >> r.theta >> comma >> r.dstar >> comma >> r.H >> comma >>
        r.cf;
    rows.push_back(r);
  }
  return rows;
}

std::string stations(double from, double to, int n, double (*ue)(double)) {
  std::string text = "x,ue\n";
  for (int k = 0; k < n; ++k) {
    const double x = from * std::pow(to / from, static_cast<double>(k) / (n - 1));
    text += std::to_string(x) + "," + std::to_string(ue(x)) + "\n";
  }
  return text;
}

TEST(BoundaryLayerMarch, FlatPlateFollowsBlasius) {
  similarity::MarchRequest request;
  request.re = 1.0e6;
  request.start = similarity::MarchStart::kBlasius;
  const auto rows = rowsOf(
      similarity::marchTable(stations(0.001, 0.3, 60, [](double) { return 1.0; }), request).csv);
  ASSERT_EQ(rows.size(), 60u);
  for (const Row& r : rows) {
    EXPECT_NEAR(r.theta / (0.664 * std::sqrt(r.x / request.re)), 1.0, 0.02) << r.x;
    EXPECT_NEAR(r.H, 2.591, 0.05) << r.x;
  }
}

TEST(BoundaryLayerMarch, StagnationPointFlowKeepsHiemenzThickness) {
  // ue = K x with K = 2: theta = 0.2923 sqrt(nu / K) (Hiemenz), constant.
  similarity::MarchRequest request;
  request.re = 1.0e6;
  const auto rows = rowsOf(
      similarity::marchTable(stations(0.001, 0.05, 30, [](double x) { return 2.0 * x; }), request)
          .csv);
  for (const Row& r : rows)
    EXPECT_NEAR(r.theta / (0.2923 / std::sqrt(2.0 * request.re)), 1.0, 0.02) << r.x;
}

TEST(BoundaryLayerMarch, HowarthsRetardedFlowSeparatesWhereItShould) {
  // ue = 1 - x/L: laminar separation at x/L = 0.120 (Howarth 1938); L = 1 here. The first
  // station with Hk past 3.5 lies within a few per cent of it.
  similarity::MarchRequest request;
  request.re = 1.0e6;
  request.start = similarity::MarchStart::kBlasius;
  const auto rows = rowsOf(
      similarity::marchTable(stations(0.001, 0.2, 120, [](double x) { return 1.0 - x; }), request)
          .csv);
  double separation = -1.0;
  for (const Row& r : rows) {
    if (r.H > 3.5) {
      separation = r.x;
      break;
    }
  }
  EXPECT_NEAR(separation, 0.120, 0.008);
}

TEST(BoundaryLayerMarch, RefusesStationsThatCannotBeMarched) {
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"x,ue\n0.1,1\n0.2\n", "line 3: not two numbers x,ue"},
      {"0.1,1\n0.1,1\n", "line 2: x must increase"},
      {"0,1\n0.1,1\n", "line 1: x must be positive"},
      {"0.1,1\n0.2,0\n", "line 2: the edge speed must be positive"},
      {"x,ue\n# one station\n0.1,1\n", "at least two stations are needed"},
  };
  for (const auto& c : cases) {
    try {
      similarity::marchTable(c.input, {});
      ADD_FAILURE() << c.input;
    } catch (const common::RunError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
