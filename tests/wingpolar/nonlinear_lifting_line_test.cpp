#include "wingpolar/nonlinear_lifting_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "coupled/dense_matrix.h"
#include "polar/polar_file_names.h"
#include "wing/lifting_line.h"
#include "wingpolar/wing_description.h"
#include "wingpolar/wing_fixtures.h"
#include "wingpolar/wing_polar_output.h"

namespace {

using test_support::kPi;
using wingpolar::WingPoint;
using wingpolar::WingPointStatus;

constexpr double kSlope = 0.1;    // section lift slope [1/deg]
constexpr double kAlpha0 = -2.0;  // section zero-lift angle [deg]

// Glauert's sine-series solution of Prandtl's equation with `terms` odd harmonics
// collocated at theta_i = i pi / (2 terms) (Glauert's monoplane equation, as in
// Anderson, "Fundamentals of Aerodynamics", ch. 5): the reference where the ten terms of
// `wing` are not enough.
struct SeriesResult {
  double CL = 0.0, CDi = 0.0, e = 0.0;
};
SeriesResult sineSeries(const wingpolar::WingDescription& w, double alpha, int terms) {
  const double b = 2.0 * w.semiSpan;
  const double aRad = kSlope * 180.0 / kPi;
  coupled::Matrix M(terms, terms);
  std::vector<double> rhs(static_cast<std::size_t>(terms));
  for (int i = 0; i < terms; ++i) {
    const double theta = (i + 1) * kPi / (2.0 * terms);
    const double y = w.semiSpan * std::cos(theta);
    const double c = w.chordAt(y);
    for (int j = 0; j < terms; ++j) {
      const int n = 2 * j + 1;
      M.at(i, j) = std::sin(n * theta) * (4.0 * b / (aRad * c) + n / std::sin(theta));
    }
    rhs[static_cast<std::size_t>(i)] = (alpha + w.twistAt(y) - kAlpha0) * kPi / 180.0;
  }
  coupled::LuFactorization lu(terms);
  EXPECT_EQ(lu.factor(M), coupled::LuStatus::kOk);
  lu.solve(rhs);
  double area = 0.0;
  for (std::size_t k = 1; k < w.sections.size(); ++k) {
    area +=
        (w.sections[k].chord + w.sections[k - 1].chord) * (w.sections[k].y - w.sections[k - 1].y);
  }
  const double AR = b * b / area;
  SeriesResult r;
  r.CL = kPi * AR * rhs[0];
  for (int j = 0; j < terms; ++j) {
    r.CDi += kPi * AR * (2 * j + 1) * rhs[static_cast<std::size_t>(j)] *
             rhs[static_cast<std::size_t>(j)];
  }
  r.e = r.CL * r.CL / (kPi * AR * r.CDi);
  return r;
}

WingPoint linearPoint(const wingpolar::WingDescription& w, double alpha, int N) {
  const std::vector<WingPoint> points = test_support::solve(w, {alpha}, N);
  EXPECT_EQ(points[0].status, WingPointStatus::kConverged) << points[0].problem;
  return points[0];
}

double relative(double a, double b) {
  return std::abs(a - b) / std::abs(b);
}

// Mildly tapered and twisted planforms, where the ten-term series of `wing` is itself
// converged to well under these tolerances.
struct Planform {
  double semiSpan;  // [root chords]
  double tipChord;  // [root chords]
  double tipTwist;  // [deg]
  double alpha;     // [deg]
};

class LinearLimitAgainstWing : public ::testing::TestWithParam<Planform> {};

TEST_P(LinearLimitAgainstWing, LinearSectionsGiveTheLiftingLineOfWing) {
  const Planform p = GetParam();
  const auto w = test_support::taperedWing(p.semiSpan, p.tipChord, p.tipTwist,
                                           test_support::linearSection(kSlope, kAlpha0));
  const WingPoint point = linearPoint(w, p.alpha, wingpolar::kDefaultStations);

  wing::WingInput input;
  input.SEMI_SPAN = p.semiSpan;
  input.CHORD_TIP = p.tipChord;
  input.TWIST_ROOT = 0.0;
  input.TWIST_TIP = p.tipTwist * kPi / 180.0;
  input.LIFT_SLOPE = kSlope * 180.0 / kPi;
  input.ALPHA_ZERO_LIFT = kAlpha0 * kPi / 180.0;
  input.ALPHA = p.alpha * kPi / 180.0;
  const wing::LiftingLineSolution reference = wing::solveLiftingLine(wing::WingGeometry(input));

  EXPECT_LT(relative(point.CL, reference.CL), 0.005);
  EXPECT_LT(relative(point.CDi, reference.CDI), 0.01);
  EXPECT_LT(relative(point.e, reference.E), 0.005);
  EXPECT_NEAR(point.CD, point.CDi, 1e-15);  // cd = 0: no profile drag
}

INSTANTIATE_TEST_SUITE_P(MildPlanforms, LinearLimitAgainstWing,
                         ::testing::Values(Planform{4.0, 1.0, 0.0, 5.0},
                                           Planform{5.0, 0.7, 0.0, 4.0},
                                           Planform{4.0, 0.6, -1.0, 6.0},
                                           Planform{3.0, 0.8, -2.0, 8.0}));

// Where the ten terms of `wing` are off by up to 1.5 % in CDi (taper 0.4, -5 deg of
// washout), the default stations agree with 160 terms (themselves within 0.005 % of
// 320) to 0.03 % in CDi.
// The same through the readers: a description whose sections name a polar file of the
// ideal section in XFOIL's layout.
TEST(LinearLimit, PolarFilesOfALinearSectionGiveTheLiftingLineOfWing) {
  std::string polar = "   alpha    CL        CD       CDp       CM\n  ------ -------- ---\n";
  for (int a = -20; a <= 30; a += 10) {
    polar += std::to_string(a) + " " + std::to_string(kSlope * (a - kAlpha0)) + " 0 0 0\n";
  }
  const wingpolar::WingDescription w = wingpolar::parseWingDescription(
      "semi_span = 5\n[[section]]\ny = 0\nchord = 1\npolar = \"a.pol\"\n"
      "[[section]]\ny = 5\nchord = 0.7\ntwist = -1\npolar = \"a.pol\"\n",
      "wing.toml", [&](const std::string&) { return polar; });
  const WingPoint point = linearPoint(w, 5.0, wingpolar::kDefaultStations);
  wing::WingInput input;
  input.SEMI_SPAN = 5.0;
  input.CHORD_TIP = 0.7;
  input.TWIST_TIP = -1.0 * kPi / 180.0;
  input.LIFT_SLOPE = kSlope * 180.0 / kPi;
  input.ALPHA_ZERO_LIFT = kAlpha0 * kPi / 180.0;
  input.ALPHA = 5.0 * kPi / 180.0;
  const wing::LiftingLineSolution reference = wing::solveLiftingLine(wing::WingGeometry(input));
  EXPECT_LT(relative(point.CL, reference.CL), 0.005);
  EXPECT_LT(relative(point.CDi, reference.CDI), 0.01);
  EXPECT_LT(relative(point.e, reference.E), 0.005);
}

TEST(LinearLimit, StronglyTaperedAndWashedOutWingMatchesAManyTermSeries) {
  for (const Planform p : {Planform{5.0, 0.25, 0.0, 6.0}, Planform{5.0, 0.4, -5.0, 6.0}}) {
    const auto w = test_support::taperedWing(p.semiSpan, p.tipChord, p.tipTwist,
                                             test_support::linearSection(kSlope, kAlpha0));
    const WingPoint point = linearPoint(w, p.alpha, wingpolar::kDefaultStations);
    const SeriesResult reference = sineSeries(w, p.alpha, 160);
    EXPECT_LT(relative(point.CL, reference.CL), 3e-4) << p.tipChord;
    EXPECT_LT(relative(point.CDi, reference.CDi), 1e-3) << p.tipChord;
    EXPECT_LT(relative(point.e, reference.e), 5e-4) << p.tipChord;
  }
}

TEST(LinearLimit, ConvergesAtSecondOrderAsStationsGrow) {
  const auto w =
      test_support::taperedWing(4.0, 0.5, -2.0, test_support::linearSection(kSlope, kAlpha0));
  double CL[4], CDi[4];
  const int N[4] = {16, 32, 64, 128};
  for (int k = 0; k < 4; ++k) {
    const WingPoint p = linearPoint(w, 6.0, N[k]);
    CL[k] = p.CL;
    CDi[k] = p.CDi;
  }
  // Successive differences shrink fourfold when the error is O(1/N^2).
  for (int k = 0; k + 2 < 4; ++k) {
    const double ratioCL = (CL[k] - CL[k + 1]) / (CL[k + 1] - CL[k + 2]);
    const double ratioCDi = (CDi[k] - CDi[k + 1]) / (CDi[k + 1] - CDi[k + 2]);
    EXPECT_NEAR(ratioCL, 4.0, 0.2) << N[k];  // measured 3.99 and 4.00
    EXPECT_NEAR(ratioCDi, 4.0, 0.2) << N[k];
  }
}

TEST(LinearLimit, EllipticChordGivesUnitSpanEfficiencyAndTheEllipticLift) {
  // Sections on a cosine spacing along the ellipse c = sqrt(1 - (y/s)^2), tip chord 0.02.
  const double s = 5.0;
  std::vector<double> y, chord, twist;
  const int sections = 41;
  for (int k = 0; k < sections; ++k) {
    const double t = static_cast<double>(k) / (sections - 1);
    const double yk = s * std::sin(t * kPi / 2.0);
    y.push_back(k + 1 == sections ? s : yk);
    chord.push_back(std::max(0.02, std::sqrt(std::max(0.0, 1.0 - (yk / s) * (yk / s)))));
    twist.push_back(0.0);
  }
  const auto w =
      test_support::wingOf(y, chord, twist, test_support::linearSection(kSlope, kAlpha0));
  const wingpolar::WingStations stations =
      wingpolar::wingStations(w, test_support::dataOf(w), wingpolar::kDefaultStations);
  const WingPoint p = wingpolar::solveWingPolar(stations, {5.0})[0];
  ASSERT_EQ(p.status, WingPointStatus::kConverged);
  const double aRad = kSlope * 180.0 / kPi;
  const double expected = aRad * (5.0 - kAlpha0) * kPi / 180.0 / (1.0 + aRad / (kPi * stations.AR));
  EXPECT_NEAR(p.e, 1.0, 0.005);
  EXPECT_LT(relative(p.CL, expected), 0.005);
}

TEST(Physics, DragIsInducedPlusProfileAndEveryNonEllipticLoadingHasSpanEfficiencyBelowOne) {
  for (const Planform p : {Planform{4.0, 1.0, 0.0, 0.0}, Planform{5.0, 0.3, 0.0, 0.0},
                           Planform{4.0, 0.5, -4.0, 0.0}}) {
    const auto w = test_support::taperedWing(p.semiSpan, p.tipChord, p.tipTwist,
                                             test_support::stallingSection());
    for (const WingPoint& point : test_support::solve(w, {2.0, 6.0, 10.0}, 60)) {
      ASSERT_EQ(point.status, WingPointStatus::kConverged) << point.problem;
      EXPECT_DOUBLE_EQ(point.CD, point.CDi + point.CDp);
      EXPECT_GT(point.CDp, 0.0);
      EXPECT_LT(point.e, 1.0) << p.tipChord << " alpha " << point.alpha;
      EXPECT_GT(point.e, 0.5);
    }
  }
}

// The station where stall begins (closest to its own maximum lift), at an angle before
// the wing stalls.
double stallStation(const wingpolar::WingDescription& w, double alpha) {
  const WingPoint p = test_support::solve(w, {alpha}, 60)[0];
  EXPECT_EQ(p.status, WingPointStatus::kConverged) << p.problem;
  return p.stallY / w.semiSpan;
}

TEST(Physics, RectangularWingStallsAtTheRootTaperedAtTheTipAndWashoutMovesItInboard) {
  const wingpolar::SectionPolar section = test_support::stallingSection();
  const double rectangular = stallStation(test_support::taperedWing(4.0, 1.0, 0.0, section), 8.0);
  const double tapered = stallStation(test_support::taperedWing(5.0, 0.3, 0.0, section), 8.0);
  const double washedOut = stallStation(test_support::taperedWing(5.0, 0.3, -4.0, section), 10.0);
  EXPECT_LT(rectangular, 0.05);
  EXPECT_GT(tapered, 0.5);
  EXPECT_LT(washedOut, tapered - 0.2);
}

// Where the first station passes the angle of its section's maximum lift, going up.
double firstPastPeak(const wingpolar::WingDescription& w) {
  std::vector<double> alphas;
  for (double a = 0.0; a <= 20.0; a += 0.5) alphas.push_back(a);
  for (const WingPoint& p : test_support::solve(w, alphas, 60)) {
    if (p.status == WingPointStatus::kConverged && p.pastPeak) return p.pastPeakY / w.semiSpan;
  }
  ADD_FAILURE() << "no station passed its maximum lift";
  return -1.0;
}

TEST(Physics, TheFirstStationPastItsMaximumLiftIsAtTheRootOfARectangularWing) {
  const wingpolar::SectionPolar section = test_support::stallingSection();
  EXPECT_LT(firstPastPeak(test_support::taperedWing(4.0, 1.0, 0.0, section)), 0.1);
  EXPECT_GT(firstPastPeak(test_support::taperedWing(5.0, 0.3, 0.0, section)), 0.5);
}

TEST(Physics, WingMaximumLiftStaysBelowTheSectionsAndThePolarEndsHonestly) {
  const auto w = test_support::taperedWing(4.0, 0.6, -2.0, test_support::stallingSection());
  std::vector<double> alphas;
  for (double a = -4.0; a <= 24.0; a += 1.0) alphas.push_back(a);
  const std::vector<WingPoint> points = test_support::solve(w, alphas, 60);
  double CLmax = -1.0;
  bool past = false;
  for (const WingPoint& p : points) {
    if (p.status == WingPointStatus::kConverged) {
      CLmax = std::max(CLmax, p.CL);
      EXPECT_GE(p.stallMargin, -1e-9);  // no station beyond its section's maximum lift
    } else {
      past = true;
      EXPECT_FALSE(p.problem.empty());
      // An irregular loading keeps its stations (for its span file), nothing else does.
      EXPECT_EQ(p.stations.empty(), p.status != WingPointStatus::kIrregularLoading);
    }
  }
  EXPECT_GT(CLmax, 1.0);
  EXPECT_LT(CLmax, 1.4);
  // At 24 deg the tip needs section angles beyond the section polar (24 deg).
  EXPECT_TRUE(past);
  EXPECT_NE(points.back().status, WingPointStatus::kConverged);
}

TEST(Physics, AGapInTheSectionPolarIsReportedNotBridged) {
  wingpolar::SectionPolar section = test_support::linearSection(kSlope, kAlpha0);
  section.gapAfter[9] = 1;  // between 15 and 20 deg no point converged
  const auto w = test_support::taperedWing(4.0, 1.0, 0.0, section);
  // At 3 deg every station is below 15 deg; at 18 deg the root (downwash about 3 deg)
  // is inside the gap.
  const std::vector<WingPoint> points = test_support::solve(w, {3.0, 18.0}, 40);
  EXPECT_EQ(points[0].status, WingPointStatus::kConverged);
  EXPECT_EQ(points[1].status, WingPointStatus::kSectionNotConverged);
  EXPECT_EQ(points[1].CL, 0.0);
}

// Past the stall of a flat-topped section the discrete equations have loadings whose
// effective angle saw-tooths from station to station; on this wing 17 to 19 deg are such
// (saw teeth of 0.26 to 2.7 deg at 60 stations).
TEST(Stall, ASawToothedLoadingPastTheStallIsIrregularAndItsCoefficientsAreNotWritten) {
  const auto w = test_support::taperedWing(4.0, 0.6, -2.0, test_support::stallingSection());
  const std::vector<double> alphas = {0, 4, 8, 10, 12, 13, 14, 15, 16, 17, 18, 19};
  const std::vector<WingPoint> points = test_support::solve(w, alphas, 60);
  std::size_t irregular = 0;
  for (const WingPoint& p : points) {
    if (p.status != WingPointStatus::kIrregularLoading) continue;
    ++irregular;
    ASSERT_EQ(p.stations.size(), 60u);
    // Three second differences of alternating sign, each beyond the threshold, somewhere.
    bool sawTooth = false;
    std::vector<double> d2;
    for (std::size_t j = 1; j + 1 < p.stations.size(); ++j) {
      d2.push_back(p.stations[j].alphaEff -
                   0.5 * (p.stations[j - 1].alphaEff + p.stations[j + 1].alphaEff));
    }
    for (std::size_t j = 1; j + 1 < d2.size(); ++j) {
      sawTooth |= d2[j - 1] * d2[j] < 0.0 && d2[j] * d2[j + 1] < 0.0 &&
                  std::min({std::abs(d2[j - 1]), std::abs(d2[j]), std::abs(d2[j + 1])}) >
                      wingpolar::kIrregularZigzag;
    }
    EXPECT_TRUE(sawTooth) << p.alpha;
    EXPECT_NE(p.problem.find("saw-tooth"), std::string::npos);
    const std::string row = polar::angleTag(p.alpha) + ",irregular-loading,,,,,,,,,\n";
    EXPECT_NE(wingpolar::wingPolarCsv(points).find(row), std::string::npos) << row;
  }
  EXPECT_GE(irregular, 2u);
  // Every angle up to the sections' stall (14 deg) is a regular, converged loading.
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(points[k].status, WingPointStatus::kConverged) << alphas[k];
  }
}

