#include "coupled/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/run_error.h"
#include "sections/contour_spline.h"
#include "tests/coupled/profiles.h"

namespace {

using coupled::AirfoilGeometry;
using coupled::PanelOptions;

double panelLength(const AirfoilGeometry& g, int i) {
  const std::size_t k = static_cast<std::size_t>(i);
  return g.S[k + 1] - g.S[k];
}

// Frame, node count and order for a sharp and a blunt trailing edge: leading-edge node at
// the origin and farthest from the trailing-edge midpoint (1, 0), counter-clockwise from the
// upper trailing edge, the blunt gap kept (NACA open edge: 2 x 0.0105 t = 0.00252 chord).
TEST(Geometry, NormalisedFrameAndNodeOrder) {
  for (bool closed : {true, false}) {
    const coupled_test::Contour c = coupled_test::nacaContour("2412", closed);
    const AirfoilGeometry g = coupled::repanel(c.x, c.y, PanelOptions{.panels = 120});
    ASSERT_EQ(g.N, 120);
    ASSERT_EQ(g.X.size(), 121u);
    EXPECT_EQ(g.sharpTrailingEdge, closed);
    const std::size_t le = static_cast<std::size_t>(g.leadingEdgeNode);
    EXPECT_EQ(g.X[le], 0.0);
    EXPECT_EQ(g.Y[le], 0.0);
    EXPECT_NEAR(0.5 * (g.X.front() + g.X.back()), 1.0, 1e-12);
    EXPECT_NEAR(0.5 * (g.Y.front() + g.Y.back()), 0.0, 1e-12);
    EXPECT_NEAR(g.trailingEdgeGap, closed ? 0.0 : 0.00252, 2e-5);
    EXPECT_GT(g.Y[1], g.Y[g.X.size() - 2]);  // upper surface first
    for (std::size_t i = 0; i < g.X.size(); ++i) {
      EXPECT_LE(std::hypot(g.X[i] - 1.0, g.Y[i]), 1.0 + 1e-12) << "node " << i;
    }
  }
}

// Every node lies on the input contour, whatever its position, size, orientation or unit.
TEST(Geometry, NodesLieOnTheContourInAnyInputFrame) {
  const coupled_test::Contour c = coupled_test::nacaContour("0012", false);
  const AirfoilGeometry reference = coupled::repanel(c.x, c.y);
  std::vector<sections::Point> polyline;
  for (std::size_t i = 0; i < c.x.size(); ++i) polyline.push_back({c.x[i], c.y[i]});
  for (std::size_t i = 0; i < reference.X.size(); ++i) {
    EXPECT_LT(sections::distanceToPolyline({reference.X[i], reference.Y[i]}, polyline), 2e-5);
  }
  // Turned by 10 deg, scaled to per cent, moved and given clockwise.
  const double turn = 10.0 * std::numbers::pi / 180.0;
  std::vector<double> x, y;
  for (std::size_t i = c.x.size(); i-- > 0;) {
    x.push_back(7.0 + 100.0 * (std::cos(turn) * c.x[i] - std::sin(turn) * c.y[i]));
    y.push_back(-3.0 + 100.0 * (std::sin(turn) * c.x[i] + std::cos(turn) * c.y[i]));
  }
  const AirfoilGeometry moved = coupled::repanel(x, y);
  EXPECT_NEAR(moved.inputChord, 100.0, 1e-9);
  EXPECT_NEAR(moved.rotation, turn, 1e-12);
  for (std::size_t i = 0; i < reference.X.size(); ++i) {
    EXPECT_NEAR(moved.X[i], reference.X[i], 1e-9);
    EXPECT_NEAR(moved.Y[i], reference.Y[i], 1e-9);
  }
  // The program's coordinate file: lower surface first, per cent of chord.
  sections::CoordinateFile file;
  for (std::size_t i = c.x.size(); i-- > 0;) {
    file.XIN.push_back(100.0 * c.x[i]);
    file.YIN.push_back(100.0 * c.y[i]);
  }
  file.NIN = static_cast<int>(file.XIN.size());
  const AirfoilGeometry fromFile = coupled::repanel(file);
  for (std::size_t i = 0; i < reference.X.size(); ++i) {
    EXPECT_NEAR(fromFile.X[i], reference.X[i], 1e-12);
    EXPECT_NEAR(fromFile.Y[i], reference.Y[i], 1e-12);
  }
}

// Back in the input frame (a flapped section's, whose chord line is not the one from the
// nose to the trailing edge): every node where the input put it, in units of `unit`.
TEST(Geometry, InputFrameGivesTheNodesBackWhereTheInputHadThem) {
  const coupled_test::Contour c = coupled_test::nacaContour("2412", false);
  const double turn = -8.0 * std::numbers::pi / 180.0;
  std::vector<double> x, y;
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    x.push_back(2.0 + 50.0 * (std::cos(turn) * c.x[i] - std::sin(turn) * c.y[i]));
    y.push_back(1.0 + 50.0 * (std::sin(turn) * c.x[i] + std::cos(turn) * c.y[i]));
  }
  const AirfoilGeometry normalised = coupled::repanel(x, y);
  const AirfoilGeometry input = coupled::inInputFrame(normalised, 50.0);
  std::vector<sections::Point> polyline;
  for (std::size_t i = 0; i < x.size(); ++i) polyline.push_back({x[i] / 50.0, y[i] / 50.0});
  for (std::size_t i = 0; i < input.X.size(); ++i) {
    EXPECT_LT(sections::distanceToPolyline({input.X[i], input.Y[i]}, polyline), 2e-5) << i;
    const coupled::Vec2 back = coupled::toChordFrame(input, {50.0 * input.X[i], 50.0 * input.Y[i]});
    EXPECT_NEAR(back.x, input.X[i], 1e-12);
    EXPECT_NEAR(back.y, input.Y[i], 1e-12);
  }
  // Lengths in the input's units: the normalised chord was inputChord of them.
  const double scale = normalised.inputChord / 50.0;
  EXPECT_NEAR(input.S.back(), normalised.S.back() * scale, 1e-12);
  EXPECT_NEAR(input.trailingEdgeGap, normalised.trailingEdgeGap * scale, 1e-12);
}

