// Warnings on implausible points: each rule from a hand-made point at its edge, then a
// real run of a highly cambered section whose early-ending points carry them into every
// file of the polar.

#include "polar/point_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "polar/polar_csv.h"
#include "polar/polar_json_lines.h"
#include "polar/polar_table.h"
#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "support/sections.h"

namespace {

using Reasons = std::vector<std::string>;

polar::PolarPoint plausible() {
  polar::PolarPoint p;
  p.status = polar::PointStatus::kCompleted;
  p.summary.ALFA = 4.0f;
  p.summary.CLGAMMA = 0.80f;
  p.summary.CLP = 0.78f;
  p.summary.CDSY = 0.009f;
  p.summary.XSTAG = 0.6f;
  return p;
}

TEST(PointWarnings, EachRuleAtItsEdge) {
  const struct {
    Reasons expected;
    const char* what;
    float CLGAMMA, CLP, CDSY, XSTAG;
  } cases[] = {
      {{}, "a completed point", 0.80f, 0.78f, 0.009f, 0.6f},
      {{}, "signs differ at zero lift, within the agreement", 0.003f, -0.004f, 0.008f, 0.1f},
      {{"lifts of opposite sign"}, "E387 at -8 deg, Re 2e5", 0.0305f, -0.548f, 0.02f, 2.1f},
      {{}, "a quarter of the larger lift apart", 1.5f, 2.0f, 0.03f, 5.0f},
      {{"lifts far apart"}, "S1223 at -6 deg, Re 3e5", 2.08f, 0.823f, 0.012f, 0.48f},
      {{}, "far apart in ratio, within the agreement", 0.06f, 0.01f, 0.008f, 0.3f},
      {{}, "stagnation short of the trailing edge", 0.80f, 0.78f, 0.009f, 94.9f},
      {{"stagnation at the trailing edge"}, "stagnation at 95 %", 0.80f, 0.78f, 0.009f, 95.0f},
      {{"drag not positive"}, "zero drag", 0.80f, 0.78f, 0.0f, 0.6f},
      {{"lifts of opposite sign", "stagnation at the trailing edge", "drag not positive"},
       "every rule",
       0.5f,
       -0.5f,
       -0.001f,
       99.9f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    polar::PolarPoint p = plausible();
    p.summary.CLGAMMA = c.CLGAMMA;
    p.summary.CLP = c.CLP;
    p.summary.CDSY = c.CDSY;
    p.summary.XSTAG = c.XSTAG;
    EXPECT_EQ(polar::pointWarnings(p), c.expected);
    p.status = polar::PointStatus::kCannotProceed;
    EXPECT_EQ(polar::pointWarnings(p), Reasons{}) << "no values, nothing to warn of";
  }
}

// The coupled method's rules: a drag that is not positive, and what the sweep's check of
// the branch found (another branch, off the trend, a steep step); a point without values
// has none.
TEST(PointWarnings, CoupledPointsWarnOfTheirDragAndTheirBranch) {
  using coupled::BranchStart;
  const struct {
    Reasons expected;
    const char* what;
    double CD;
    coupled::BranchCheck branch;
  } cases[] = {
      {{}, "a converged point", 0.009, {}},
      {{}, "checked, on the trend", 0.009, {false, 0.8, false, 0.0, BranchStart::kCold}},
      {{"drag not positive"}, "zero drag", 0.0, {}},
      {{"off the trend: CL 1.383 expected"},
       "E387 at Re 3e5, 15 deg",
       0.0757,
       {true, 1.38312, false, 0.0, BranchStart::kCold}},
      {{"another branch: CL 1.262 from above"},
       "another solution from the other side",
       0.02,
       {false, 1.25, true, 1.2618, BranchStart::kAbove}},
      {{"drag not positive", "another branch: CL 0.300 from a cold start"},
       "every rule",
       -0.001,
       {true, 0.5, true, 0.3, BranchStart::kCold}},
      {{"lift step -0.271 from -5.2 deg"},
       "E387 at Re 4.6e5, -6.23 deg: a step the slopes account for",
       0.084,
       {false, 0.0, false, 0.0, BranchStart::kCold, -0.271, -5.2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    polar::PolarPoint p;
    p.status = polar::PointStatus::kConverged;
    p.coupled.CL = 1.0;
    p.coupled.CD = c.CD;
    p.branch = c.branch;
    EXPECT_EQ(polar::pointWarnings(p), c.expected);
    for (const polar::PointStatus none :
         {polar::PointStatus::kNotConverged, polar::PointStatus::kSupersonic,
          polar::PointStatus::kFailed, polar::PointStatus::kInterrupted}) {
      p.status = none;
      EXPECT_EQ(polar::pointWarnings(p), Reasons{}) << "no values, nothing to warn of";
    }
  }
}

// S1223 at Re 3e5: below -4 deg the points end at the first pass with a circulation lift
// far above the pressure lift; -4 deg runs its 21 passes and stays plausible.
TEST(PointWarnings, CamberedSectionBelowItsRangeIsFlaggedInEveryFile) {
  polar::PolarRequest request;
  request.profile.source = sections::ProfileSource::kSelig;
  request.profile.name = "S1223";
  const sections::ImportedSection section =
      sections::importSection(test_support::dataFile("s1223.dat"), "S1223", "s1223", 40);
  request.profile.coordinateText = sections::writeCoordinateFile(section.profile);
  request.reynolds = {3e5};
  request.angles = {-6, -4};
  const std::vector<polar::PolarPoint> points = polar::runPolar(request, 1);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(polar::pointWarnings(points[0]), Reasons{"lifts far apart"});
  EXPECT_EQ(polar::pointWarnings(points[1]), Reasons{});
  // Transition is assumed at the laminar separation on the upper surface.
  EXPECT_GT(points[1].summary.XLSEPEXT, 0.0f);
  EXPECT_EQ(points[1].summary.XLSEPEXT, points[1].summary.XTRANSEXT);

  const std::string table = polar::xfoilPolarText(request, 3e5, points);
  EXPECT_NE(table.find("\n  implausible values (warnings in polar.csv) at -6.000: lifts far "
                       "apart\n   alpha"),
            std::string::npos)
      << table;
  const std::string csv = polar::polarCsv(request, points);
  EXPECT_NE(csv.find(",XLSEP_UPPER,XLSEP_LOWER,warnings\n"), std::string::npos);
  EXPECT_NE(csv.find(",lifts far apart\n3e+05,-4,"), std::string::npos) << csv;
  EXPECT_EQ(csv.back(), '\n');
  EXPECT_EQ(csv[csv.size() - 2], ',') << "no warning: an empty last field";
  const std::string json = polar::polarJsonLines(request, points);
  EXPECT_NE(json.find(",\"warnings\":[\"lifts far apart\"]}\n"), std::string::npos);
  EXPECT_NE(json.find(",\"warnings\":[]}\n"), std::string::npos);
}

// A target beyond the maximum lift has no values, but its warning carries the lift it
// reached, so that a reader of the warnings sees a number and not a blank.
TEST(PointWarnings, BeyondClmaxWarnsWithTheLiftReached) {
  polar::PolarPoint point;
  point.status = polar::PointStatus::kBeyondClmax;
  point.failure = "highest lift reached 1.4377 at 15.316 deg";
  EXPECT_EQ(polar::pointWarnings(point), std::vector<std::string>{point.failure});
  point.status = polar::PointStatus::kNotConverged;
  EXPECT_TRUE(polar::pointWarnings(point).empty());
}

// A fixed-loading point at the cap of its Reynolds number does not hold Re sqrt(CL): it
// says so; one just below the cap, and any point of a fixed Reynolds number, do not.
TEST(PointWarnings, FixedLoadingAtItsCapWarns) {
  polar::PolarPoint point;
  point.status = polar::PointStatus::kConverged;
  point.requestedRE = 2.0e5;
  point.coupled.CD = 0.005;
  for (const auto& [re, warned] : {std::pair{2.0e7, true}, {1.9e7, false}, {2.0e5, false}}) {
    point.coupled.re = re;
    EXPECT_EQ(polar::pointWarnings(point),
              warned ? std::vector<std::string>{"Re held at 100 x Re*sqrt(CL)"}
                     : std::vector<std::string>{})
        << re;
  }
}

}  // namespace
