// Target lift and fixed loading (coupled/target_lift.h) against the angle polar of the same
// solver: the angle found gives the lift in a plain angle run and lies where the angle
// polar crosses it, a lift beyond the maximum is reported so, and a fixed-loading point
// holds Re sqrt(CL) and is the plain point at its Reynolds number and angle.

#include "coupled/target_lift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/run_error.h"
#include "coupled/sweep.h"
#include "tests/coupled/profiles.h"

namespace {

using coupled::OperatingResult;
using coupled::OperatingStatus;
using coupled::PointResult;
using coupled::PointStatus;

constexpr double kReynolds = 1.0e6;
// The fewest panels allowed: the paths of the default count, sooner.
constexpr int kPanels = coupled::kMinPanelCount;
// A plain angle run at the angle found starts from scratch; its Newton solution stops
// within kNewtonTolerance of the chain's, which moves CL by up to a few 1e-4 and CD by a
// few 0.1 % where transition sits between two nodes.
constexpr double kSameLift = 1.0e-3;
constexpr double kSameDrag = 0.005;  // relative

coupled::AirfoilGeometry naca(const char* digits) {
  const coupled_test::Contour c = coupled_test::nacaContour(digits, false, 100);
  coupled::PanelOptions po;
  po.panels = kPanels;
  return coupled::repanel(c.x, c.y, po);
}

coupled::CoupledOptions options() {
  coupled::CoupledOptions o;
  o.panels = kPanels;
  return o;
}

PointResult plainRun(const coupled::AirfoilGeometry& g, double alpha, double re) {
  return coupled::runSweep(g, options(), {re}, {alpha}, 1).front();
}

// The angle [deg] where the converged points of an angle polar first cross CL = T going up
// (linear between neighbours); NaN when they do not.
double crossing(const std::vector<PointResult>& polar, double T) {
  for (std::size_t k = 0; k + 1 < polar.size(); ++k) {
    const PointResult& a = polar[k];
    const PointResult& b = polar[k + 1];
    if (a.status != PointStatus::kConverged || b.status != PointStatus::kConverged) continue;
    if (a.CL <= T && T <= b.CL && a.CL < b.CL) {
      return a.alpha + (T - a.CL) * (b.alpha - a.alpha) / (b.CL - a.CL);
    }
  }
  return std::nan("");
}

TEST(TargetLift, AngleFoundGivesTheLiftOfAPlainRunWhereTheAnglePolarCrossesIt) {
  const coupled::AirfoilGeometry g = naca("2412");
  const std::vector<double> targets = {0.3, 0.9, -0.2, 0.6};  // up, then down past zero, up
  const std::vector<OperatingResult> found =
      coupled::runTargetLift(g, options(), {kReynolds, false}, targets);
  std::vector<double> angles;
  for (double a = -6.0; a <= 8.0; a += 0.5) angles.push_back(a);
  const std::vector<PointResult> polar = coupled::runSweep(g, options(), {kReynolds}, angles, 1);
  ASSERT_EQ(found.size(), targets.size());
  for (std::size_t k = 0; k < targets.size(); ++k) {
    SCOPED_TRACE(targets[k]);
    const OperatingResult& r = found[k];
    ASSERT_EQ(r.status, OperatingStatus::kReached);
    EXPECT_NEAR(r.point.CL, targets[k], 1.0e-4);
    EXPECT_LE(r.solves, 12);  // a secant walk of a few steps, not a scan
    const PointResult plain = plainRun(g, r.point.alpha, kReynolds);
    ASSERT_EQ(plain.status, PointStatus::kConverged);
    EXPECT_NEAR(plain.CL, r.point.CL, kSameLift);
    EXPECT_NEAR(plain.CD, r.point.CD, kSameDrag * r.point.CD);
    // 0.5 deg spacing, linear: the interpolation itself is good to about 0.01 deg here.
    EXPECT_NEAR(r.point.alpha, crossing(polar, targets[k]), 0.05);
  }
  EXPECT_LT(found[2].point.alpha, 0.0);  // the negative target was walked down to
}

TEST(TargetLift, LiftAboveTheMaximumIsBeyondAndJustBelowItIsReachedOnTheAttachedBranch) {
  const coupled::AirfoilGeometry g = naca("0012");
  std::vector<double> angles;
  for (double a = 10.0; a <= 18.0; a += 0.5) angles.push_back(a);
  const std::vector<PointResult> polar = coupled::runSweep(g, options(), {kReynolds}, angles, 1);
  double clmax = -1.0, alphaMax = 0.0;
  for (const PointResult& p : polar) {
    if (p.status == PointStatus::kConverged && p.CL > clmax) {
      clmax = p.CL;
      alphaMax = p.alpha;
    }
  }
  ASSERT_GT(clmax, 1.0);
  const std::vector<OperatingResult> found =
      coupled::runTargetLift(g, options(), {kReynolds, false}, {clmax + 0.3, clmax - 0.02, 0.5});
  const OperatingResult& beyond = found[0];
  EXPECT_EQ(beyond.status, OperatingStatus::kBeyondLimit);
  ASSERT_TRUE(beyond.haveExtreme);
  // The maximum located between the polar's 0.5 deg points: at least the polar's best.
  EXPECT_GE(beyond.extremeCL, clmax - 1.0e-3);
  EXPECT_NEAR(beyond.extremeAlpha, alphaMax, 0.5);
  EXPECT_NE(coupled::extremeLiftWarning(beyond).find("highest lift reached"), std::string::npos);

  const OperatingResult& below = found[1];
  ASSERT_EQ(below.status, OperatingStatus::kReached);
  EXPECT_LT(below.point.alpha, beyond.extremeAlpha);  // before the maximum, not past it
  // After the stall the chain comes back to the attached branch.
  ASSERT_EQ(found[2].status, OperatingStatus::kReached);
  EXPECT_NEAR(plainRun(g, found[2].point.alpha, kReynolds).CL, 0.5, kSameLift);
}

// A target whose walk cannot start is started once more with the wake's shape held, as a
// chain's point is at low Reynolds numbers. Clark Y at Re 1e5, CL 0.2 asked for alone:
// no start converges plainly (just below, the lift jumps by 0.05 within 0.06 deg as
// transition moves); held, it is reached where the walk from CL 0.3 down reaches it.
TEST(TargetLift, ATargetNoStartReachesIsStartedWithTheWakeShapeHeld) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("clarky.dat");
  const coupled::ReynoldsLaw law{1.0e5, false};
  const OperatingResult alone = coupled::runTargetLift(g, {}, law, {0.2})[0];
  const OperatingResult walked = coupled::runTargetLift(g, {}, law, {0.3, 0.2})[1];
  ASSERT_EQ(alone.status, OperatingStatus::kReached);
  ASSERT_EQ(walked.status, OperatingStatus::kReached);
  EXPECT_NEAR(alone.point.CL, 0.2, coupled::kLiftJumpTolerance);
  // Two Newton solutions of the same point from other starts [deg].
  EXPECT_NEAR(alone.point.alpha, walked.point.alpha, 0.001);
}