// Panels are shortest at the nose, short at the trailing edge, longest between, and
// neighbours differ by less than 20 %.
TEST(Geometry, SpacingRefinedAtTheEdgesWithSmoothGrowth) {
  const coupled_test::Contour c = coupled_test::nacaContour("0012", true);
  const AirfoilGeometry g = coupled::repanel(c.x, c.y);
  double longest = 0.0;
  double worstRatio = 1.0;
  for (int i = 0; i < g.N; ++i) {
    longest = std::max(longest, panelLength(g, i));
    if (i > 0) {
      const double r = panelLength(g, i) / panelLength(g, i - 1);
      worstRatio = std::max(worstRatio, std::max(r, 1.0 / r));
    }
  }
  const int le = g.leadingEdgeNode;
  EXPECT_EQ(le, g.N / 2);  // symmetric section, equal shares
  EXPECT_LT(panelLength(g, le), longest / 4.0);
  EXPECT_LT(panelLength(g, 0), longest / 2.0);
  EXPECT_LT(panelLength(g, g.N - 1), longest / 2.0);
  EXPECT_LT(worstRatio, 1.2);
}

TEST(Geometry, RefusesBadInput) {
  const coupled_test::Contour c = coupled_test::nacaContour("0012", true);
  EXPECT_THROW(coupled::repanel(c.x, c.y, PanelOptions{.panels = 8}), common::RunError);
  std::vector<double> shortY(c.y.begin(), c.y.end() - 1);
  EXPECT_THROW(coupled::repanel(c.x, shortY), common::RunError);
  const std::vector<double> line{1.0, 0.5, 0.0, 0.5, 1.0}, flat{0.0, 0.0, 0.0, 0.0, 0.0};
  EXPECT_THROW(coupled::repanel(line, flat), common::RunError);
}

}  // namespace
