#include "airfoil/run_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/channels.h"
#include "common/report_writer.h"

namespace {

using airfoil::kPanelCapacity;
using airfoil::RunOutcome;
using VWTable = airfoil::Table1<float, kPanelCapacity>;

// Ten panels with unevenly growing arc lengths SCP(i) = i^2, so that a smoothed value
// differs from the plain mean of its neighbours.
class RelaxTranspirationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    geometry.NP = kNP;
    for (int i = 1; i <= kNP; ++i) geometry.SCP(i) = static_cast<float>(i * i);
  }
  // Linear interpolation in arc length between the neighbours of panel m.
  float interpolated(const VWTable& v, int m) const {
    const double s0 = geometry.SCP(m - 1), s1 = geometry.SCP(m), s2 = geometry.SCP(m + 1);
    return static_cast<float>(v(m - 1) + (s1 - s0) * (v(m + 1) - v(m - 1)) / (s2 - s0));
  }
  // A raw boundary-layer result with a spike at every panel: VW(i) = i, + 100 at odd i.
  void rawSpiky() {
    for (int i = 1; i <= kNP; ++i) VW(i) = static_cast<float>(i + (i % 2 == 1 ? 100 : 0));
  }

  static constexpr int kNP = 10;
  airfoil::PanelGeometry geometry;
  VWTable VW;
  VWTable VWOLD;
};

TEST_F(RelaxTranspirationTest, WeightsOfFirstLaterAndSeparatedPasses) {
  struct Case {
    float expected;  // relaxed VW from raw 1 and previous 0.5
    int ITER;
    bool SEPIND;
  };
  // The first boundary-layer pass of a case forgets VWOLD (it may hold the last
  // case's values).
  const Case cases[] = {
      {0.8f, 1, false},
      {0.8f, 1, true},
      {static_cast<float>(0.1f * 1.0 + 0.9f * 0.5), 2, false},
      {static_cast<float>(0.05f * 1.0 + 0.95f * 0.5), 7, true},
  };
  for (const Case& c : cases) {
    for (int i = 1; i <= kPanelCapacity; ++i) {
      VW(i) = 1.0f;
      VWOLD(i) = 0.5f;
    }
    airfoil::relaxTranspiration(c.ITER, c.SEPIND, 0.0f, 0.0f, geometry, VW, VWOLD);
    for (int i = 1; i <= kNP; ++i) {
      ASSERT_EQ(VW(i), c.expected) << "ITER " << c.ITER << " panel " << i;
      ASSERT_EQ(VWOLD(i), c.expected) << "ITER " << c.ITER << " panel " << i;
    }
    EXPECT_EQ(VW(kNP + 1), 1.0f) << "panels beyond NP are not touched";
  }
}

TEST_F(RelaxTranspirationTest, WithoutTransitionTheRelaxedValuesStayUnsmoothed) {
  rawSpiky();
  airfoil::relaxTranspiration(1, false, 0.0f, 0.0f, geometry, VW, VWOLD);
  for (int i = 1; i <= kNP; ++i) {
    EXPECT_EQ(VW(i), static_cast<float>(0.8f * (i + (i % 2 == 1 ? 100.0 : 0.0)))) << i;
  }
}

TEST_F(RelaxTranspirationTest, SmoothsThePanelsAtBothTransitionPoints) {
  struct Case {
    float STRINT;
    float STREXT;
    int first;   // panel smoothed for the INTRADORSO, 0 for none
    int second;  // panel smoothed for the EXTRADORSO, 0 for none
  };
  const Case cases[] = {
      {9.0f, 0.0f, 3, 0},     // SCP(3) = 9: a panel exactly at the point is the first one
      {10.0f, 0.0f, 4, 0},    // first panel beyond the point
      {0.0f, 49.0f, 0, 7},    // STRINT 0: k = 1, not smoothed; SCP(7) = 49 <= 49 < SCP(8)
      {5.0f, 50.0f, 3, 7},    // both surfaces
      {5.0f, 99.0f, 3, 9},    // panel 9, the last one with a neighbour beyond it
      {5.0f, 0.5f, 3, 2},     // j = k: the panel before k, after k itself was smoothed
      {0.5f, 0.0f, 0, 0},     // k = 1 has no neighbour before it
      {82.0f, 0.0f, 0, 0},    // k = NP has none beyond it
      {5.0f, 1.0e6f, 3, 0},   // no panel beyond STREXT: j - 1 = NP
      {200.0f, 50.0f, 0, 0},  // no panel reaches STRINT: nothing on either surface
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "STRINT " << c.STRINT << " STREXT " << c.STREXT);
    rawSpiky();
    airfoil::relaxTranspiration(1, false, c.STRINT, c.STREXT, geometry, VW, VWOLD);
    // VWOLD keeps the relaxed values as they were before the smoothing.
    VWTable expected;
    for (int i = 1; i <= kNP; ++i) {
      expected(i) = static_cast<float>(0.8f * (i + (i % 2 == 1 ? 100.0 : 0.0)));
      ASSERT_EQ(VWOLD(i), expected(i)) << i;
    }
    if (c.first != 0) expected(c.first) = interpolated(expected, c.first);
    if (c.second != 0) expected(c.second) = interpolated(expected, c.second);
    for (int i = 1; i <= kNP; ++i) EXPECT_EQ(VW(i), expected(i)) << "panel " << i;
  }
}

