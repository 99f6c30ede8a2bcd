// The sweep driver: order of the results, independence of the thread count, bad options,
// and finite results wherever the iteration goes.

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

// A chain whose first points fail from a cold start gets them from the first point that
// converges, warm, going back, a step that fails taken in two halves: S1223 at Re 1e6 (0
// deg from 1 deg), BAC NLF at Re 2e5 (1 and 0 deg from 2 deg). 0 deg ends where that
// chain back puts it: the continuation in the Reynolds number of a chain that converges
// nowhere (below) is not used here, and would reach another solution (BAC NLF, 1 deg: CL
// 0.278 instead of 0.268).
TEST(CoupledSweep, PointsBeforeAChainsFirstConvergedOneAreTriedFromIt) {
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
TEST(CoupledSweep, AChainThatConvergesNowhereIsSeededAtALargerReynoldsNumber) {
  const coupled::AirfoilGeometry g = coupled_test::nacaGeometry("0012");
  const double re = 1.0e4;
  coupled::ViscousSolver cold(g, {});
  for (const double a : {0.0, 1.0, -1.0})
    ASSERT_NE(cold.solve(a * std::numbers::pi / 180.0, re, false).status,
              coupled::PointStatus::kConverged);
  const std::vector<PointResult> r = coupled::runSweep(g, {}, {re}, {-2.0, 0.0, 2.0}, 1);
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
TEST(CoupledSweep, AChainThatStartsFarFromZeroIsApproachedFromIt) {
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
TEST(CoupledSweep, APointAloneIsApproachedFromTheNearestStartThatConverges) {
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
    coupled::ViscousSolver cold(g, {});
    ASSERT_NE(cold.solve(0.0, k.re, false).status, coupled::PointStatus::kConverged);
    const PointResult alone = coupled::runSweep(g, {}, {k.re}, {k.chain.back()}, 1)[0];
    coupled::ViscousSolver chain(g, {});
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
TEST(CoupledSweep, APointMissedOnTheWayIsTriedFromTheNextConvergedOne) {
  const coupled::AirfoilGeometry g = coupled_test::nacaGeometry("6409");
  const double re = 3.0e5;
  const double degree = std::numbers::pi / 180.0;  // [rad]
  coupled::ViscousSolver below(g, {});
  ASSERT_EQ(below.solve(0.5 * degree, re, false).status, coupled::PointStatus::kConverged);
  ASSERT_NE(below.solve(1.0 * degree, re, true).status, coupled::PointStatus::kConverged);
  const std::vector<PointResult> r = coupled::runSweep(g, {}, {re}, {0.0, 0.5, 1.0, 1.5, 2.0}, 1);
  for (const PointResult& p : r) ASSERT_EQ(p.status, coupled::PointStatus::kConverged) << p.alpha;
  EXPECT_NEAR(r[2].CL, 0.786, 0.01);
  EXPECT_EQ(r[2].xtrLower, 1.0);
  EXPECT_LT(r[1].CL, r[2].CL);
  EXPECT_LT(r[2].CL, r[3].CL);
}

// A point alone is approached past an angle on the way that fails: S1223 at Re 2e5, 5 deg,
// from 0 deg in 1 deg steps, where 3 deg fails from 2 deg even in halves; it ends where the
// whole polar (whose chain mends 3 deg from 4 deg) puts it.
TEST(CoupledSweep, APointAloneIsApproachedPastAnAngleThatFails) {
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

// A point off the trend of its run is named in its check, and the points before it are
// not: E387 at Re 3e5 goes past its stall at 14 deg (CL 1.372) onto a branch with CL
// 1.676 at 15 deg that every start reaches again (from 16 deg and cold); 16 deg goes on
// along that branch. The attached points before are on the trend.
TEST(CoupledSweep, ABranchThatJumpsAwayFromItsRunIsFlagged) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("e387.dat");
  std::vector<coupled::BranchCheck> checks;
  const std::vector<double> alphas{10.0, 11.0, 14.0, 15.0, 16.0};
  const std::vector<PointResult> r = coupled::runSweep(g, {}, {3.0e5}, alphas, 1, &checks);
  ASSERT_EQ(checks.size(), alphas.size());
  for (std::size_t i = 0; i < alphas.size(); ++i) {
    SCOPED_TRACE(alphas[i]);
    ASSERT_EQ(r[i].status, coupled::PointStatus::kConverged);
    EXPECT_EQ(checks[i].offTrend, alphas[i] >= 15.0);
    EXPECT_FALSE(checks[i].otherFound);
  }
  EXPECT_GT(r[3].CL - r[2].CL, 0.25);
  EXPECT_NEAR(checks[3].expectedCL, 1.383, 0.005);
}
