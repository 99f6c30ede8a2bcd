// The Newton step of the coupled method against a central difference of the residuals
// along it (the linearisation around the stagnation point included).

#include "coupled/newton_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

// The Newton system must predict the residuals' change along its own step: J dx = -R,
// checked by a central difference (R(x + t dx) - R(x - t dx)) / 2t on the E387 at Re 3e6,
// where the stagnation point moves inside its panel. Three faults it caught: dR/d(stagnation
// shift) by a forward difference (the residuals are integrated in ln x: it erred by a few
// per cent of R at the first stations), the trailing-edge transition of a laminar surface
// held at a fixed arc length while the stations moved, and a stagnation point pinned to a
// panel end by the hysteresis that the linearisation still moved.
TEST(NewtonStep, NewtonStepPredictsTheResidualChangeAroundTheStagnationPoint) {
  coupled::ViscousSolver solver(databaseGeometry("e387.dat"), CoupledOptions{});
  struct Case {
    double alphaDeg;
    int iterations;  // Newton steps before the check
  };
  for (const Case k : {Case{9.0, 2}, Case{9.0, 5}, Case{9.0, 14}, Case{4.0, 0}, Case{4.0, 5}}) {
    SCOPED_TRACE(testing::Message() << k.alphaDeg << " deg after " << k.iterations);
    const auto check = solver.checkLinearisation(k.alphaDeg * kDeg, 3.0e6, k.iterations, 1.0e-5);
    ASSERT_TRUE(check.has_value());
    // 1e-4 of R: the difference quotient's own truncation near the stagnation point (H
    // close to 1 there in the early steps) stays below 3e-5; the faults gave 1e-3 to 0.6.
    EXPECT_LT(check->mismatch, 1.0e-4 * check->residual) << "worst node " << check->worstNode;
    EXPECT_NEAR(check->stagnationPredicted, check->stagnationMeasured,
                1.0e-6 * std::abs(check->stagnationPredicted) + 1.0e-12);
  }
}

}  // namespace
