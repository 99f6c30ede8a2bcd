// Regimes and transition of the coupled boundary layer: the choice of each surface's
// transition interval from the amplification of the e^N method (Drela & Giles 1987;
// Drela 1989), with the hysteresis and carried rates that let it settle.

#include "coupled/transition.h"

#include <algorithm>
#include <cmath>

namespace coupled {

namespace {

// The walk down one surface that places its transition.
class TransitionWalk {
 public:
  TransitionWalk(double re, const CoupledOptions& options, Stations& st, Surface& s)
      : re_(re), options_(options), st_(st), s_(s) {}

  // Places transition on the surface; true when a mass defect changed.
  bool run();

 private:
  // Edge speed of node n, station kk of the surface: K x at the first station.
  double speedOf(std::size_t n, std::size_t kk) const {
    return kk == 0 ? st_.stagnation.gradient * s_.x[0] : std::max(st_.ue[n], kMinEdgeSpeed);
  }
  StationClosure<double> closureOf(std::size_t n, std::size_t kk, Regime regime) const {
    const double ue = speedOf(n, kk);
    const double ctau = regime == Regime::kLaminar ? 0.0 : st_.c[n] * st_.c[n];
    return stationClosure(regime, st_.theta[n], st_.M[n] / ue, ue, ctau, re_, options_.mach,
                          options_.closures);
  }
  // Laminar amplification rate dN/dx at node n, station kk [1/chord].
  double laminarRateOf(std::size_t n, std::size_t kk) const {
    const auto cl = closureOf(n, kk, Regime::kLaminar);
    return amplificationRate(cl.Hk, st_.theta[n], cl.Ret);
  }
  // Station k beyond the interval after the previous transition: sets heldShort.
  void checkHeldShort(std::size_t k) const;
  // Station k (free transition, not far downstream): true when it stays laminar (then made
  // laminar), false when N reaches ncrit in its interval.
  bool staysLaminar(std::size_t k, int kOld);
  // Station k, left turbulent by a transition that moved downstream past it, made
  // laminar with amplification nHere and the shape of the station before it.
  void relaminarise(std::size_t k, double nHere);

