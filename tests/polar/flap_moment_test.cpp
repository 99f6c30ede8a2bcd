// The hinge moment of a flap from nodal pressures.

#include "polar/flap_moment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A thin plate of chord 1 with its hinge at mid-chord, undeflected: nodes from the upper
// trailing edge over the nose to the lower trailing edge, half a thickness kHalf.
constexpr double kHalf = 1e-4;

struct Plate {
  coupled::AirfoilGeometry geometry;
  sections::FlappedSection flap;
};

Plate plate() {
  Plate p;
  coupled::AirfoilGeometry& g = p.geometry;
  g.X = {1.0, 0.75, 0.5, 0.25, 0.0, 0.25, 0.5, 0.75, 1.0};
  g.Y = {0.0, kHalf, kHalf, kHalf, 0.0, -kHalf, -kHalf, -kHalf, 0.0};
  g.N = 8;
  g.leadingEdgeNode = 4;
  g.sharpTrailingEdge = true;
  p.flap.hinge = {0.5, 0.0};
  p.flap.upperBreak = {0.5, kHalf};
  p.flap.lowerBreak = {0.5, -kHalf};
  p.flap.profile.upper = {{50.0, 100.0 * kHalf}, {100.0, 0.0}};
  p.flap.profile.lower = {{50.0, -100.0 * kHalf}, {100.0, 0.0}};
  return p;
}

TEST(HingeMoment, UniformLoadOnTheFlapPushesItsTrailingEdgeUp) {
  // Cp 1 under the flap, 0 over it: a load of 1 x 0.5 upwards at 0.25 behind the hinge,
  // moment 0.125 anticlockwise, per flap chord squared 0.5. The plate ahead of the hinge
  // is loaded too and must not count.
  const Plate p = plate();
  const std::vector<double> cp = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  EXPECT_NEAR(polar::hingeMoment(p.geometry, cp, p.flap), 0.5, 1e-3);
  // The same load over the flap instead: trailing edge down, the opposite sign.
  const std::vector<double> above = {1.0, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0};
  EXPECT_NEAR(polar::hingeMoment(p.geometry, above, p.flap), -0.5, 1e-3);
}

}  // namespace
