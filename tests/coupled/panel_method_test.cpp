#include "coupled/panel_method.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "coupled/geometry.h"
#include "tests/coupled/profiles.h"

namespace {

using coupled::AirfoilGeometry;
using coupled::PanelOptions;
using coupled::PanelSolver;

constexpr double kDeg = std::numbers::pi / 180.0;

struct ExactErrors {
  double clCirculation = 0.0;   // relative
  double clPressure = 0.0;      // relative
  double cp = 0.0;              // largest |Cp - Cp_exact| away from the trailing edge
  double cpTrailingEdge = 0.0;  // the same at the nodes within 2 % chord of it
};

// Panel solution of a Karman-Trefftz profile against its exact flow. The exact speed is
// taken at the contour point nearest each node; the free-stream angle in the map's frame
// is alpha plus the chord line's angle there.
ExactErrors compareWithExact(const coupled_test::KarmanTrefftz& kt, int panels, double alpha) {
  const coupled_test::Contour c = kt.contour(1200);
  const AirfoilGeometry g = coupled::repanel(c.x, c.y, PanelOptions{.panels = panels});
  const PanelSolver solver(g);
  EXPECT_EQ(solver.status(), coupled::PanelStatus::kOk);
  const coupled::InviscidSolution s = solver.solve(alpha);
  const double alphaMap = alpha + g.rotation;
  const double clExact = 2.0 * kt.circulation(alphaMap) / g.inputChord;
  ExactErrors e;
  e.clCirculation = std::abs(s.CLcirculation / clExact - 1.0);
  e.clPressure = std::abs(s.pressure.CL / clExact - 1.0);
  const double cr = std::cos(g.rotation), sr = std::sin(g.rotation);
  for (int i = 0; i <= g.N; ++i) {
    const double X = g.X[static_cast<std::size_t>(i)], Y = g.Y[static_cast<std::size_t>(i)];
    const std::complex<double> z{g.inputNose.x + g.inputChord * (cr * X - sr * Y),
                                 g.inputNose.y + g.inputChord * (sr * X + cr * Y)};
    const double q = kt.speed(kt.thetaNearest(z), alphaMap);
    const double err = std::abs(s.Cp[static_cast<std::size_t>(i)] - (1.0 - q * q));
    if (X > 0.98) {
      e.cpTrailingEdge = std::max(e.cpTrailingEdge, err);
    } else {
      e.cp = std::max(e.cp, err);
    }
  }
  return e;
}

// A cambered 12 % Karman-Trefftz profile with a 10 deg trailing-edge wedge at 4 deg: the
// method's lift and pressures converge to the exact flow as the panels are refined, and
// 160 panels give CL within 0.5 % and Cp within 0.01 (the trailing edge, where the exact
// flow stagnates in the wedge and the Kutta condition holds the speed finite, apart).
TEST(PanelMethod, KarmanTrefftzConvergesToExactFlow) {
  const coupled_test::KarmanTrefftz kt({-0.1, 0.08}, 10.0 * kDeg);
  std::printf("panels  CL(circ) err  CL(press) err  max|dCp|  max|dCp| TE\n");
  ExactErrors previous;
  for (int panels : {coupled::kMinPanelCount, 160, coupled::kMaxPanelCount}) {
    const ExactErrors e = compareWithExact(kt, panels, 4.0 * kDeg);
    std::printf("%6d  %12.2e  %13.2e  %8.4f  %11.4f\n", panels, e.clCirculation, e.clPressure, e.cp,
                e.cpTrailingEdge);
    if (panels == 160) {
      EXPECT_LT(e.clCirculation, 0.005);
      EXPECT_LT(e.clPressure, 0.005);
      EXPECT_LT(e.cp, 0.01);
    }
    if (panels > coupled::kMinPanelCount) {
      EXPECT_LT(e.clCirculation, previous.clCirculation);
      EXPECT_LT(e.cp, previous.cp);
    }
    previous = e;
  }
}

TEST(PanelMethod, SymmetricProfileAtZeroAngleHasNoLift) {
  for (bool closed : {true, false}) {
    const coupled_test::Contour c = coupled_test::nacaContour("0012", closed);
    const PanelSolver solver(coupled::repanel(c.x, c.y));
    const coupled::InviscidSolution s = solver.solve(0.0);
    EXPECT_NEAR(s.CLcirculation, 0.0, 1e-10) << "closed " << closed;
    EXPECT_NEAR(s.pressure.CL, 0.0, 1e-10);
    EXPECT_NEAR(s.pressure.CM, 0.0, 1e-10);
    const int n = solver.geometry().N;
    double asymmetry = 0.0;  // mirror-image speeds
    for (int i = 0; i <= n; ++i) {
      asymmetry = std::max(asymmetry, std::abs(s.q[static_cast<std::size_t>(i)] +
                                               s.q[static_cast<std::size_t>(n - i)]));
    }
    EXPECT_LT(asymmetry, 1e-10);
  }
}

// Any angle is the cos/sin combination of the 0 and 90 deg solutions; the two lifts
// agree, and pressure drag of the closed inviscid flow is small.
TEST(PanelMethod, BluntAndSharpTrailingEdgesGiveConsistentForces) {
  double clSharp = 0.0;
  for (bool closed : {true, false}) {
    const coupled_test::Contour c = coupled_test::nacaContour("2412", closed);
    const PanelSolver solver(coupled::repanel(c.x, c.y));
    EXPECT_EQ(solver.geometry().sharpTrailingEdge, closed);
    const coupled::InviscidSolution s = solver.solve(4.0 * kDeg);
    EXPECT_NEAR(s.pressure.CL, s.CLcirculation, 0.002 * s.CLcirculation);
    EXPECT_LT(std::abs(s.pressure.CD), 0.001);
    EXPECT_NEAR(s.q.front() + s.q.back(), 0.0, 1e-12);  // Kutta condition
    if (closed) {
      clSharp = s.CLcirculation;
    } else {
      // The open section is 0.13 % thick at its trailing edge: a little more lift.
      EXPECT_NEAR(s.CLcirculation, clSharp, 0.01 * clSharp);
    }
  }
}

}  // namespace
