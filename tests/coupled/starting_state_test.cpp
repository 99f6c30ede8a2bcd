// The starting state of the coupled method: the wake joined from the two trailing-edge
// layers and relaxed toward H = 1.

#include "coupled/starting_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/coupled/stations_fixture.h"

namespace {

using coupled::Regime;
using coupled::StationState;

// The join adds the momentum thicknesses and the mass defects (with the trailing-edge
// gap), weights C_tau by theta, and H then relaxes from the joined value toward 1 over
// kWakeStartDecay.
TEST(StartingState, InitialWakeJoinsTheTrailingEdgeLayersAndRelaxes) {
  coupled::Stations st = coupled_test::handMadeStations(10, 4, 4);
  coupled::AirfoilGeometry g;
  g.trailingEdgeGap = 0.002;  // [chord]
  coupled::Wake wake;
  wake.S = {0.0, 0.1, 0.4, 1.0};  // [chord]
  const StationState upper{0.12, 2.0e-3, 3.0e-3, 1.0, Regime::kTurbulent};
  const StationState lower{0.08, 1.0e-3, 2.0e-3, 0.9, Regime::kTurbulent};
  coupled::initialWake(g, wake, 1.0e6, 0.0, upper, lower, st);
  const double theta = 3.0e-3;
  const double h0 = (3.0e-3 * 1.0 + 2.0e-3 * 0.9 + 0.002) / theta;  // Ue of the wake 1
  const double ctau = (0.12 * 0.12 * 2.0e-3 + 0.08 * 0.08 * 1.0e-3) / theta;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t j = 10 + k;
    SCOPED_TRACE(k);
    EXPECT_EQ(st.regime[j], Regime::kWake);
    EXPECT_DOUBLE_EQ(st.theta[j], theta);
    EXPECT_DOUBLE_EQ(st.c[j], std::sqrt(ctau));
    const double h = 1.0 + (h0 - 1.0) * std::exp(-wake.S[k] / coupled::kWakeStartDecay);
    EXPECT_DOUBLE_EQ(st.M[j] / (st.ue[j] * theta), h);
  }
}

}  // namespace
