// The coupled solution of whole sections by the Newton iteration: physics limits, the
// peer's values for the NACA 0012, the compressibility flag, warm starts and convergence
// over a whole tunnel polar.

#include "coupled/viscous_solver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "coupled/sweep.h"
#include "tests/coupled/profiles.h"

namespace {

using coupled::CoupledOptions;
using coupled::kDegree;
using coupled::PointResult;
using coupled::PointStatus;
using coupled_test::Contour;
using coupled_test::databaseContour;
using coupled_test::databaseGeometry;
using coupled_test::importedGeometry;

PointResult solve(const Contour& c, double alphaDeg, double re, const CoupledOptions& o = {}) {
  return coupled::analysePoint(c.x, c.y, alphaDeg, re, o);
}

TEST(CoupledSolver, SymmetricSectionAtZeroHasNoLiftAndEqualTransition) {
  const PointResult r = solve(databaseContour("n0012.dat"), 0.0, 3.0e6);
  ASSERT_EQ(r.status, PointStatus::kConverged);
  EXPECT_NEAR(r.CL, 0.0, 1.0e-3);
  EXPECT_NEAR(r.CM, 0.0, 1.0e-3);
  EXPECT_NEAR(r.xtrUpper, r.xtrLower, 0.01);
  EXPECT_GT(r.CD, 0.0);
  EXPECT_GT(r.CDf, 0.0);
  EXPECT_LT(r.CDf, r.CD);
}

// A symmetric section mirrors: +alpha and -alpha give opposite lift and moment and equal
// drag, with the surfaces' transition swapped. The wake's edge speeds are evaluated at
// the wake's own panel ends; a rounding error there once made single wake nodes
// singular and broke this mirror (and the convergence of many points).
TEST(CoupledSolver, SymmetricSectionMirrorsPositiveAndNegativeAngles) {
  const Contour c = databaseContour("n0012.dat");
  for (const double alpha : {2.0, 5.0}) {
    const PointResult up = solve(c, alpha, 1.0e6);
    const PointResult down = solve(c, -alpha, 1.0e6);
    ASSERT_EQ(up.status, PointStatus::kConverged) << alpha;
    ASSERT_EQ(down.status, PointStatus::kConverged) << alpha;
    EXPECT_NEAR(up.CL, -down.CL, 1.0e-4) << alpha;
    EXPECT_NEAR(up.CM, -down.CM, 1.0e-4) << alpha;
    EXPECT_NEAR(up.CD, down.CD, 1.0e-3 * up.CD) << alpha;
    EXPECT_NEAR(up.xtrUpper, down.xtrLower, 1.0e-3) << alpha;
  }
}

// The peer (run-xfoil, NACA 0012 of tests/sections/data, PANE, Re 3e6, Ncrit 9) gave
// these values; the method is the same in kind, not in every detail, so the tolerances
// are the ones asked of the method before stall: CL 0.04 or 4 %, CD 15 %, CM 0.02,
// upper transition 0.1 chord.
struct PeerPoint {
  double alpha, CL, CD, CM, xtrUpper;
};

TEST(CoupledSolver, Naca0012FollowsThePeerBeforeStall) {
  const Contour c = databaseContour("n0012.dat");
  for (const PeerPoint& p :
       {PeerPoint{0.0, 0.0, 0.00509, 0.0, 0.5132}, PeerPoint{2.0, 0.2231, 0.00535, 0.0003, 0.3214},
        PeerPoint{4.0, 0.4424, 0.00618, 0.0014, 0.1476},
        PeerPoint{5.0, 0.5498, 0.00680, 0.0025, 0.0901}}) {
    const PointResult r = solve(c, p.alpha, 3.0e6);
    ASSERT_EQ(r.status, PointStatus::kConverged) << "alpha " << p.alpha;
    EXPECT_NEAR(r.CL, p.CL, std::max(0.04, 0.04 * std::abs(p.CL))) << "alpha " << p.alpha;
    EXPECT_NEAR(r.CD / p.CD, 1.0, 0.15) << "alpha " << p.alpha;
    EXPECT_NEAR(r.CM, p.CM, 0.02) << "alpha " << p.alpha;
    EXPECT_NEAR(r.xtrUpper, p.xtrUpper, 0.1) << "alpha " << p.alpha;
    EXPECT_NEAR(r.CDp, r.CD - r.CDf, 1e-15);
  }
}

TEST(CoupledSolver, LiftGrowsAndUpperTransitionMovesForwardWithAngle) {
  const Contour c = databaseContour("n0012.dat");
  PointResult previous = solve(c, 1.0, 3.0e6);
  for (double alpha : {3.0, 5.0}) {
    const PointResult r = solve(c, alpha, 3.0e6);
    ASSERT_EQ(r.status, PointStatus::kConverged);
    EXPECT_GT(r.CL, previous.CL);
    EXPECT_LT(r.xtrUpper, previous.xtrUpper);
    EXPECT_GT(r.xtrLower, previous.xtrLower);
    previous = r;
  }
}

// Flagged whether the iteration converges or not, and also when it breaks down, as on the
// NACA 0012 at M 0.8 and 8 deg: the inviscid flow alone is then supersonic, and that is
// the reason to report.
TEST(CoupledSolver, LocallySupersonicPointIsFlagged) {
  struct Case {
    double mach, alpha;
  };
  // Cp* = -0.43 at M 0.8; the suction peaks are far below.
  for (const Case& c : {Case{0.8, 4.0}, Case{0.8, 8.0}}) {
    CoupledOptions o;
    o.mach = c.mach;
    const PointResult r = solve(databaseContour("n0012.dat"), c.alpha, 3.0e6, o);
    EXPECT_EQ(r.status, PointStatus::kSupersonic) << "M " << c.mach << ", " << c.alpha << " deg";
  }
}

// A warm start begins at the last converged state, whatever failed in between: the point
// after a failure comes out exactly as if the failure had not been tried.
TEST(CoupledSolver, WarmStartSkipsAFailedPoint) {
  const coupled::AirfoilGeometry g = databaseGeometry("n0012.dat");
  coupled::ViscousSolver direct(g, {});
  coupled::ViscousSolver detour(g, {});
  ASSERT_EQ(direct.solve(2.0 * kDegree, 1.0e6, false).status, PointStatus::kConverged);
  ASSERT_EQ(detour.solve(2.0 * kDegree, 1.0e6, false).status, PointStatus::kConverged);
  EXPECT_NE(detour.solve(60.0 * kDegree, 1.0e6, true).status, PointStatus::kConverged);
  const PointResult a = direct.solve(3.0 * kDegree, 1.0e6, true);
  const PointResult b = detour.solve(3.0 * kDegree, 1.0e6, true);
  ASSERT_EQ(a.status, PointStatus::kConverged);
  EXPECT_EQ(b.status, a.status);
  EXPECT_EQ(b.iterations, a.iterations);
  EXPECT_EQ(b.CL, a.CL);
  EXPECT_EQ(b.CD, a.CD);
}

// A point solved after a step of an unusual size must end where a start from scratch ends.
// From 0 to 2.83 deg on the NACA 0012 at Re 2e6, Mach 0.15, lower-surface transition
// converged at x/c 0.57, where N was 3.8: held there by an amplification rate remembered
// from a station's state in mid-step. A start from scratch and the peer put it at 0.80
// and 0.84. The same on the Clark Y at Re 3e6 from 1 to 3.5 deg (it converged at x/c 0.35
// with N 2.3). With the published turbulent closures: with the low-Reynolds-number set the
// Clark Y's step of 2.5 deg does not converge warm.
TEST(CoupledSolver, WarmStartsEndWhereAStartFromScratchEnds) {
  struct Case {
    const char* airfoil;
    double re, mach, fromDeg, toDeg;
  };
  for (const Case k :
       {Case{"n0012.dat", 2.0e6, 0.15, 0.0, 2.8333}, Case{"clarky.dat", 3.0e6, 0.0, 1.0, 3.5}}) {
    SCOPED_TRACE(testing::Message() << k.airfoil << " " << k.fromDeg << " -> " << k.toDeg);
    CoupledOptions options;
    options.mach = k.mach;
    options.closures = coupled::ClosureSet::kDrela1989;  // the closures the cases were found with
    const coupled::AirfoilGeometry geometry = importedGeometry(k.airfoil);
    const PointResult cold =
        coupled::ViscousSolver(geometry, options).solve(k.toDeg * kDegree, k.re, false);
    coupled::ViscousSolver chain(geometry, options);
    ASSERT_EQ(chain.solve(k.fromDeg * kDegree, k.re, false).status, PointStatus::kConverged);
    const PointResult warm = chain.solve(k.toDeg * kDegree, k.re, true);
    ASSERT_EQ(cold.status, PointStatus::kConverged);
    ASSERT_EQ(warm.status, PointStatus::kConverged);
    EXPECT_NEAR(warm.xtrLower, cold.xtrLower, 0.02);
    EXPECT_NEAR(warm.xtrUpper, cold.xtrUpper, 0.02);
    EXPECT_NEAR(warm.CL, cold.CL, 0.002);
  }
}

// Ladson's NACA 0012 (free transition, Mach 0.15) at the tunnel's own angles up to its
// stall: every point converges. At 4.25 deg (Re 2e6) and 6 deg (Re 3.94e6) the lower-
// surface transition walks far downstream from the angle before; the stations it left
// became laminar with their turbulent shape, the iteration went wild, and the hold on
// the discrete choices fell in mid-walk: neither point converged.
TEST(CoupledSolver, Naca0012ConvergesAtLadsonsAngles) {
  CoupledOptions options;
  options.mach = 0.15;
  const coupled::AirfoilGeometry geometry = importedGeometry("n0012.dat");
  const std::vector<PointResult> r2 = coupled::runSweep(
      geometry, options, {2.0e6},
      {-4.25, -2.1, 0.0, 1.85, 4.25, 6.05, 8.15, 10.15, 11.15, 12.1, 13.08, 14.25, 15.25}, 1);
  const std::vector<PointResult> r4 = coupled::runSweep(
      geometry, options, {3.94e6},
      {-4.06, -0.04, 3.96, 6.0, 8.17, 10.02, 11.07, 12.08, 13.37, 14.1, 15.14}, 1);
  for (const auto* sweep : {&r2, &r4})
    for (const PointResult& p : *sweep)
      EXPECT_EQ(p.status, PointStatus::kConverged) << p.re << " " << p.alpha;
}

// The wake of a converged point (Drela & Giles 1987; Drela 1989). Its first node joins
// the two trailing-edge layers: theta_w = theta_u + theta_l, Ue_w delta*_w = Ue_u delta*_u
// + Ue_l delta*_l + gap Ue_w. Downstream, without friction, the momentum equation alone
// sets theta: d(ln theta) = -(2 + H) d(ln Ue), so theta falls where Ue rises and rises
// where Ue falls, and theta Ue^(H + 2) is carried along. Where the edge speed recovers
// from the trailing edge on (NACA 0012, 0 deg) theta never exceeds the joined value and
// Squire-Young taken at the trailing edge gives the wake's drag within a few per cent (its
// linear H(ln Ue) is an approximation). Behind a separating upper layer (NACA 4415, Re 1e6,
// 10 deg: H 5.6 there) the closing displacement body decelerates the near wake (Ue 0.976
// -> 0.917 over 0.13 chord; the peer's, from the peer's own mass defect on our panels,
// agrees within 0.004): theta rises by about 45 % before it falls, as the equation asks
// (the peer's by 26 % from its H 4.3), and the drag at the wake's end exceeds
// Squire-Young at the trailing edge, which assumes a monotonic recovery.
TEST(CoupledSolver, WakeThetaFollowsTheFrictionlessMomentumEquationFromTheJoinedLayers) {
  struct Case {
    const char* digits;
    double alpha;  // [deg]
    double re;
    bool recovers;  // edge speed rising from the trailing edge on
  };
  for (const Case& c : {Case{"0012", 0.0, 3.0e6, true}, Case{"4415", 10.0, 1.0e6, false}}) {
    const coupled::AirfoilGeometry g = coupled_test::nacaGeometry(c.digits);
    const PointResult r = coupled::runSweep(g, {}, {c.re}, {c.alpha}, 1)[0];
    ASSERT_EQ(r.status, PointStatus::kConverged) << c.digits;
    const coupled::LayerDistribution& w = r.wake;
    const double thetaTe = r.upper.theta.back() + r.lower.theta.back();
    const double massTe = r.upper.ue.back() * r.upper.dstar.back() +
                          r.lower.ue.back() * r.lower.dstar.back() + g.trailingEdgeGap * w.ue[0];
    EXPECT_NEAR(w.theta[0] / thetaTe, 1.0, 1.0e-6) << c.digits;
    EXPECT_NEAR(w.ue[0] * w.dstar[0] / massTe, 1.0, 1.0e-6) << c.digits;
    std::size_t slowest = 0, thickest = 0;
    for (std::size_t k = 1; k < w.x.size(); ++k) {
      const double dlnUe = std::log(w.ue[k] / w.ue[k - 1]);
      EXPECT_NEAR(std::log(w.theta[k] / w.theta[k - 1]),
                  -(2.0 + 0.5 * (w.H[k] + w.H[k - 1])) * dlnUe, 1.0e-6)
          << c.digits << " wake node " << k;
      if (w.ue[k] < w.ue[slowest]) slowest = k;
      if (w.theta[k] > w.theta[thickest]) thickest = k;
    }
    EXPECT_EQ(thickest, slowest) << c.digits;
    const double squireYoungTe = 2.0 * w.theta[0] * std::pow(w.ue[0], 0.5 * (w.H[0] + 5.0));
    if (c.recovers) {
      EXPECT_EQ(thickest, 0u) << c.digits;
      EXPECT_NEAR(r.CD / squireYoungTe, 1.0, 0.03) << c.digits;
    } else {
      EXPECT_GT(w.theta[thickest], 1.2 * thetaTe) << c.digits;
      EXPECT_GT(r.CD, 1.1 * squireYoungTe) << c.digits;
    }
  }
}

}  // namespace