// Before any station passes its section's maximum lift the lifting line is well posed:
// the kinks of a piecewise-linear polar (the stalling section has one every 0.5 deg, and
// near the tip the effective angle crosses several between stations) never make a
// loading irregular, at few or many stations.
TEST(Stall, KinksOfAPolarBeforeTheStallNeverMakeALoadingIrregular) {
  for (const Planform p : {Planform{4.0, 1.0, 0.0, 0.0}, Planform{5.0, 0.3, 0.0, 0.0},
                           Planform{5.0, 0.3, -5.0, 0.0}}) {
    const auto w = test_support::taperedWing(p.semiSpan, p.tipChord, p.tipTwist,
                                             test_support::stallingSection());
    for (const int N : {8, 30, 120}) {
      std::vector<double> alphas;
      for (double a = -8.0; a <= 12.0; a += 1.0) alphas.push_back(a);
      for (const WingPoint& point : test_support::solve(w, alphas, N)) {
        if (point.pastPeak) continue;
        EXPECT_EQ(point.status, WingPointStatus::kConverged)
            << p.tipChord << " N " << N << " alpha " << point.alpha << ": " << point.problem;
      }
    }
  }
}

// Newton's method from no circulation at an angle near the stall wanders; the first
// angle of a request is reached from 0 deg, so a request that starts there gives the
// same points as one that climbs to them.
TEST(Stall, ARequestThatStartsNearTheStallFindsThePointsOfOneThatClimbsToThem) {
  const auto w = test_support::taperedWing(4.0, 0.6, -2.0, test_support::stallingSection());
  const std::vector<WingPoint> nearStall = test_support::solve(w, {15.0, 15.5, 16.0}, 40);
  const std::vector<WingPoint> climbing = test_support::solve(w, {0, 5, 10, 13, 15, 15.5, 16}, 40);
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_EQ(nearStall[k].status, WingPointStatus::kConverged) << nearStall[k].problem;
    ASSERT_EQ(climbing[k + 4].status, WingPointStatus::kConverged);
    EXPECT_NEAR(nearStall[k].CL, climbing[k + 4].CL, 1e-9);
  }
}

TEST(Solution, ResultsDoNotDependOnTheOrderOfTheRequest) {
  const auto w = test_support::taperedWing(4.0, 0.5, -2.0, test_support::stallingSection());
  const std::vector<WingPoint> up = test_support::solve(w, {0.0, 4.0, 8.0, 12.0}, 40);
  const std::vector<WingPoint> shuffled = test_support::solve(w, {12.0, 0.0, 8.0, 4.0}, 40);
  EXPECT_EQ(up[3].CL, shuffled[0].CL);
  EXPECT_EQ(up[1].CDi, shuffled[3].CDi);
}

}  // namespace
