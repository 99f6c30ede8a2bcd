// The stagnation point of the coupled method: its place on a symmetric section, the
// hysteresis of its panel, its linearisation in the mass defects, and a point whose
// stagnation point passes close to a node.

#include "coupled/stagnation_point.h"

#include <gtest/gtest.h>

#include <cmath>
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

// On the S1223 at Re 3e6 and -1 deg the stagnation point passes close to a node while the
// iteration runs: the first station's distance from it is held at its floor there, and
// the Newton system must not move that station with the stagnation point (it did, and the
// iteration cycled without converging). The peer: CL 1.118, CD 0.00947, lower transition
// x/c 0.016. (On the section as `profile import` makes it, as polar solves it. The
// database file's own contour, started from scratch, now ends with its leading-edge bubble
// on the lower surface moving between two intervals; a sweep to it converges.)
TEST(StagnationPoint, StagnationPointNearANodeConverges) {
  const PointResult r = coupled::runSweep(importedGeometry("s1223.dat"), {}, {3.0e6}, {-1.0}, 1)[0];
  ASSERT_EQ(r.status, PointStatus::kConverged);
  EXPECT_NEAR(r.CL, 1.118, 0.04);
  EXPECT_NEAR(r.CD, 0.00947, 0.15 * 0.00947);
  EXPECT_LT(r.xtrLower, 0.05);
}

}  // namespace