// Angles [deg] from `first` to `last` in steps of `step`.
std::vector<double> angleGrid(double first, double last, double step) {
  std::vector<double> angles;
  for (int k = 0; first + k * step <= last + 1.0e-9; ++k) angles.push_back(first + k * step);
  return angles;
}

// A target whose walk fails from scratch at its inviscid angle starts as the angle polar's
// chain starts a point (coupled/seed.h), and the walk goes on from the first start that
// converges. S1020 at Re 1e5, CL 0.5 asked alone: 0 deg converges alone (CL 0.473), but the
// walk could not start, the steps from there to the inviscid angle failing; now it is
// reached where the angle polar's chain, in 0.05 deg steps up from 0 deg, crosses it.
TEST(TargetLift, ALowReynoldsTargetIsReachedFromTheStartTheChainMakesOnTheAnglePolarsCurve) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("s1020.dat");
  constexpr double kLow = 1.0e5;
  const OperatingResult r = coupled::runTargetLift(g, {}, {kLow, false}, {0.5})[0];
  ASSERT_EQ(r.status, OperatingStatus::kReached);
  EXPECT_NEAR(r.point.CL, 0.5, coupled::kLiftJumpTolerance);
  const std::vector<PointResult> polar =
      coupled::runSweep(g, {}, {kLow}, angleGrid(0.0, 0.5, 0.05), 1);
  EXPECT_NEAR(r.point.alpha, crossing(polar, 0.5), 0.05);
}

// At low Reynolds numbers a walk's step can converge on another branch, with much less
// lift; that is not the maximum. S1020 at Re 2e4, walked up from CL 0.2: the step from
// 9.53 to 10.03 deg lands at CL 0.525 where the angle polar has 0.773 and goes on to 0.80
// at 11.25 deg, so CL 0.8 must not be reported beyond the maximum.
TEST(TargetLift, ALowReynoldsStepOntoAnotherBranchIsNotTheMaximum) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("s1020.dat");
  const std::vector<OperatingResult> walked =
      coupled::runTargetLift(g, {}, {2.0e4, false}, {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8});
  for (std::size_t k = 0; k + 1 < walked.size(); ++k)
    EXPECT_EQ(walked[k].status, OperatingStatus::kReached) << walked[k].target;
  EXPECT_NE(walked.back().status, OperatingStatus::kBeyondLimit);
}

// A lift the angle polar does not reach at a low Reynolds number is still beyond the
// maximum: Clark Y at Re 2e4, whose polar tops out at CL 0.730 near 11.5 deg (no start
// could be made for it before).
TEST(TargetLift, ALowReynoldsLiftAboveTheAnglePolarsMaximumIsBeyond) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("clarky.dat");
  const OperatingResult beyond = coupled::runTargetLift(g, {}, {2.0e4, false}, {0.8})[0];
  EXPECT_EQ(beyond.status, OperatingStatus::kBeyondLimit);
  ASSERT_TRUE(beyond.haveExtreme);
  EXPECT_LT(beyond.extremeCL, 0.8);
  EXPECT_GT(beyond.extremeCL, 0.72);  // the polar's maximum, located near it
}

