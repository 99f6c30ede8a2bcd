// The stations of the coupled method: the split of the contour into the two surfaces and
// the wake at the stagnation point, and the edge speeds' change with the mass defects.

#include "coupled/stations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "coupled/coupled_options.h"
#include "coupled/panel_method.h"
#include "coupled/wake.h"
#include "tests/coupled/profiles.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;  // [rad]

// The NACA 0012 at 3 deg: panels, wake and mass-influence matrix, and the stations split
// at the inviscid stagnation point.
struct Section {
  Section()
      : panels(coupled_test::databaseGeometry("n0012.dat")),
        wake(coupled::traceWake(panels, 3.0 * kDeg)),
        mass(panels, wake.nodes()),
        st(panels.nodes(), wake.nodes()) {
    mass.build(wake);
    std::vector<double> q(static_cast<std::size_t>(panels.nodes()));
    panels.surfaceSpeed(3.0 * kDeg, q);
    for (std::size_t i = 0; i < q.size(); ++i) st.qInv[i] = q[i];
    for (std::size_t k = 0; k < wake.qInv.size(); ++k) st.qInv[q.size() + k] = wake.qInv[k];
    EXPECT_TRUE(
        coupled::locateStagnation(panels.geometry(), st.qInv, st.n, false, false, st.stagnation));
  }
  coupled::PanelSolver panels;
  coupled::Wake wake;
  coupled::MassInfluence mass;
  coupled::Stations st;
};

TEST(Stations, SurfacesRunFromTheStagnationPointToTheTrailingEdgeAndOn) {
  Section f;
  coupled::CoupledOptions options;
  options.xtrUpper = 30.0;  // [% chord]
  coupled::splitSurfaces(f.panels.geometry(), f.wake, options, f.st);
  const coupled::Stations& st = f.st;
  const coupled::AirfoilGeometry& g = f.panels.geometry();
  const auto js = static_cast<std::size_t>(st.stagnation.node);
  EXPECT_EQ(st.upper.nodes.front(), st.stagnation.node);
  EXPECT_EQ(st.upper.nodes.back(), 0);
  EXPECT_EQ(st.lower.nodes.front(), st.stagnation.node + 1);
  EXPECT_EQ(st.lower.nodes.back(), st.n - 1);
  for (const coupled::Surface* s : {&st.upper, &st.lower}) {
    EXPECT_GE(s->x.front(), coupled::kMinStagnationFraction * (g.S[js + 1] - g.S[js]) - 1e-15);
    for (std::size_t k = 1; k < s->x.size(); ++k) EXPECT_GT(s->x[k], s->x[k - 1]) << k;
  }
  // The wake continues from the mean of the two trailing-edge arc lengths.
  EXPECT_DOUBLE_EQ(st.wake.x.front(), 0.5 * (st.upper.x.back() + st.lower.x.back()));
  EXPECT_EQ(st.wake.nodes.front(), st.n);
  EXPECT_EQ(st.up[static_cast<std::size_t>(st.n)][0], 0);
  EXPECT_EQ(st.up[static_cast<std::size_t>(st.n)][1], st.n - 1);
  EXPECT_EQ(st.order.size(), static_cast<std::size_t>(st.nt));
  EXPECT_EQ(st.sign[js], -1.0);
  EXPECT_EQ(st.sign[js + 1], 1.0);
  // Forced transition on the upper surface at x/c 0.3, none on the lower (its trailing edge).
  std::size_t k = 1;
  while (g.X[static_cast<std::size_t>(st.upper.nodes[k])] < 0.3) ++k;
  EXPECT_GT(st.upper.forcedX, st.upper.x[k - 1]);
  EXPECT_LE(st.upper.forcedX, st.upper.x[k]);
  EXPECT_EQ(st.lower.forcedX, st.lower.x.back());
}

// F dM against a central difference of the edge speeds themselves, with the Karman-Tsien
// correction (the speeds then depend nonlinearly on the mass defects).
TEST(Stations, SpeedChangeIsTheDerivativeOfTheEdgeSpeeds) {
  Section f;
  coupled::splitSurfaces(f.panels.geometry(), f.wake, {}, f.st);
  coupled::Stations& st = f.st;
  const std::optional<coupled::KarmanTsien> kt(coupled::KarmanTsien(0.5));
  const auto nt = static_cast<std::size_t>(st.nt);
  std::vector<double> M0(nt), dM(nt), dUe(nt), scratch(nt);
  for (std::size_t j = 0; j < nt; ++j) {
    M0[j] = 1e-3 * (1.5 + std::sin(0.3 * static_cast<double>(j)));
    dM[j] = 1e-3 * std::cos(0.7 * static_cast<double>(j));
  }
  const auto speedsAt = [&](double h) {
    for (std::size_t j = 0; j < nt; ++j) st.M[j] = M0[j] + h * dM[j];
    coupled::edgeSpeeds(f.mass.D(), kt, st);
    return st.ue;
  };
  constexpr double kStep = 1e-3;  // the speeds vary on the scale of M itself
  const std::vector<double> plus = speedsAt(kStep), minus = speedsAt(-kStep);
  speedsAt(0.0);
  coupled::speedChange(f.mass.D(), st, dM, dUe, scratch);
  for (std::size_t i = 0; i < nt; ++i)
    EXPECT_NEAR(dUe[i], (plus[i] - minus[i]) / (2 * kStep), 1e-7 * (1.0 + std::abs(dUe[i]))) << i;
}

}  // namespace