// ------------------------------------------------------------ whole runs in memory

// A run of a deck in an in-memory folder.
struct MemoryRun {
  explicit MemoryRun(const std::string& dados) { fs.files()["DADOS"] = dados; }
  RunOutcome run() {
    auto state = std::make_unique<airfoil::AirfoilRun>();
    return airfoil::runAirfoil(*state, fs, console, &problem);
  }
  const std::string& geral() { return fs.file("GERAL"); }

  common::MemoryFileSystem fs;
  common::MemoryChannel consoleChannel{"console"};
  common::ReportWriter console{consoleChannel};
  std::string problem;
};

TEST(RunAirfoil, EndsAtTheFirstRecordsWithTheirMessagesAndCreatesEveryReport) {
  struct Case {
    RunOutcome outcome;
    const char* geral;
    const char* dados;
    const char* coordinates;  // nullptr: no coordinate file
  };
  const Case cases[] = {
      {RunOutcome::kEndOfDeck, "\r\n     END OF FILE DURING READ \r\n EXECUTION TERMINATED\r\n", "",
       nullptr},
      {RunOutcome::kEndOfCoordinates,
       "\r\n     END OF FILE DURING READ IN FILE missing.dat         \r\n"
       " EXECUTION TERMINATED\r\n",
       "missing.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n0\n", nullptr},
      {RunOutcome::kEndOfCoordinates,
       "\r\n     END OF FILE DURING READ IN FILE short.dat           \r\n"
       " EXECUTION TERMINATED\r\n",
       "short.dat\n", "5\n100 50 0 50 100\n-1 -5 0 5 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dados);
    MemoryRun run(c.dados);
    if (c.coordinates != nullptr) run.fs.files()["short.dat"] = c.coordinates;
    EXPECT_EQ(run.run(), c.outcome);
    EXPECT_EQ(run.geral(), c.geral);
    for (const char* name : {"POTEN", "CAMLIM", "GRAFIC"}) {
      EXPECT_EQ(run.fs.files().count(name), 1u) << name;
      EXPECT_EQ(run.fs.file(name), "") << name;
    }
  }
}

TEST(RunAirfoil, RefusesACoordinateFileOutsideTheMethodsLimitsWithAMessage) {
  struct Case {
    const char* messageStart;
    const char* coordinates;
  };
  const Case cases[] = {
      {"coordinate file big.dat: the profile has 150 points, more", "150\n1 2 3\n"},
      {"coordinate file big.dat: the profile has fewer than 7 points",
       "5\n100 50 0 50 100\n-1 -5 0 5 1\nFIVE\n"},
      {"coordinate file big.dat: the profile has fewer than 7 points", "0\n\n\nNOTHING\n"},
      // Smallest abscissa at point 2: one point only on the lower side.
      {"coordinate file big.dat: the leading edge",
       "7\n100 0 10 20 30 60 100\n-1 0 1 2 3 2 1\nLE TOO EARLY\n"},
      {"coordinate file big.dat: the EXTRADORSO abscissae",
       "8\n100 50 10 0 10 60 50 100\n-1 -5 -2 0 2 5 4 1\nFOLDED\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coordinates);
    MemoryRun run("big.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n0\n");
    run.fs.files()["big.dat"] = c.coordinates;
    EXPECT_EQ(run.run(), RunOutcome::kBadProfile);
    EXPECT_EQ(run.problem.rfind(c.messageStart, 0), 0u) << run.problem;
    EXPECT_EQ(run.geral(), "\r\n " + run.problem + "\r\n EXECUTION TERMINATED\r\n");
  }
}

}  // namespace
