#include "airfoil/panel_influence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "airfoil/data/test_profiles.h"
#include "airfoil/node_placement.h"

namespace airfoil {
namespace {

// Nodes of a NACA 0012 placed at the node stations directly from the thickness
// formula, exact mirror images of each other, so symmetry relations hold to rounding.
void mirrorNacaNodes(PanelGeometry& g) {
  Table1<float, kHalf> XS;
  nodeStations(kHalf, XS);
  g.NN = kNodeCount;
  g.XN(41) = 0.0f;
  g.YN(41) = 0.0f;
  for (int j = 1; j <= kHalf; ++j) {
    const float y = static_cast<float>(testing::nacaHalfThickness(0.12, XS(j)));
    g.XN(j) = XS(j);
    g.YN(j) = -y;
    g.XN(82 - j) = XS(j);
    g.YN(82 - j) = y;
  }
}

TEST(SegmentVelocity, LimitsOfTheSourceSegment) {
  // Segment from (-1, 0) to (1, 0); field point (x, y).
  auto at = [](double x, double y) {
    return segmentVelocity(static_cast<float>(x + 1.0), static_cast<float>(x - 1.0),
                           static_cast<float>(y), static_cast<float>(y), kPi32);
  };
  // On the perpendicular bisector the two end distances are equal: nothing along it.
  for (double y : {-3.0, -0.2, 0.2, 1.0, 40.0}) EXPECT_EQ(at(0.0, y).u, 0.0f) << y;
  // Approaching the mid-point: v -> -1/2 from the left (y > 0), +1/2 from the right.
  EXPECT_NEAR(at(0.0, 1e-4).v, -0.5f, 1e-4f);
  EXPECT_NEAR(at(0.0, -1e-4).v, 0.5f, 1e-4f);
  // On the segment's line beyond an end: no normal component, outflow along it.
  EXPECT_EQ(at(3.0, 0.0).v, 0.0f);
  EXPECT_NEAR(at(3.0, 0.0).u, std::log(4.0 / 2.0) / (2.0 * std::numbers::pi), 1e-7);
  EXPECT_LT(at(-3.0, 0.0).u, 0.0f);
}

// Far away a segment of length L is a point source of strength L: velocity L / (2 pi r)
// along the radius. The relative error of the far field is of order (L / r)^2.
TEST(SegmentVelocity, FarFieldIsAPointSourceOfTheSegmentsLength) {
  const double x1 = 10.0, y1 = 5.0, x2 = 13.0, y2 = 9.0;  // L = 5, phi = atan2(4, 3)
  const double L = 5.0;
  const double phi = std::atan2(y2 - y1, x2 - x1);
  const double xc = 0.5 * (x1 + x2), yc = 0.5 * (y1 + y2);
  for (double angle : {0.3, 1.9, 3.5, 5.0}) {
    const double r = 500.0;
    const double xf = xc + r * std::cos(angle), yf = yc + r * std::sin(angle);
    const SegmentVelocity w =
        segmentVelocity(static_cast<float>(xf - x1), static_cast<float>(xf - x2),
                        static_cast<float>(yf - y1), static_cast<float>(yf - y2), kPi32);
    const double gx = w.u * std::cos(phi) + w.v * std::sin(phi);
    const double gy = w.u * std::sin(phi) - w.v * std::cos(phi);
    const double speed = L / (2.0 * std::numbers::pi * r);
    EXPECT_NEAR(gx, speed * std::cos(angle), 1e-3 * speed) << angle;
    EXPECT_NEAR(gy, speed * std::sin(angle), 1e-3 * speed) << angle;
  }
}

TEST(BuildPanels, ControlPointsArcLengthsAndOutwardNormalsOfADiamond) {
  // Clockwise: trailing edge, lower side, leading edge, upper side, trailing edge.
  PanelGeometry g;
  g.NN = 5;
  const float xs[] = {1, 0, -1, 0, 1}, ys[] = {0, -1, 0, 1, 0};
  for (int k = 1; k <= 5; ++k) {
    g.XN(k) = xs[k - 1];
    g.YN(k) = ys[k - 1];
  }
  buildPanels(g);
  EXPECT_EQ(g.NP, 4);
  const float r = static_cast<float>(std::sqrt(0.5));
  const struct {
    float xcp, ycp, nx, ny;
  } expected[] = {
      {0.5f, -0.5f, r, -r}, {-0.5f, -0.5f, -r, -r}, {-0.5f, 0.5f, -r, r}, {0.5f, 0.5f, r, r}};
  const double side = std::sqrt(2.0);
  EXPECT_EQ(g.SNODE(1), 0.0f);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(g.XCP(i), expected[i - 1].xcp) << i;
    EXPECT_EQ(g.YCP(i), expected[i - 1].ycp) << i;
    EXPECT_NEAR(g.NX(i), expected[i - 1].nx, 1e-7) << i;
    EXPECT_NEAR(g.NY(i), expected[i - 1].ny, 1e-7) << i;
    EXPECT_NEAR(g.SNODE(i + 1), i * side, 1e-6) << i;
    EXPECT_NEAR(g.SCP(i), (i - 0.5) * side, 1e-6) << i;
  }
}

class SymmetricInfluence : public ::testing::Test {
 protected:
  void SetUp() override {
    mirrorNacaNodes(run->geometry);
    buildPanels(run->geometry);
    sourceInfluence(run->geometry, run->influence);
    vortexInfluence(run->geometry, run->influence);
  }
  std::unique_ptr<AirfoilRun> run = std::make_unique<AirfoilRun>();
};

TEST_F(SymmetricInfluence, SourceCoefficientsMirrorAcrossTheChord) {
  const InfluenceData& inf = run->influence;
  const int np = run->geometry.NP;
  for (int j = 1; j <= np; ++j) {
    EXPECT_EQ(inf.AN(j, j), 0.5f);
    EXPECT_EQ(inf.AT(j, j), 0.0f);
    for (int i = 1; i <= np; ++i) {
      ASSERT_NEAR(inf.AN(i, j), inf.AN(np + 1 - i, np + 1 - j), 1e-6) << i << "," << j;
      ASSERT_NEAR(inf.AT(i, j), -inf.AT(np + 1 - i, np + 1 - j), 1e-6) << i << "," << j;
    }
  }
}

// A vortex sheet on the chord line of a symmetric profile: the normal velocities at
// mirrored control points are opposite and the tangential ones (along the node order)
// equal.
TEST_F(SymmetricInfluence, MeanLineVortexOnTheChordMirrorsAcrossIt) {
  const InfluenceData& inf = run->influence;
  const int np = run->geometry.NP;
  const int nn = run->geometry.NN;
  for (int k = 1; k <= kHalf + 1; ++k) EXPECT_EQ(inf.YM(k), 0.0f) << k;
  EXPECT_EQ(inf.XM(1), 100.0f);
  EXPECT_EQ(inf.XM(kHalf + 1), 0.0f);
  for (int i = 1; i <= np; ++i) {
    EXPECT_NEAR(inf.AN(i, nn), -inf.AN(np + 1 - i, nn), 1e-5) << i;
    EXPECT_NEAR(inf.ATV(i), inf.ATV(np + 1 - i), 1e-5) << i;
  }
  // Counter-clockwise vortex: the flow runs forward over the upper side, that is
  // against the node order there (panel 60), and aft under the lower side, that is
  // again against the node order (panel 20).
  EXPECT_LT(inf.ATV(60), 0.0f);
  EXPECT_LT(inf.ATV(20), 0.0f);
}

// Unit vortex of density (distance from the trailing edge)^0.4 along a straight mean
// line of length 100: GUNIT approximates the integral of s^0.4 from 0 to 100, which
// the mid-point rule on the 40 segments gives to about 1e-3.
TEST_F(SymmetricInfluence, UnitCirculationIsTheIntegralOfTheDensity) {
  const double exact = std::pow(100.0, 1.4) / 1.4;
  EXPECT_NEAR(run->influence.GUNIT, exact, 2e-3 * exact);
}

// Circulation of the unit vortex's velocities around the panel contour (clockwise),
// by the control-point rule: -GUNIT. The rule is coarse where the sheet ends close to
// the surface, hence a few per cent; a wrong turn of the source velocity gives +GUNIT.
TEST_F(SymmetricInfluence, ContourCirculationOfTheUnitVortexIsMinusGunit) {
  const PanelGeometry& g = run->geometry;
  const InfluenceData& inf = run->influence;
  double circulation = 0.0;
  for (int i = 1; i <= g.NP; ++i) {
    circulation += inf.ATV(i) * (static_cast<double>(g.SNODE(i + 1)) - g.SNODE(i));
  }
  EXPECT_NEAR(circulation, -inf.GUNIT, 0.05 * inf.GUNIT);
}

}  // namespace
}  // namespace airfoil
