// The damped Newton update of the coupled method: the step factor, the clipping of each
// variable, the floor of the shape parameter, and a layer held at that floor.

#include "coupled/newton_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "coupled/sweep.h"
#include "tests/coupled/profiles.h"
#include "tests/coupled/stations_fixture.h"

namespace {

using coupled::CoupledOptions;
using coupled::PointResult;
using coupled::PointStatus;
using coupled_test::Contour;
using coupled_test::databaseContour;
using coupled_test::databaseGeometry;
using coupled_test::importedGeometry;

// Ten airfoil nodes with the stagnation point after node 4 (nodes 3..6 lie within
// kStagnationStations of it), a wake of three; a step of zeros to fill in.
struct Step {
  coupled::Stations st = coupled_test::handMadeStations(10, 3, 4);
  std::vector<double> dx = std::vector<double>(3 * 13, 0.0);
  std::vector<double> dUe = std::vector<double>(13, 0.0);
};

// One station's change beyond the bounds sets the factor of the whole step: theta of node
// 8 asked to fall by 60 % (bound 30 %) halves every change, M of node 1 asked to double
// (bound 50 %) as well.
TEST(NewtonUpdate, DampingLimitsTheRelativeChangeOfTheWholeStep) {
  struct Case {
    std::size_t variable;  // index in dx
    double change;         // relative change asked
    double factor;         // expected factor of the step
  };
  for (const Case k : {Case{3 * 8 + 1, -0.6, 0.5}, Case{3 * 1 + 2, 1.0, 0.5},
                       Case{3 * 11 + 1, -0.9, 1.0 / 3.0}, Case{3 * 8 + 1, -0.2, 1.0}}) {
    SCOPED_TRACE(k.variable);
    Step s;
    const double theta9 = s.st.theta[9];
    const double base = k.variable % 3 == 1 ? 1.0e-3 : 2.5e-3;
    s.dx[k.variable] = k.change * base;
    s.dx[3 * 9 + 1] = 0.1 * theta9;  // a small change elsewhere, scaled by the same factor
    const coupled::StepMeasure m = coupled::measureStep(s.dx, s.dUe, s.st);
    EXPECT_NEAR(m.relax, k.factor, 1e-12);
    coupled::applyStep(m.relax, s.dx, s.dUe, s.st);
    const double after = k.variable % 3 == 1 ? s.st.theta[k.variable / 3] : s.st.M[k.variable / 3];
    EXPECT_NEAR(after / base - 1.0, k.factor * k.change, 1e-12);
    EXPECT_NEAR(s.st.theta[9] / theta9 - 1.0, 0.1 * k.factor, 1e-12);
  }
}

// Next to the stagnation point theta and M are tiny and their relative changes large: they
// must not hold the whole step back, and are clipped to the bounds on their own.
TEST(NewtonUpdate, StationsNextToTheStagnationPointAreClippedOnTheirOwn) {
  Step s;
  s.dx[3 * 5 + 1] = -0.8e-3;  // theta of node 5 by -80 %
  s.dx[3 * 9 + 1] = 0.1e-3;   // theta of node 9 by +10 %
  const coupled::StepMeasure m = coupled::measureStep(s.dx, s.dUe, s.st);
  EXPECT_EQ(m.relax, 1.0);
  coupled::applyStep(m.relax, s.dx, s.dUe, s.st);
  EXPECT_NEAR(s.st.theta[5], (1.0 - coupled::kMaxRelativeDecrease) * 1.0e-3, 1e-15);
  EXPECT_NEAR(s.st.theta[9], 1.1e-3, 1e-15);
}

// N and sqrt(C_tau) do not set the factor; N's change is clipped to
// kMaxAmplificationChange, sqrt(C_tau)'s to the relative bounds, and N stays >= 0.
TEST(NewtonUpdate, ThirdVariableIsClippedWithoutSettingTheFactor) {
  Step s;
  s.dx[3 * 8] = 5.0;     // N of node 8 (laminar, N = 1)
  s.dx[3 * 1] = -4.0;    // N of node 1
  s.dx[3 * 11] = -0.09;  // sqrt(C_tau) of wake node 11 (0.1) by -90 %
  const coupled::StepMeasure m = coupled::measureStep(s.dx, s.dUe, s.st);
  EXPECT_EQ(m.relax, 1.0);
  coupled::applyStep(m.relax, s.dx, s.dUe, s.st);
  EXPECT_EQ(s.st.c[8], 1.0 + coupled::kMaxAmplificationChange);
  EXPECT_EQ(s.st.c[1], 0.0);
  EXPECT_NEAR(s.st.c[11], 0.1 * (1.0 - coupled::kMaxRelativeDecrease), 1e-15);
}

// M may not take H = M / (Ue theta) below the closures' floor: it is set to the floor, the
// station marked, and a further change into the floor no longer counts in the RMS change.
TEST(NewtonUpdate, ShapeFloorHoldsTheMassDefect) {
  Step s;
  const double theta = s.st.theta[8];
  s.st.M[8] = 1.2 * coupled::kMinShapeLaminar * theta;  // H 20 % above the floor
  s.dx[3 * 8 + 2] = -0.25 * s.st.M[8];
  const coupled::StepMeasure m = coupled::measureStep(s.dx, s.dUe, s.st);
  coupled::applyStep(m.relax, s.dx, s.dUe, s.st);
  EXPECT_DOUBLE_EQ(s.st.M[8], coupled::kMinShapeLaminar * theta);
  EXPECT_NE(s.st.atShapeFloor[8], 0);
  EXPECT_EQ(s.st.atShapeFloor[7], 0);
  const coupled::StepMeasure again = coupled::measureStep(s.dx, s.dUe, s.st);
  EXPECT_LT(again.rms, m.rms);
  EXPECT_EQ(s.st.stationChange[8], 0.0);
}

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
