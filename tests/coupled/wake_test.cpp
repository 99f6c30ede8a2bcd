#include "coupled/wake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "coupled/geometry.h"
#include "coupled/panel_method.h"
#include "tests/coupled/profiles.h"

namespace {

using coupled::MassInfluence;
using coupled::PanelSolver;
using coupled::Wake;

constexpr double kAlpha = 4.0 * std::numbers::pi / 180.0;

struct Case {
  const char* digits;
  bool closedTrailingEdge;
  const char* name;
};

class WakeCases : public ::testing::TestWithParam<Case> {
 protected:
  PanelSolver solver() const {
    const coupled_test::Contour c =
        coupled_test::nacaContour(GetParam().digits, GetParam().closedTrailingEdge);
    return PanelSolver(coupled::repanel(c.x, c.y));
  }
};

// The wake lies on a streamline (velocity along its tangent), starts at the trailing-edge
// midpoint with the trailing-edge spacing and grows geometrically to one chord.
TEST_P(WakeCases, WakeFollowsTheStreamlineForOneChord) {
  const PanelSolver s = solver();
  const Wake w = coupled::traceWake(s, kAlpha);
  const int nw = w.nodes();
  EXPECT_EQ(nw, 160 / 8 + 2);
  EXPECT_NEAR(w.X[0], 1.0, 1e-12);
  EXPECT_NEAR(w.Y[0], 0.0, 1e-12);
  EXPECT_NEAR(w.S[1], s.trailingEdgeSpacing(), 1e-14);
  EXPECT_NEAR(w.S.back(), 1.0, 1e-9);
  const double ratio = (w.S[2] - w.S[1]) / w.S[1];
  EXPECT_GT(ratio, 1.0);
  for (int i = 2; i < nw; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    EXPECT_NEAR((w.S[k] - w.S[k - 1]) / (w.S[k - 1] - w.S[k - 2]), ratio, 1e-9);
  }
  for (int i = 1; i < nw; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const coupled::Vec2 v = s.velocityAt({w.X[k], w.Y[k]}, kAlpha);
    const double normal = -v.x * w.TY[k] + v.y * w.TX[k];
    // Within a panel length of the trailing edge the discrete field still turns by a
    // fraction of a degree; farther on the march follows it closely.
    const double tolerance = i == 1 ? 1e-2 : 2e-3;
    EXPECT_LT(std::abs(normal), tolerance * std::hypot(v.x, v.y)) << "wake node " << i;
    EXPECT_GT(w.qInv[k], 0.8);
    EXPECT_LT(w.qInv[k], 1.0);  // the wake recovers toward the free stream from below
  }
}

// qInv + D m against re-solving the panel system with the sources of m on its right-hand
// side and summing every panel's velocity at the wake nodes: columns for nodes on both
// surfaces, at the leading and trailing edges and along the wake, as finite differences.
TEST_P(WakeCases, MassInfluenceMatchesResolvedSources) {
  const PanelSolver s = solver();
  const Wake w = coupled::traceWake(s, kAlpha);
  MassInfluence influence(s, w.nodes());
  influence.build(w);
  const coupled::Matrix& D = influence.D();
  const int n = s.nodes();
  const int total = influence.size();
  ASSERT_EQ(total, n + w.nodes());

  std::vector<double> m(static_cast<std::size_t>(total), 0.0);
  const std::vector<double> q0 = coupled::edgeSpeedsWithMass(s, w, m);
  std::vector<double> qInv(static_cast<std::size_t>(n));
  s.surfaceSpeed(kAlpha, qInv);
  for (int i = 0; i < total; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    EXPECT_NEAR(q0[k], i < n ? qInv[k] : w.qInv[k - static_cast<std::size_t>(n)], 1e-12);
  }
  const int le = s.geometry().leadingEdgeNode;
  const double h = 1e-4;  // the response is linear: any step gives D up to rounding
  for (int j : {0, 1, le / 2, le, le + 1, n - 2, n - 1, n, n + 1, n + w.nodes() / 2, total - 1}) {
    m.assign(m.size(), 0.0);
    m[static_cast<std::size_t>(j)] = h;
    const std::vector<double> q = coupled::edgeSpeedsWithMass(s, w, m);
    double worst = 0.0, scale = 0.0;
    for (int i = 0; i < total; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      worst = std::max(worst, std::abs((q[k] - q0[k]) / h - D.at(i, j)));
      scale = std::max(scale, std::abs(D.at(i, j)));
    }
    EXPECT_GT(scale, 0.1) << "column " << j;
    EXPECT_LT(worst, 1e-8 * scale) << "column " << j;
  }
}

// A sawtooth of the mass defect along the wake (or the airfoil) has no mean slope, yet the
// sources are its differences: the flow sees it, most strongly at the sawtooth's own nodes.
TEST_P(WakeCases, SawtoothMassDefectChangesTheEdgeSpeed) {
  const PanelSolver s = solver();
  const Wake w = coupled::traceWake(s, kAlpha);
  MassInfluence influence(s, w.nodes());
  influence.build(w);
  const int n = s.nodes();
  const int total = influence.size();
  for (const auto& [first, last] : {std::pair{n + 2, total - 3}, std::pair{n / 4, 3 * n / 4}}) {
    std::vector<double> m(static_cast<std::size_t>(total), 0.0);
    for (int j = first; j <= last; ++j)
      m[static_cast<std::size_t>(j)] = (j % 2 == 0 ? 1e-3 : -1e-3);
    double largest = 0.0;
    for (int i = first; i <= last; ++i) {
      double dq = 0.0;
      for (int j = first; j <= last; ++j)
        dq += influence.D().at(i, j) * m[static_cast<std::size_t>(j)];
      largest = std::max(largest, std::abs(dq));
    }
    EXPECT_GT(largest, 1e-3) << "nodes " << first << ".." << last;
  }
}

INSTANTIATE_TEST_SUITE_P(SharpAndBlunt, WakeCases,
                         ::testing::Values(Case{"2412", true, "Naca2412Sharp"},
                                           Case{"0012", false, "Naca0012Blunt"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A sheet of sources whose m rises linearly carries sigma = slope on every panel.
TEST(Wake, SourceStrengthsAreTheSlopeOfTheMassDefect) {
  const std::vector<double> s{0.0, 0.1, 0.25, 0.5};
  std::vector<double> m(s.size()), sigma(s.size() - 1);
  for (std::size_t i = 0; i < s.size(); ++i) m[i] = 0.3 + 2.0 * s[i];
  coupled::sourceStrengths(s, m, sigma);
  for (double v : sigma) EXPECT_NEAR(v, 2.0, 1e-14);
}

}  // namespace
