// One chain of the sweep: the fall-back starts of a chain whose first points fail, the
// continuation in the Reynolds number, the approach of a point far from 0 deg or alone,
// the back-filling of points missed on the way, and the last start with the wake's shape
// held.

#include "coupled/chain.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "coupled/sweep.h"
#include "tests/coupled/profiles.h"

using coupled::PointResult;

// A chain whose first points fail from a cold start gets them from the first point that
// converges, warm, going back, a step that fails taken in two halves: S1223 at Re 1e6 (0
// deg from 1 deg), BAC NLF at Re 2e5 (1 and 0 deg from 2 deg). 0 deg ends where that
// chain back puts it: the continuation in the Reynolds number of a chain that converges
// nowhere (below) is not used here, and would reach another solution (BAC NLF, 1 deg: CL
// 0.278 instead of 0.268).
TEST(CoupledChain, PointsBeforeAChainsFirstConvergedOneAreTriedFromIt) {
  struct Case {
    const char* airfoil;
    double re;
    std::vector<double> alphas;
    std::vector<double> back;  // from the first point that converges cold to 0 deg
  };
  for (const Case& k : {Case{"s1223.dat", 1.0e6, {0.0, 1.0, 2.0}, {1.0, 0.0}},
                        Case{"bacnlf.dat", 2.0e5, {0.0, 1.0, 2.0}, {2.0, 1.0, 0.0}}}) {
    SCOPED_TRACE(k.airfoil);
    const coupled::AirfoilGeometry g = coupled_test::importedGeometry(k.airfoil);
    coupled::ViscousSolver cold(g, {});
    ASSERT_NE(cold.solve(0.0, k.re, false).status, coupled::PointStatus::kConverged);
    const std::vector<PointResult> r = coupled::runSweep(g, {}, {k.re}, k.alphas, 1);
    for (const PointResult& p : r) EXPECT_EQ(p.status, coupled::PointStatus::kConverged) << p.alpha;
    EXPECT_LT(r[0].CL, r[1].CL);
    coupled::ViscousSolver chain(g, {});
    PointResult end;
    for (const double a : k.back)
      end = chain.solve(a * std::numbers::pi / 180.0, k.re, a != k.back.front());
    ASSERT_EQ(end.status, coupled::PointStatus::kConverged);
    EXPECT_NEAR(r[0].CL, end.CL, 0.002);
  }
}

// A chain in which no point converges from any start is seeded at a larger Reynolds number
// and walked down to its own, warm. NACA 0012 at Re 1e4: the laminar layers separate ahead
// of the trailing edge, a cold start's first coupled speeds reverse there, and every start
// fails. Seeded at a larger Reynolds number and walked down, the chain converges: against
// the peer on the same contour (CL 0.0601, CD 0.0417 at 2 deg, fully laminar), symmetric.
// With the published closures; the default set gives CL 0.047 (docs/polar.md).
TEST(CoupledChain, AChainThatConvergesNowhereIsSeededAtALargerReynoldsNumber) {
  const coupled::CoupledOptions published = coupled_test::publishedClosures();
  const coupled::AirfoilGeometry g = coupled_test::nacaGeometry("0012");
  const double re = 1.0e4;
  coupled::ViscousSolver cold(g, published);
  for (const double a : {0.0, 1.0, -1.0})
    ASSERT_NE(cold.solve(a * std::numbers::pi / 180.0, re, false).status,
              coupled::PointStatus::kConverged);
  const std::vector<PointResult> r = coupled::runSweep(g, published, {re}, {-2.0, 0.0, 2.0}, 1);
  for (const PointResult& p : r) ASSERT_EQ(p.status, coupled::PointStatus::kConverged) << p.alpha;
  EXPECT_NEAR(r[1].CL, 0.0, 1.0e-4);
  EXPECT_NEAR(r[0].CL, -r[2].CL, 1.0e-4);
  EXPECT_NEAR(r[2].CL, 0.0601, 0.003);
  EXPECT_NEAR(r[2].CD, 0.0417, 0.002);
  EXPECT_EQ(r[2].xtrUpper, 1.0);
}

// A request that starts far from 0 deg (NACA 23021, Re 3e6, 12..14 deg) fails cold; its
// first point is approached from 0 deg in steps of 1 deg. The NACA section as the programs build
// it: 40 stations a surface, and transition at the trailing-edge node reads 1, as laminar to it
// does.
TEST(CoupledChain, AChainThatStartsFarFromZeroIsApproachedFromIt) {
  const coupled::AirfoilGeometry g = coupled_test::nacaGeometry("23021");
  const std::vector<PointResult> r = coupled::runSweep(g, {}, {3.0e6}, {12.0, 13.0, 14.0}, 1);
  for (const PointResult& p : r) {
    ASSERT_EQ(p.status, coupled::PointStatus::kConverged) << p.alpha;
    EXPECT_LE(p.xtrLower, 1.0);
  }
  EXPECT_EQ(r[2].xtrLower, 1.0);
  EXPECT_LT(r[0].CL, r[1].CL);
  EXPECT_LT(r[1].CL, r[2].CL);
}

