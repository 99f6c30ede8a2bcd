// The sweep driver: order of the results (also of a request that turns), independence of
// the thread count, bad options, and finite results wherever the iteration goes.

#include "coupled/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "common/run_error.h"
#include "sections/contour_import.h"
#include "tests/coupled/profiles.h"
#include "tests/support/sections.h"

namespace {

using coupled::CoupledOptions;
using coupled::PointResult;

struct Contour {
  std::vector<double> x, y;
};

Contour databaseContour(const std::string& name) {
  const sections::ForeignContour c = sections::parseForeignContour(test_support::dataFile(name));
  Contour out;
  for (const sections::Point& p : c.points) {
    out.x.push_back(p.x);
    out.y.push_back(p.y);
  }
  return out;
}

std::vector<double> scalars(const PointResult& r) {
  return {r.alpha,
          r.re,
          r.CL,
          r.CD,
          r.CDf,
          r.CDp,
          r.CM,
          r.xtrUpper,
          r.xtrLower,
          r.residual,
          static_cast<double>(r.iterations),
          static_cast<double>(r.status)};
}

TEST(CoupledSweep, ResultsComeInRequestOrderWhateverTheThreadCount) {
  const Contour c = databaseContour("n0012.dat");
  const std::vector<double> res{1.0e6, 3.0e6};
  const std::vector<double> alphas{4.0, -2.0, 0.0, 2.0};
  const auto one = coupled::runSweep(c.x, c.y, CoupledOptions{}, res, alphas, 1);
  const auto three = coupled::runSweep(c.x, c.y, CoupledOptions{}, res, alphas, 3);
  ASSERT_EQ(one.size(), res.size() * alphas.size());
  ASSERT_EQ(three.size(), one.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].re, res[i / alphas.size()]);
    EXPECT_EQ(one[i].alpha, alphas[i % alphas.size()]);
    const auto a = scalars(one[i]);
    const auto b = scalars(three[i]);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << "point " << i;
    ASSERT_EQ(one[i].cp.size(), three[i].cp.size());
    EXPECT_EQ(std::memcmp(one[i].cp.data(), three[i].cp.data(), one[i].cp.size() * sizeof(double)),
              0);
  }
}

TEST(CoupledSweep, NoResultHoldsNanOrInfinityOverTheWholeRange) {
  const Contour c = databaseContour("n0012.dat");
  const auto results =
      coupled::runSweep(c.x, c.y, CoupledOptions{}, {1.0e4, 1.0e8}, {-30.0, 0.0, 30.0}, 2);
  for (const PointResult& r : results) {
    for (double v : scalars(r)) {
      EXPECT_TRUE(std::isfinite(v)) << "alpha " << r.alpha;
    }
    for (double v : r.cp) {
      EXPECT_TRUE(std::isfinite(v));
    }
    for (const auto* d : {&r.upper, &r.lower, &r.wake}) {
      for (const auto* v : {&d->ue, &d->theta, &d->dstar, &d->H, &d->cf, &d->nOrCtau}) {
        for (double e : *v) {
          EXPECT_TRUE(std::isfinite(e));
        }
      }
    }
    if (r.status == coupled::PointStatus::kConverged) {
      EXPECT_GT(r.CD, 0.0);
    }
  }
}

// A locally supersonic point keeps that reason through the sweep, also when the
// Karman-Tsien speeds it ends with are not finite (NACA 0012 at M 0.5 and 12 deg, its
// numbers then zeroed like those of a failed point).
TEST(CoupledSweep, ASupersonicPointKeepsItsStatus) {
  CoupledOptions o;
  o.mach = 0.5;
  const std::vector<PointResult> r =
      coupled::runSweep(coupled_test::nacaGeometry("0012"), o, {3.0e6}, {-12.0, 12.0}, 1);
  for (const PointResult& p : r) {
    EXPECT_EQ(p.status, coupled::PointStatus::kSupersonic) << p.alpha;
    for (double v : scalars(p)) EXPECT_TRUE(std::isfinite(v)) << p.alpha;
  }
}

TEST(CoupledSweep, BadOptionsEndTheRunWithAMessage) {
  const Contour c = databaseContour("n0012.dat");
  CoupledOptions mach;
  mach.mach = 1.2;
  CoupledOptions ncrit;
  ncrit.ncrit = 0.0;
  CoupledOptions forced;
  forced.xtrUpper = 120.0;
  for (const CoupledOptions& o : {mach, ncrit, forced}) {
    EXPECT_THROW(coupled::runSweep(c.x, c.y, o, {1.0e6}, {0.0}, 1), common::RunError);
  }
  EXPECT_THROW(coupled::runSweep(c.x, c.y, CoupledOptions{}, {-1.0}, {0.0}, 1), common::RunError);
}

}  // namespace
// A request that goes up and then down keeps its order: the way up is the monotonic
// request's, bit for bit, and the way down goes on from the top, one point after the
// other, whatever the thread count. A monotonic request, sorted or not, is solved as
// before (sorted, from the angle nearest 0 deg).
TEST(CoupledSweep, ASweepUpAndDownKeepsItsOrderAndTheWayUpIsTheMonotonicOnes) {
  const coupled::AirfoilGeometry g = coupled_test::nacaGeometry("0012");
  const std::vector<double> up{-1.0, 0.0, 1.0, 2.0, 3.0};
  std::vector<double> turning = up;
  turning.insert(turning.end(), {2.0, 1.0, 0.0});
  const std::vector<PointResult> monotonic = coupled::runSweep(g, {}, {1.0e6}, up, 1);
  const std::vector<PointResult> one = coupled::runSweep(g, {}, {1.0e6}, turning, 1);
  const std::vector<PointResult> three = coupled::runSweep(g, {}, {1.0e6}, turning, 3);
  ASSERT_EQ(one.size(), turning.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(one[i].alpha, turning[i]);
    EXPECT_EQ(one[i].status, coupled::PointStatus::kConverged);
    EXPECT_EQ(scalars(one[i]), scalars(three[i]));
    if (i < up.size()) {
      EXPECT_EQ(scalars(one[i]), scalars(monotonic[i]));
    }
  }
  // The way down reaches the same attached solutions (no hysteresis here).
  for (std::size_t i = up.size(); i < turning.size(); ++i)
    EXPECT_NEAR(one[i].CL, monotonic[static_cast<std::size_t>(turning[i]) + 1].CL, 1e-3);
  // The way down goes on from the top, warm: 0 deg cold, up to 3 deg, then 2 deg.
  coupled::ViscousSolver solver(g, {});
  PointResult down;
  for (const double a : {0.0, 1.0, 2.0, 3.0, 2.0})
    down = solver.solve(a * std::numbers::pi / 180.0, 1.0e6, a != 0.0);
  EXPECT_EQ(one[up.size()].CL, down.CL);
  EXPECT_EQ(one[up.size()].CD, down.CD);
}
