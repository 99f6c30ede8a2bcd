// The starting state of the coupled Newton iteration: the march on the edge speeds, the
// initial wake and the restart of stations the stagnation point moved over
// (Drela & Giles 1987; Drela 1989).

#include "coupled/starting_state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace coupled {

bool initialMarch(const AirfoilGeometry& g, const Wake& wake, double re,
                  const CoupledOptions& options, Stations& st) {
  std::array<StationState, 2> te;
  std::array<Surface*, 2> surfaces{&st.upper, &st.lower};
  for (int side = 0; side < 2; ++side) {
    Surface& s = *surfaces[static_cast<std::size_t>(side)];
    MarchInput in;
    in.x = s.x;
    for (int j : s.nodes)
      in.ue.push_back(std::max(std::abs(st.ue[static_cast<std::size_t>(j)]), 1.0e-4));
    in.ue[0] = st.stagnation.gradient * in.x[0];
    in.re = re;
    in.mach = options.mach;
    in.ncrit = options.ncrit;
    in.forcedX = s.forcedX;
    in.closures = options.closures;
    const StationState first = stagnationState(in.x[0], in.ue[0], in.re, in.mach);
    const MarchResult out = marchBoundaryLayer(in, first);
    s.transition = out.transitionInterval;
    for (std::size_t k = 0; k < s.nodes.size(); ++k) {
      const auto j = static_cast<std::size_t>(s.nodes[k]);
      const StationState& ss = out.stations[k];
      if (!std::isfinite(ss.theta) || !std::isfinite(ss.dstar) || !(ss.theta > 0.0)) return false;
      st.c[j] = ss.c;
      st.theta[j] = ss.theta;
      st.M[j] = ss.ue * ss.dstar;
      st.regime[j] = ss.regime;
    }
    te[static_cast<std::size_t>(side)] = out.stations.back();
  }
  initialWake(g, wake, re, options.mach, te[0], te[1], st);
  return true;
}

void initialWake(const AirfoilGeometry& g, const Wake& wake, double re, double mach,
                 const StationState& upperTe, const StationState& lowerTe, Stations& st) {
  const std::array<StationState, 2> te{upperTe, lowerTe};
  // The two layers joined at the trailing edge.
  const auto ctauOf = [&](const StationState& s) {
    if (s.regime != Regime::kLaminar) return s.c * s.c;
    const auto cl =
        stationClosure(Regime::kTurbulent, s.theta, s.dstar, s.ue, 0.0, re, mach, kWakeClosures);
    return transitionCtau(cl);
  };
  StationState w;
  w.theta = te[0].theta + te[1].theta;
  const double ueW = std::max(std::abs(st.ue[static_cast<std::size_t>(st.n)]), 0.1);
  w.dstar = (te[0].dstar * te[0].ue + te[1].dstar * te[1].ue) / ueW + g.trailingEdgeGap;
  w.c = std::sqrt((ctauOf(te[0]) * te[0].theta + ctauOf(te[1]) * te[1].theta) / w.theta);
  w.regime = Regime::kWake;
  // The wake starts smooth rather than marched on the inviscid speeds, whose stagnating
  // trailing-edge value would make theta and H collapse in the first wake intervals and
  // put a strong sink at the trailing edge: theta kept, H relaxing from the joined value
  // toward 1 over kWakeStartDecay.
  const double h0 = w.dstar / w.theta;
  for (std::size_t k = 0; k < st.wake.nodes.size(); ++k) {
    const auto j = static_cast<std::size_t>(st.wake.nodes[k]);
    const double ue = std::max(std::abs(st.ue[j]), 0.1);
    const double h = 1.0 + (h0 - 1.0) * std::exp(-wake.S[k] / kWakeStartDecay);
    st.c[j] = w.c;
    st.theta[j] = w.theta;
    st.M[j] = ue * h * w.theta;
    st.regime[j] = Regime::kWake;
  }
}

void restartWake(const AirfoilGeometry& g, const Wake& wake, double re, double mach, Stations& st) {
  const auto teState = [&](std::size_t j) {
    StationState s;
    s.ue = std::max(st.ue[j], kMinEdgeSpeed);
    s.c = st.c[j];
    s.theta = st.theta[j];
    s.dstar = st.M[j] / s.ue;
    s.regime = st.regime[j];
    return s;
  };
  initialWake(g, wake, re, mach, teState(0), teState(static_cast<std::size_t>(st.n - 1)), st);
}

void restartMovedStations(int before, double re, double mach, Stations& st) {
  // Nodes that changed sides, and the first two stations on each side of the new
  // stagnation point, take the stagnation-point similarity state at their new distance
  // from it: a node that was a first station (mass defect K x, tiny) would otherwise
  // become a second station with the full edge speed and an H far below 1.
  const int lo = std::min(before, st.stagnation.node) - 1;
  const int hi = std::max(before, st.stagnation.node) + 2;
  for (const Surface* sf : {&st.upper, &st.lower}) {
    for (std::size_t k = 0; k < sf->nodes.size(); ++k) {
      const int j = sf->nodes[k];
      if (j < lo || j > hi) continue;
      const auto js = static_cast<std::size_t>(j);
      const double ue = std::max(std::abs(st.q[js]), 1.0e-4);
      const StationState ss = stagnationState(sf->x[k], ue, re, mach);
      st.theta[js] = ss.theta;
      st.M[js] = ue * ss.dstar;
      st.c[js] = 0.0;
      st.regime[js] = Regime::kLaminar;
    }
  }
}

}  // namespace coupled
