// The damped Newton update of the coupled boundary layer: a factor for the whole step,
// per-variable clipping and the floor of the shape parameter (Drela & Giles 1987).

#include "coupled/newton_update.h"

#include <algorithm>
#include <cmath>

namespace coupled {

StepMeasure measureStep(std::span<const double> dx, std::span<const double> dUe, Stations& st) {
  const auto nt = static_cast<std::size_t>(st.nt);
  // Damping: one factor for the whole step keeps theta, M and sqrt(C_tau) positive and
  // limits N's change (Drela & Giles 1987).
  double relax = 1.0;
  double sum = 0.0;
  const auto limitRelative = [&](double d, double v) {
    const double r = d / v;
    if (r < -kMaxRelativeDecrease) relax = std::min(relax, -kMaxRelativeDecrease / r);
    if (r > kMaxRelativeIncrease) relax = std::min(relax, kMaxRelativeIncrease / r);
    return r;
  };
  // The edge speeds are held to the same relative bounds: near the trailing edge and in
  // the first wake intervals they react strongly to the mass defects, and a full step can
  // reverse them.
  for (std::size_t j = 0; j < nt; ++j)
    if (st.ue[j] > kMinDampedSpeed) limitRelative(dUe[j], st.ue[j]);
  // Nor do theta and M of the kStagnationStations stations on each side of the stagnation
  // point: both are tiny there (M grows as K x from it), their relative changes are large
  // whenever the stagnation point moves, and they would hold the whole step to a few per
  // cent of Newton's; they are clipped on their own in applyStep.
  const int stagnation = st.stagnation.node;
  const auto nearStagnation = [&](std::size_t j) {
    const int i = static_cast<int>(j);
    return i > stagnation - kStagnationStations && i <= stagnation + kStagnationStations;
  };
  for (std::size_t j = 0; j < nt; ++j) {
    const double rt =
        nearStagnation(j) ? dx[3 * j + 1] / st.theta[j] : limitRelative(dx[3 * j + 1], st.theta[j]);
    // A station held at the H floor (below) whose change would take it further below is
    // at a bound of the closures: the floor, not this change, is its update, and the
    // change does not measure how far the iteration is from its solution.
    const bool intoFloor = dx[3 * j + 2] < 0.0 && st.atShapeFloor[j] != 0;
    double rm = nearStagnation(j) ? dx[3 * j + 2] / std::max(st.M[j], 1e-12)
                                  : limitRelative(dx[3 * j + 2], std::max(st.M[j], 1e-12));
    if (intoFloor) rm = 0.0;
    st.stationChange[j] = std::max(std::abs(rt), std::abs(rm));
    double rc;
    // N and sqrt(C_tau) do not set the global factor: they act on the edge speeds only
    // through transition and dissipation, and a large change asked at a single station
    // (a transition interval with little amplification) would stall the whole step;
    // each is clipped on its own in applyStep.
    if (st.regime[j] == Regime::kLaminar)
      rc = std::clamp(dx[3 * j], -10.0, 10.0) / 10.0;
    else
      rc = std::clamp(dx[3 * j] / st.c[j], -1.0, 1.0);
    sum += rt * rt + rm * rm + rc * rc;
  }
  return {relax, std::sqrt(sum / (3.0 * static_cast<double>(nt)))};
}

void applyStep(double factor, std::span<const double> dx, std::span<const double> dUe, Stations& st,
               bool holdWakeShape) {
  const auto nt = static_cast<std::size_t>(st.nt);
  // The floor of H = M / (ue theta).
  const auto shapeFloor = [&](std::size_t j) {
    return j >= static_cast<std::size_t>(st.n) ? kMinHkWake
           : st.regime[j] == Regime::kLaminar  ? kMinShapeLaminar
                                               : kMinShapeTurbulent;
  };
  const double step = factor;
  const auto firstUpper = static_cast<std::size_t>(st.upper.nodes[0]);
  const auto firstLower = static_cast<std::size_t>(st.lower.nodes[0]);
  for (std::size_t j = 0; j < nt; ++j) {
    const auto clipped = [&](double v, double d) {
      return std::clamp(v + step * d, (1.0 - kMaxRelativeDecrease) * v,
                        (1.0 + kMaxRelativeIncrease) * v);
    };
    const bool wake = j >= static_cast<std::size_t>(st.n);
    const double shapeBefore = wake ? st.M[j] / (st.ue[j] * st.theta[j]) : 0.0;
    st.theta[j] = clipped(st.theta[j], dx[3 * j + 1]);
    st.M[j] = clipped(st.M[j], dx[3 * j + 2]);
    // A wake whose H swings from one update to the next behind separated layers (the
    // Clark Y at Re 5e4 and 0 deg: 5 <-> 12 at its first station) holds the whole step to
    // a few per cent; held, its H - 1 falls by kMaxWakeShapeFall at most (the speed as for
    // the floor below).
    const double wakeSpeed = st.ue[j] + step * dUe[j];
    if (holdWakeShape && wake && st.ue[j] > kMinDampedSpeed && wakeSpeed > kMinDampedSpeed) {
      const double lowest = 1.0 + (1.0 - kMaxWakeShapeFall) * (shapeBefore - 1.0);
      st.M[j] = std::max(st.M[j], lowest * st.theta[j] * wakeSpeed);
    }
    if (st.regime[j] == Regime::kLaminar)
      st.c[j] = std::max(
          st.c[j] + std::clamp(step * dx[3 * j], -kMaxAmplificationChange, kMaxAmplificationChange),
          0.0);
    else
      st.c[j] = clipped(st.c[j], dx[3 * j]);
    // H = M / (ue theta) kept above the closures' floor: below it the closures hold Hk
    // at the floor, M drops out of them, and the Newton changes of M run away. The speed
    // is the larger of the present one and the one this step leads to (linearised,
    // ue + step dUe); the first station on each side uses its own speed K x. (A floor
    // from the inviscid speed, as was used, undid the Newton steps near the stagnation
    // point at high angles, where the coupled stagnation point lies well away from the
    // inviscid one, and the iteration stood still with a constant change.)
    const double hFloor = shapeFloor(j);
    double speed = std::max(st.ue[j], st.ue[j] + step * dUe[j]);
    if (j == firstUpper) speed = st.stagnation.gradient * st.upper.x[0];
    if (j == firstLower) speed = st.stagnation.gradient * st.lower.x[0];
    st.atShapeFloor[j] = speed > 0.0 && st.M[j] < hFloor * st.theta[j] * speed;
    if (st.atShapeFloor[j] != 0) st.M[j] = hFloor * st.theta[j] * speed;
  }
}

bool dampedUpdate(const NewtonStep& step, Stations& st, double& rms, bool holdWakeShape) {
  const StepMeasure m = measureStep(step.dx, step.dUe, st);
  rms = m.rms;
  if (!std::isfinite(rms)) return false;
  // The step is taken at that factor, each variable's change then clipped to the same
  // bounds (the variables kept out of the factor above).
  applyStep(m.relax, step.dx, step.dUe, st, holdWakeShape);
  return true;
}

}  // namespace coupled
