// The damped Newton update of the coupled method: the step factor, the clipping of each
// variable, the floor of the shape parameter, and a layer held at that floor.

#include "coupled/newton_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "coupled/sweep.h"
#include "tests/coupled/profiles.h"

namespace {

using coupled::CoupledOptions;
using coupled::PointResult;
using coupled::PointStatus;
using coupled_test::Contour;
using coupled_test::databaseContour;
using coupled_test::databaseGeometry;
using coupled_test::importedGeometry;

// On the S1223 at Re 2e5 the layer on the lower surface's rear, accelerated strongly toward
// the cusped trailing edge, wants H below the closures' floor at the last station; the
// floor bounds it there, and the iteration converges instead of asking the same change
// again and again. The peer: CL 1.422, CD 0.0203. (Solved as polar solves it: a start from
// scratch that fails is approached from 0 deg.)
TEST(NewtonUpdate, LayerHeldAtTheShapeFloorConverges) {
  const Contour c = databaseContour("s1223.dat");
  const PointResult r = coupled::runSweep(c.x, c.y, {}, {2.0e5}, {2.0}, 1)[0];
  ASSERT_EQ(r.status, PointStatus::kConverged);
  EXPECT_NEAR(r.CL, 1.422, 0.06);
  EXPECT_NEAR(r.CD, 0.0203, 0.1 * 0.0203);
}

}  // namespace