// A fixed-loading point that fails from scratch at a low Reynolds number is started as the
// chain's is, down to the walk in the Reynolds number: S1020 at Re sqrt(CL) = 3e4, where
// no point converged before; each is the plain point at its Reynolds number and angle.
TEST(FixedLoading, ALowReynoldsPointIsStartedAsTheChainStartsOne) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("s1020.dat");
  constexpr double kLoading = 3.0e4;
  const std::vector<OperatingResult> found = coupled::runFixedLoading(g, {}, kLoading, {2.0, 4.0});
  for (const OperatingResult& r : found) {
    SCOPED_TRACE(r.target);
    ASSERT_EQ(r.status, OperatingStatus::kReached);
    EXPECT_NEAR(r.point.re * std::sqrt(r.point.CL) / kLoading, 1.0, coupled::kLoadingTolerance);
    const PointResult plain = coupled::runSweep(g, {}, {r.point.re}, {r.point.alpha}, 1).front();
    ASSERT_EQ(plain.status, PointStatus::kConverged);
    EXPECT_NEAR(plain.CL, r.point.CL, kSameLift);
  }
}

TEST(FixedLoading, ReynoldsOfALiftHoldsTheLoadingUpToItsCap) {
  const coupled::ReynoldsLaw law{5.0e5, true};
  struct Case {
    double CL, expected;
  };
  const Case cases[] = {
      {0.25, 1.0e6}, {1.0, 5.0e5},
      {4.0, 2.5e5},  {1.0e-5, 5.0e7},  // 1/sqrt(1e-5) = 316: held at 100 x the value
      {0.0, 5.0e7},  {-0.4, 5.0e7},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(coupled::reynoldsOf(law, c.CL), c.expected) << c.CL;
  EXPECT_EQ(coupled::reynoldsOf({3.0e6, false}, 0.7), 3.0e6);
}

TEST(FixedLoading, EveryPointHoldsReSqrtClAndIsThePlainPointAtItsReynoldsNumber) {
  const coupled::AirfoilGeometry g = naca("2412");
  constexpr double kLoading = 5.0e5;
  const std::vector<OperatingResult> angles =
      coupled::runFixedLoading(g, options(), kLoading, {6.0, 0.0, 3.0});
  const std::vector<OperatingResult> lifts =
      coupled::runTargetLift(g, options(), {kLoading, true}, {0.4, 1.0});
  for (const auto* set : {&angles, &lifts}) {
    for (const OperatingResult& r : *set) {
      SCOPED_TRACE(r.target);
      ASSERT_EQ(r.status, OperatingStatus::kReached);
      EXPECT_NEAR(r.point.re * std::sqrt(r.point.CL) / kLoading, 1.0, coupled::kLoadingTolerance);
      const PointResult plain = plainRun(g, r.point.alpha, r.point.re);
      ASSERT_EQ(plain.status, PointStatus::kConverged);
      EXPECT_NEAR(plain.CL, r.point.CL, kSameLift);
      EXPECT_NEAR(plain.CD, r.point.CD, kSameDrag * r.point.CD);
    }
  }
  EXPECT_EQ(angles[1].point.alpha, 0.0);  // request order kept
  EXPECT_NEAR(lifts[1].point.CL, 1.0, 1.0e-4);
  // A lighter lift flies faster: a larger Reynolds number.
  EXPECT_GT(angles[1].point.re, angles[0].point.re);
}

TEST(FixedLoading, NegativeLiftRunsAtTheCap) {
  const coupled::AirfoilGeometry g = naca("0012");
  const OperatingResult r = coupled::runFixedLoading(g, options(), 2.0e4, {-2.0}).front();
  ASSERT_EQ(r.status, OperatingStatus::kReached);
  EXPECT_LT(r.point.CL, 0.0);
  EXPECT_EQ(r.point.re, coupled::kMaxLoadingFactor * 2.0e4);
}

TEST(TargetLift, BadRequestsEndWithAMessage) {
  const coupled::AirfoilGeometry g = naca("0012");
  EXPECT_THROW(coupled::runTargetLift(g, options(), {kReynolds, false}, {std::nan("")}),
               common::RunError);
  EXPECT_THROW(coupled::runTargetLift(g, options(), {-1.0, false}, {0.5}), common::RunError);
  coupled::CoupledOptions bad = options();
  bad.ncrit = -1.0;
  EXPECT_THROW(coupled::runFixedLoading(g, bad, kReynolds, {0.0}), common::RunError);
  EXPECT_THROW(coupled::runFixedLoading(g, options(), kReynolds, {INFINITY}), common::RunError);
}

}  // namespace
