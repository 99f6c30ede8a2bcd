// The stagnation point of the coupled method: its place on a symmetric section, the
// hysteresis of its panel, its linearisation in the mass defects, and a point whose
// stagnation point passes close to a node.

#include "coupled/stagnation_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "coupled/dense_matrix.h"
#include "coupled/panel_method.h"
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

// At 0 deg on a symmetric section the flow stagnates at the nose: the sign change of the
// surface speed lies at the leading-edge node, and the speed rises on both sides of it.
TEST(StagnationPoint, SymmetricSectionAtZeroStagnatesAtTheNose) {
  const coupled::PanelSolver panels(databaseGeometry("n0012.dat"));
  const coupled::AirfoilGeometry& g = panels.geometry();
  std::vector<double> q(static_cast<std::size_t>(panels.nodes()));
  panels.surfaceSpeed(0.0, q);
  coupled::StagnationPoint sp;
  ASSERT_TRUE(coupled::locateStagnation(g, q, panels.nodes(), false, false, sp));
  const auto le = static_cast<std::size_t>(g.leadingEdgeNode);
  // 1e-3 of the nose panel: the speeds' symmetry holds to rounding, the sign change is
  // then a few 1e-12 of the panel off the node.
  EXPECT_NEAR(sp.s, g.S[le], 1e-3 * (g.S[le + 1] - g.S[le]));
  EXPECT_GT(sp.gradient, 0.0);
  EXPECT_FALSE(sp.pinned);
}

// Hand-made speeds q_j = j - q0 on ten nodes a chord apart: the sign change at s = q0.
struct HysteresisCase {
  double q0;    // the free sign change [chord]
  int held;     // panel held (< 0: none)
  bool frozen;  // discrete choices frozen
  int node;     // expected panel
  double s;     // expected arc length [chord]
  bool pinned;  // expected at the end of its panel
};

TEST(StagnationPoint, HeldPanelKeepsTheStagnationPointWithinItsHysteresis) {
  coupled::AirfoilGeometry g;
  g.N = 9;
  g.leadingEdgeNode = 5;
  for (int j = 0; j <= 9; ++j) g.S.push_back(j);
  for (const HysteresisCase& k : {
           HysteresisCase{4.3, -1, false, 4, 4.3, false},  // free
           HysteresisCase{5.05, 4, false, 4, 5.0, true},   // 0.05 beyond: held, pinned
           HysteresisCase{5.3, 4, false, 5, 5.3, false},   // 0.3 beyond: moves on
           HysteresisCase{7.0, 4, true, 4, 5.0, true},     // frozen: held however far
           HysteresisCase{4.6, 4, false, 4, 4.6, false},   // inside: moves with the speeds
       }) {
    SCOPED_TRACE(k.q0);
    std::vector<double> q;
    for (int j = 0; j <= 9; ++j) q.push_back(j - k.q0);
    coupled::StagnationPoint sp;
    sp.node = k.held;
    ASSERT_TRUE(coupled::locateStagnation(g, q, 10, k.held >= 0, k.frozen, sp));
    EXPECT_EQ(sp.node, k.node);
    EXPECT_NEAR(sp.s, k.s, 1e-12);
    EXPECT_EQ(sp.pinned, k.pinned);
    EXPECT_NEAR(sp.gradient, 1.0, 1e-12);
  }
  // No sign change away from the trailing edge: none found.
  std::vector<double> q(10, 1.0);
  coupled::StagnationPoint sp;
  EXPECT_FALSE(coupled::locateStagnation(g, q, 10, false, false, sp));
}

// The arc length and the speed gradient as the mass defects move them (q = qInv + D m,
// m = sign M), against central differences of locateStagnation itself.
TEST(StagnationPoint, SensitivitiesMatchDifferencesOfTheLocation) {
  coupled::AirfoilGeometry g;
  g.N = 9;
  g.leadingEdgeNode = 5;
  for (int j = 0; j <= 9; ++j) g.S.push_back(0.1 * j + 0.01 * j * j);
  const int nt = 12;
  coupled::Matrix D(nt, nt);
  for (int i = 0; i < nt; ++i)
    for (int j = 0; j < nt; ++j) D.at(i, j) = std::sin(0.7 * i + 1.3 * j);
  std::vector<double> q(static_cast<std::size_t>(nt)), sign(q.size());
  for (std::size_t j = 0; j < q.size(); ++j) {
    q[j] = 0.8 * (static_cast<double>(j) - 4.4);
    sign[j] = j <= 4 ? -1.0 : 1.0;
  }
  coupled::StagnationPoint sp;
  ASSERT_TRUE(coupled::locateStagnation(g, q, 10, false, false, sp));
  std::vector<double> dsdM(q.size()), dKdM(q.size());
  coupled::stagnationSensitivity(g, D, q, sign, sp, dsdM, dKdM);
  constexpr double kStep = 1e-6;  // central differences err by kStep^2 relative
  for (int j = 0; j < nt; ++j) {
    const auto located = [&](double h) {
      std::vector<double> qh = q;
      for (std::size_t i = 0; i < qh.size(); ++i)
        qh[i] += D.at(static_cast<int>(i), j) * sign[static_cast<std::size_t>(j)] * h;
      coupled::StagnationPoint moved;
      EXPECT_TRUE(coupled::locateStagnation(g, qh, 10, false, false, moved));
      return moved;
    };
    const coupled::StagnationPoint plus = located(kStep), minus = located(-kStep);
    const auto js = static_cast<std::size_t>(j);
    EXPECT_NEAR(dsdM[js], (plus.s - minus.s) / (2 * kStep), 1e-7) << j;
    EXPECT_NEAR(dKdM[js], (plus.gradient - minus.gradient) / (2 * kStep), 1e-7) << j;
  }
  // Pinned to the end of its panel, the point does not move with the speeds.
  sp.pinned = true;
  coupled::stagnationSensitivity(g, D, q, sign, sp, dsdM, dKdM);
  for (double d : dsdM) EXPECT_EQ(d, 0.0);
}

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