  double re_;
  const CoupledOptions& options_;
  Stations& st_;
  Surface& s_;
  double carriedRate_ = -1.0;  // rate carried over turbulent stations [1/chord]; < 0: none
  bool reshaped_ = false;
};

void TransitionWalk::checkHeldShort(std::size_t k) const {
  const auto ju = static_cast<std::size_t>(s_.nodes[k - 1]);
  const double rate = carriedRate_ >= 0.0 ? carriedRate_ : laminarRateOf(ju, k - 1);
  s_.heldShort = st_.c[ju] + (s_.x[k] - s_.x[k - 1]) * rate < options_.ncrit;
}

bool TransitionWalk::staysLaminar(std::size_t k, int kOld) {
  const auto j = static_cast<std::size_t>(s_.nodes[k]);
  const auto ju = static_cast<std::size_t>(s_.nodes[k - 1]);
  // A turbulent state says nothing of laminar amplification (its low H damps every wave):
  // a turbulent station takes the rate it had when it was last laminar in this solution,
  // or else the rate of the station before it, and the next station takes the same. (With
  // the carried rate alone, a station in a laminar bubble, whose own rate is several times
  // the one before it, passed ncrit while laminar, fell short once turbulent and went
  // back, every iteration.)
  double rateUp = carriedRate_;
  if (carriedRate_ < 0.0) rateUp = laminarRateOf(ju, k - 1);
  const bool wasLaminar = st_.regime[j] == Regime::kLaminar;
  double rateHere = st_.laminarRate[j] >= 0.0 ? st_.laminarRate[j] : rateUp;
  if (wasLaminar) {
    rateHere = laminarRateOf(j, k);
    // Remembered only from a state the last update hardly changed: a rate taken from a
    // station just made laminar, in mid-step, could be several times its settled value
    // and, remembered, held transition where N was 3.8 (the NACA 0012 at 2.83 deg, Re 2e6,
    // warm from 0 deg: lower-surface transition converged at x/c 0.57 instead of 0.80).
    if (st_.stationChange[j] < kSettledChange) st_.laminarRate[j] = rateHere;
  }
  carriedRate_ = wasLaminar ? -1.0 : rateHere;
  const double nHere = st_.c[ju] + 0.5 * (s_.x[k] - s_.x[k - 1]) * (rateUp + rateHere);
  // Upstream of the present transition interval N must pass ncrit by a margin: the
  // interval equations already place transition anywhere inside their interval, and a
  // move back and forth between neighbours stalls the iteration.
  const double margin = static_cast<int>(k) < kOld ? kTransitionHysteresis : 0.0;
  if (nHere >= options_.ncrit + margin) return false;
  if (st_.regime[j] != Regime::kLaminar) relaminarise(k, nHere);
  st_.regime[j] = Regime::kLaminar;
  return true;
}

void TransitionWalk::relaminarise(std::size_t k, double nHere) {
  // Transition moved downstream past this station. Its turbulent shape (H near 1.4) lies
  // far below any laminar one, where the laminar closures give a huge skin friction; the
  // step that mends it changed M by far more than the damping lets one step do, so the
  // whole iteration crept while transition walked downstream, and on the NACA 0012 at
  // 4.25 deg (Re 2e6, a warm start from 1.85 deg) it went wild and stopped. It starts
  // laminar with the shape of the laminar station before it (theta kept, M raised to
  // match).
  const auto j = static_cast<std::size_t>(s_.nodes[k]);
  const auto ju = static_cast<std::size_t>(s_.nodes[k - 1]);
  st_.c[j] = nHere;
  const double shapeUp = st_.M[ju] / (speedOf(ju, k - 1) * st_.theta[ju]);
  const double laminarM = shapeUp * speedOf(j, k) * st_.theta[j];
  if (st_.M[j] < laminarM) {
    st_.M[j] = laminarM;
    reshaped_ = true;
  }
}

bool TransitionWalk::run() {
  const int kOld = s_.transition;
  s_.transition = -1;
  s_.heldShort = false;
  bool laminar = true;
  st_.regime[static_cast<std::size_t>(s_.nodes[0])] = Regime::kLaminar;
  for (std::size_t k = 1; k < s_.nodes.size(); ++k) {
    const auto j = static_cast<std::size_t>(s_.nodes[k]);
    const auto ju = static_cast<std::size_t>(s_.nodes[k - 1]);
    if (laminar) {
      const bool forced = s_.forcedX >= 0.0 && s_.forcedX <= s_.x[k];
      // Downstream, transition moves by one interval an iteration at most: the stations
      // it leaves still carry turbulent states, whose amplification says little until the
      // Newton iteration has made them laminar.
      const bool farDown = kOld >= 1 && static_cast<int>(k) > kOld;
      if (!forced && farDown) checkHeldShort(k);
      if (!forced && !farDown && staysLaminar(k, kOld)) continue;
      // Transition inside this interval.
      laminar = false;
      s_.transition = static_cast<int>(k);
      if (st_.regime[j] == Regime::kLaminar)
        st_.c[j] = std::sqrt(transitionCtau(closureOf(j, k, Regime::kTurbulent)));
      st_.regime[j] = Regime::kTurbulent;
      continue;
    }
    // Newly turbulent behind a transition that moved upstream.
    if (st_.regime[j] == Regime::kLaminar) st_.c[j] = st_.c[ju];
    st_.regime[j] = Regime::kTurbulent;
  }
  return reshaped_;
}

}  // namespace

bool assignRegimes(double re, const CoupledOptions& options, Stations& st) {
  // Laminar from the stagnation point to the first interval where N reaches ncrit (or the
  // forced position). A station that changes regime keeps its theta and mass defect and
  // only gets the third variable of its new kind: N from the amplification across its
  // interval, or C_tau (the transition value behind a new transition, the upstream value
  // further down). Solving the changed interval anew on the present edge speeds, as was
  // done, gave wild states where the layer is near separation (a direct solution there is
  // ill-posed) and lost more points than it saved.
  bool reshaped = false;
  for (Surface* s : {&st.upper, &st.lower}) {
    TransitionWalk walk(re, options, st, *s);
    if (walk.run()) reshaped = true;
  }
  for (int j : st.wake.nodes) st.regime[static_cast<std::size_t>(j)] = Regime::kWake;
  return reshaped;
}

}  // namespace coupled