// When 0 deg itself fails from scratch, a point alone is approached from the nearest whole
// degree toward it that converges from scratch (BAC NLF, Re 2e5, 3 deg, from 2 deg), a
// point within 1 deg of 0 from 1 deg on either side (S1223, Re 1e6, -1 deg, from 1 deg),
// and when every start from 1 to -1 deg fails, from whole degrees on the other side of 0
// (BAC NLF, Re 2e5, -1 deg, from 2 deg); each ends where the chain from that start puts it.
TEST(CoupledChain, APointAloneIsApproachedFromTheNearestStartThatConverges) {
  const coupled::CoupledOptions published = coupled_test::publishedClosures();
  struct Case {
    const char* airfoil;
    double re;
    std::vector<double> chain;  // ends at the point asked for alone
  };
  for (const Case& k :
       {Case{"bacnlf.dat", 2.0e5, {2.0, 3.0}}, Case{"s1223.dat", 1.0e6, {1.0, -1.0}},
        Case{"bacnlf.dat", 2.0e5, {2.0, 1.0, 0.0, -1.0}}}) {
    SCOPED_TRACE(k.airfoil);
    const coupled::AirfoilGeometry g = coupled_test::importedGeometry(k.airfoil);
    coupled::ViscousSolver cold(g, published);
    ASSERT_NE(cold.solve(0.0, k.re, false).status, coupled::PointStatus::kConverged);
    const PointResult alone = coupled::runSweep(g, published, {k.re}, {k.chain.back()}, 1)[0];
    coupled::ViscousSolver chain(g, published);
    PointResult inChain;
    for (const double a : k.chain)
      inChain = chain.solve(a * std::numbers::pi / 180.0, k.re, a != k.chain.front());
    ASSERT_EQ(alone.status, coupled::PointStatus::kConverged);
    ASSERT_EQ(inChain.status, coupled::PointStatus::kConverged);
    EXPECT_NEAR(alone.CL, inChain.CL, 0.002);
    EXPECT_NEAR(alone.xtrUpper, inChain.xtrUpper, 0.02);
  }
}

// A point missed on the way up is tried again from the next point that converges, warm:
// NACA 6409 at Re 3e5, where the lower surface's transition runs from 0.33 chord at 0.5 deg
// to the trailing edge at 1 deg. From below the step fails even in halves and cold; from
// 1.5 deg down it converges (the peer at 1 deg: CL 0.786, lower transition 1).
TEST(CoupledChain, APointMissedOnTheWayIsTriedFromTheNextConvergedOne) {
  const coupled::CoupledOptions published = coupled_test::publishedClosures();
  const coupled::AirfoilGeometry g = coupled_test::nacaGeometry("6409");
  const double re = 3.0e5;
  const double degree = std::numbers::pi / 180.0;  // [rad]
  coupled::ViscousSolver below(g, published);
  ASSERT_EQ(below.solve(0.5 * degree, re, false).status, coupled::PointStatus::kConverged);
  ASSERT_NE(below.solve(1.0 * degree, re, true).status, coupled::PointStatus::kConverged);
  const std::vector<PointResult> r =
      coupled::runSweep(g, published, {re}, {0.0, 0.5, 1.0, 1.5, 2.0}, 1);
  for (const PointResult& p : r) ASSERT_EQ(p.status, coupled::PointStatus::kConverged) << p.alpha;
  EXPECT_NEAR(r[2].CL, 0.786, 0.01);
  EXPECT_EQ(r[2].xtrLower, 1.0);
  EXPECT_LT(r[1].CL, r[2].CL);
  EXPECT_LT(r[2].CL, r[3].CL);
}

// A point alone is approached past an angle on the way that fails: S1223 at Re 2e5, 5 deg,
// from 0 deg in 1 deg steps, where 3 deg fails from 2 deg even in halves; it ends where the
// whole polar (whose chain mends 3 deg from 4 deg) puts it.
TEST(CoupledChain, APointAloneIsApproachedPastAnAngleThatFails) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("s1223.dat");
  const double re = 2.0e5;
  const std::vector<PointResult> polar =
      coupled::runSweep(g, {}, {re}, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, 1);
  const PointResult alone = coupled::runSweep(g, {}, {re}, {5.0}, 1)[0];
  ASSERT_EQ(polar[5].status, coupled::PointStatus::kConverged);
  ASSERT_EQ(alone.status, coupled::PointStatus::kConverged);
  EXPECT_NEAR(alone.CL, polar[5].CL, 0.002);
  EXPECT_NEAR(alone.xtrLower, polar[5].xtrLower, 0.02);
}

// Below Re 2e5 a point that fails from every start is tried once more with the fall of the
// wake's H held in each Newton update. Clark Y at Re 5e4, 0 deg, in a chain that converges
// at 11 deg (so it is not walked down in the Reynolds number): cold, the trailing edge's H
// swings between about 6 and 12 from one update to the next and the iteration never
// settles; held, it converges, at the solution the walk in the Reynolds number reaches for
// the point alone. With the published turbulent closures (with the default set the
// sweep converges there without the hold).
TEST(CoupledChain, APointThatFailsEveryStartIsTriedWithTheWakeShapeHeld) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("clarky.dat");
  const double re = 5.0e4;
  const coupled::CoupledOptions published = coupled_test::publishedClosures();
  coupled::ViscousSolver plain(g, published);
  ASSERT_NE(plain.solve(0.0, re, false).status, coupled::PointStatus::kConverged);
  coupled::ViscousSolver held(g, published);
  held.holdWakeShape(true);
  const PointResult h = held.solve(0.0, re, false);
  ASSERT_EQ(h.status, coupled::PointStatus::kConverged);
  const std::vector<PointResult> chain = coupled::runSweep(g, published, {re}, {0.0, 11.0}, 1);
  const PointResult alone = coupled::runSweep(g, published, {re}, {0.0}, 1)[0];
  ASSERT_EQ(chain[0].status, coupled::PointStatus::kConverged);
  ASSERT_EQ(alone.status, coupled::PointStatus::kConverged);
  EXPECT_NEAR(chain[0].CL, h.CL, 1.0e-9);
  EXPECT_NEAR(chain[0].CL, alone.CL, 0.002);
  EXPECT_NEAR(chain[0].CD, alone.CD, 0.0005);
}
