// Regimes and transition of the coupled method: the placement of transition on hand-made
// stations, forced transition, laminar separation bubbles and transition that moves far
// between points or is held in its interval.

#include "coupled/transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "coupled/sweep.h"
#include "coupled/viscous_solver.h"
#include "tests/coupled/profiles.h"
#include "tests/coupled/stations_fixture.h"

namespace {

using coupled::CoupledOptions;
using coupled::PointResult;
using coupled::PointStatus;
using coupled::Regime;
using coupled_test::Contour;
using coupled_test::databaseContour;
using coupled_test::databaseGeometry;
using coupled_test::importedGeometry;

constexpr double kDeg = std::numbers::pi / 180.0;  // [rad]

PointResult solve(const Contour& c, double alphaDeg, double re, const CoupledOptions& o = {}) {
  return coupled::analysePoint(c.x, c.y, alphaDeg, re, o);
}

// The laminar separation bubble on the upper surface: where the laminar layer first
// separates (Cf < 0), where it reattaches (the first Cf >= 0 behind that) and where
// transition lies [x/c]; separation < 0 when the laminar layer never separates.
struct Bubble {
  double separation = -1.0, reattachment = -1.0, transition = -1.0;
};

Bubble upperBubble(const PointResult& r) {
  Bubble b;
  const coupled::LayerDistribution& d = r.upper;
  for (std::size_t k = 0; k < d.x.size(); ++k) {
    if (b.separation < 0.0 && d.turbulent[k] == 0 && d.cf[k] < 0.0) b.separation = d.x[k];
    if (b.separation >= 0.0 && b.reattachment < 0.0 && d.cf[k] >= 0.0) b.reattachment = d.x[k];
  }
  b.transition = r.xtrUpper;
  return b;
}

// Hand-made stations (stagnation point after node 4, a chord a panel) at a Reynolds number
// so low (Re_theta 10) that the layer does not amplify: transition only where forced.
constexpr double kQuietRe = 1.0e4;

TEST(CoupledTransition, ForcedTransitionTurnsTheLayerTurbulentInItsInterval) {
  coupled::Stations st = coupled_test::handMadeStations(10, 3, 4);
  st.lower.forcedX = 2.0;                // between stations 1 and 2 of the lower surface
  st.upper.forcedX = st.upper.x.back();  // at the trailing edge
  EXPECT_FALSE(coupled::assignRegimes(kQuietRe, {}, st));
  EXPECT_EQ(st.lower.transition, 2);
  EXPECT_EQ(st.upper.transition, 4);
  for (int j : {5, 6}) EXPECT_EQ(st.regime[static_cast<std::size_t>(j)], Regime::kLaminar) << j;
  for (int j : {7, 8, 9})
    EXPECT_EQ(st.regime[static_cast<std::size_t>(j)], Regime::kTurbulent) << j;
  for (int j : {10, 11, 12}) EXPECT_EQ(st.regime[static_cast<std::size_t>(j)], Regime::kWake);
  // The first turbulent station starts at the transition level of C_tau, the ones behind
  // it with the same; theta and M stay.
  EXPECT_GT(st.c[7], 0.0);
  EXPECT_LT(st.c[7], 0.3);
  EXPECT_EQ(st.c[8], st.c[7]);
  EXPECT_EQ(st.c[9], st.c[7]);
  EXPECT_EQ(st.M[7], 2.5e-3);
}

// Transition that moves downstream goes one interval a call; the station it leaves turns
// laminar with the shape of the laminar station before it (its turbulent H 1.4 would give
// the laminar closures a huge skin friction), and the surface says it was held short.
TEST(CoupledTransition, TransitionMovesDownstreamOneIntervalAndRelaminarises) {
  coupled::Stations st = coupled_test::handMadeStations(10, 3, 4);
  st.upper.forcedX = st.upper.x.back();
  st.lower.forcedX = 4.0;  // between stations 3 and 4
  st.lower.transition = 2;
  for (std::size_t j : {7u, 8u, 9u}) {
    st.regime[j] = Regime::kTurbulent;
    st.c[j] = 0.05;
    st.M[j] = 1.4e-3;  // H 1.4
  }
  EXPECT_TRUE(coupled::assignRegimes(kQuietRe, {}, st));
  EXPECT_EQ(st.lower.transition, 3);
  EXPECT_TRUE(st.lower.heldShort);
  EXPECT_EQ(st.regime[7], Regime::kLaminar);
  EXPECT_EQ(st.c[7], 1.0);  // N of the station before it, no amplification between
  EXPECT_NEAR(st.M[7], 2.5e-3, 1e-15);
  EXPECT_EQ(st.regime[8], Regime::kTurbulent);
  EXPECT_EQ(st.c[8], 0.05);
}

TEST(CoupledTransition, ForcedTransitionHoldsTheTransitionPointAndAddsDrag) {
  const Contour c = databaseContour("n0012.dat");
  const PointResult free = solve(c, 0.0, 3.0e6);
  CoupledOptions o;
  o.xtrUpper = 10.0;  // [% chord]
  o.xtrLower = 20.0;
  const PointResult forced = solve(c, 0.0, 3.0e6, o);
  ASSERT_EQ(forced.status, PointStatus::kConverged);
  EXPECT_NEAR(forced.xtrUpper, 0.10, 0.01);
  EXPECT_NEAR(forced.xtrLower, 0.20, 0.01);
  EXPECT_GT(forced.CD, free.CD * 1.2);  // more turbulent surface
}

// Eppler 387 at Re 2e5, the classic low-Reynolds-number case (McGhee, Walker & Millard,
// NASA TM-4062, 1988: a bubble over roughly 45-70 % chord at small angles, moving forward
// as the angle grows): the laminar layer separates, transition happens in the free shear
// layer, the turbulent layer reattaches; the whole bubble moves forward with the angle.
TEST(CoupledTransition, LowReynoldsBubbleFormsAndMovesForwardWithAngle) {
  const Contour c = databaseContour("e387.dat");
  const std::vector<double> alphas = {0.0, 1.0, 2.0, 3.0, 4.0};
  const std::vector<PointResult> sweep = coupled::runSweep(c.x, c.y, {}, {2.0e5}, alphas, 1);
  Bubble previous;
  for (std::size_t a = 0; a < alphas.size(); a += 2) {
    const PointResult& r = sweep[a];
    ASSERT_EQ(r.status, PointStatus::kConverged) << alphas[a];
    const Bubble b = upperBubble(r);
    SCOPED_TRACE(alphas[a]);
    ASSERT_GT(b.separation, 0.3);  // a mid-chord bubble, not a leading-edge one
    EXPECT_LT(b.separation, b.transition);
    EXPECT_GE(b.reattachment, b.transition);
    EXPECT_LT(b.reattachment, b.transition + 0.1);
    EXPECT_LT(b.transition - b.separation, 0.3);  // a bubble, not a laminar stall
    if (previous.separation > 0.0) {
      EXPECT_LT(b.separation, previous.separation);
      EXPECT_LT(b.transition, previous.transition);
    }
    previous = b;
  }
}

// Transition that must move far downstream from one angle to the next (the Clark Y's lower
// surface: x/c 0.38 at 0 deg, past 0.85 at 1 deg) ends where a cold start puts it, not in
// the few intervals the sweep's first iterations could move it.
TEST(CoupledTransition, WarmStartLetsTransitionMoveFarDownstream) {
  const coupled::AirfoilGeometry g = databaseGeometry("clarky.dat");
  coupled::ViscousSolver warm(g, {});
  coupled::ViscousSolver cold(g, {});
  const PointResult before = warm.solve(0.0, 1.0e6, false);
  ASSERT_EQ(before.status, PointStatus::kConverged);
  const PointResult a = warm.solve(1.0 * kDeg, 1.0e6, true);
  const PointResult b = cold.solve(1.0 * kDeg, 1.0e6, false);
  ASSERT_EQ(a.status, PointStatus::kConverged);
  ASSERT_EQ(b.status, PointStatus::kConverged);
  EXPECT_LT(before.xtrLower, 0.5);
  EXPECT_NEAR(a.xtrLower, b.xtrLower, 0.02);
  EXPECT_NEAR(a.CD, b.CD, 0.02 * b.CD);
}

// On the E387 at Re 1e6 and -3 deg the lower surface has a bubble just behind the leading
// edge, where a station's own amplification rate is several times the one before it. A
// turbulent station that was laminar before must be judged with the rate it had then:
// judged with the rate carried from upstream, N fell short of ncrit, the station went
// laminar, passed ncrit with its own rate and went turbulent again, every iteration, and
// the point did not converge. At -3 deg the layer behind that bubble then converged with
// H 1.01 over the whole lower surface (C_tau pumped up behind the transition, the shape at
// the floor of the closures); no turbulent layer looks like that, and the point now either
// converges with a turbulent H of at least 1.2 behind 5 % chord or says it did not (the
// peer does not converge there either).
TEST(CoupledTransition, TransitionInALeadingEdgeBubbleSettles) {
  const std::vector<PointResult> r =
      coupled::runSweep(importedGeometry("e387.dat"), {}, {1.0e6}, {-1.0, -2.0, -3.0}, 1);
  EXPECT_EQ(r[0].status, PointStatus::kConverged);
  EXPECT_EQ(r[1].status, PointStatus::kConverged);
  for (const PointResult& p : r) {
    if (p.status != PointStatus::kConverged) continue;
    for (const coupled::LayerDistribution* d : {&p.upper, &p.lower})
      for (std::size_t k = 0; k < d->x.size(); ++k)
        if (d->turbulent[k] != 0 && d->x[k] > 0.05) {
          EXPECT_GT(d->H[k], 1.2) << p.alpha;
        }
  }
}

// Transition held in its interval after many iterations must still sit where N reaches
// ncrit. On the E387 at Re 4.6e5, 10 deg, warm from 9 deg, the held choice was accepted
// with the upper surface's last laminar station at N 29 and H 25; the turbulent layer
// behind it converged at H 1.0 and CL came out 1.52 between 1.31 at 9 deg and 1.37 at 11.
TEST(CoupledTransition, HeldTransitionLiesWhereNReachesNcrit) {
  const std::vector<PointResult> r =
      coupled::runSweep(importedGeometry("e387.dat"), {}, {4.6e5}, {9.0, 10.0, 11.0}, 1);
  ASSERT_EQ(r[1].status, PointStatus::kConverged);
  for (const coupled::LayerDistribution* d : {&r[1].upper, &r[1].lower})
    for (std::size_t k = 0; k < d->x.size(); ++k)
      if (d->turbulent[k] == 0) {
        EXPECT_LT(d->nOrCtau[k], 9.0 + 1.0) << d->x[k];
      }
  EXPECT_LT(r[1].CL - r[0].CL, 0.15);
  EXPECT_LT(r[1].CL - r[2].CL, 0.1);
}

}  // namespace
