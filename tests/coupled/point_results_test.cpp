// The results of a coupled point: the distributions from the stagnation point to the
// trailing edge and the wake, and the speeds next to the stagnation point.

#include "coupled/point_results.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "coupled/sweep.h"
#include "coupled/viscous_solver.h"
#include "tests/coupled/profiles.h"

namespace {

using coupled::CoupledOptions;
using coupled::PointResult;
using coupled::PointStatus;
using coupled_test::Contour;
using coupled_test::databaseContour;
using coupled_test::databaseGeometry;
using coupled_test::importedGeometry;

constexpr double kDeg = std::numbers::pi / 180.0;  // [rad]

PointResult solve(const Contour& c, double alphaDeg, double re, const CoupledOptions& o = {}) {
  return coupled::analysePoint(c.x, c.y, alphaDeg, re, o);
}

TEST(PointResults, DistributionsRunFromStagnationPointToTrailingEdgeAndWake) {
  const PointResult r = solve(databaseContour("n0012.dat"), 2.0, 3.0e6);
  ASSERT_EQ(r.status, PointStatus::kConverged);
  for (const coupled::LayerDistribution* d : {&r.upper, &r.lower}) {
    ASSERT_GT(d->x.size(), 10u);
    EXPECT_LT(d->x.front(), 0.01);  // next to the leading edge
    EXPECT_GT(d->x.back(), 0.99);   // trailing edge
    for (std::size_t k = 1; k < d->s.size(); ++k) {
      EXPECT_GT(d->s[k], d->s[k - 1]);
    }
    EXPECT_EQ(d->turbulent.front(), 0);
    EXPECT_EQ(d->turbulent.back(), 1);
  }
  EXPECT_NEAR(r.wake.x.back(), 2.0, 0.1);  // about a chord behind the trailing edge
  for (double cf : r.wake.cf) {
    EXPECT_EQ(cf, 0.0);
  }
  EXPECT_EQ(r.cp.size(), r.cpX.size());
}

// The first station of each side lies between the stagnation point and a node whose own
// speed may have the other sign (the stagnation point is held at the end of its panel,
// here on the S1020 at Re 2e5, 0 deg). The distributions must carry the speed the layer
// was solved with there: the node's speed gave Ue < 0, delta* of 4 chords and Cf -90.
TEST(PointResults, DistributionsNextToTheStagnationPointAreTheLayersOwn) {
  const PointResult r = coupled::runSweep(importedGeometry("s1020.dat"), {}, {2.0e5}, {0.0}, 1)[0];
  ASSERT_EQ(r.status, PointStatus::kConverged);
  for (const coupled::LayerDistribution* d : {&r.upper, &r.lower}) {
    EXPECT_NEAR(d->H.front(), 2.24, 0.1);  // the stagnation-point similarity profile
    for (std::size_t k = 0; k < d->ue.size(); ++k) {
      EXPECT_GT(d->ue[k], 0.0) << k;
      EXPECT_NEAR(d->dstar[k], d->H[k] * d->theta[k], 1e-12) << k;
    }
  }
}

}  // namespace
