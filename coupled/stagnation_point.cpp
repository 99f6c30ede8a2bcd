// The stagnation point of the coupled solution: located where the signed speed changes
// sign, with hysteresis against jumps between neighbouring panels, and linearised in the
// mass defects (Drela & Giles 1987).

#include "coupled/stagnation_point.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace coupled {

bool locateStagnation(const AirfoilGeometry& g, std::span<const double> q, int n, bool held,
                      bool frozen, StagnationPoint& sp) {
  const auto& S = g.S;
  const auto at = [&](int j) { return q[static_cast<std::size_t>(j)]; };
  // Keep the present panel while the sign change stays within kStagnationHysteresis of
  // its speed difference beyond either end: a stagnation point sitting on a node would
  // otherwise jump between the two panels from one iteration to the next.
  if (held && sp.node >= 1 && sp.node + 2 < n) {
    const double dq = at(sp.node + 1) - at(sp.node);
    const double tol = kStagnationHysteresis * std::abs(dq);
    const bool inside = at(sp.node) <= tol && at(sp.node + 1) >= -tol;
    if (dq > 0.0 && (inside || frozen)) {
      const auto j = static_cast<std::size_t>(sp.node);
      const double wFree = -at(sp.node) / dq;
      const double w = std::clamp(wFree, 0.0, 1.0);
      sp.pinned = w != wFree;
      sp.s = S[j] + (S[j + 1] - S[j]) * w;
      sp.gradient = dq / (S[j + 1] - S[j]);
      return true;
    }
  }
  // Otherwise the sign change (q < 0 on the upper side, >= 0 on the lower) nearest to the
  // present stagnation node, or to the leading-edge node at the start.
  const int from = held ? sp.node : g.leadingEdgeNode;
  int best = -1;
  for (int j = 0; j + 1 < n; ++j) {
    if (at(j) < 0.0 && at(j + 1) >= 0.0) {
      if (best < 0 || std::abs(j - from) < std::abs(best - from)) best = j;
    }
  }
  if (best < 1 || best + 2 >= n) return false;
  sp.node = best;
  sp.pinned = false;
  const auto j = static_cast<std::size_t>(best);
  const double q0 = q[j];
  const double q1 = q[j + 1];
  sp.s = S[j] + (S[j + 1] - S[j]) * (-q0) / (q1 - q0);
  sp.gradient = (q1 - q0) / (S[j + 1] - S[j]);
  return true;
}

void stagnationSensitivity(const AirfoilGeometry& g, const Matrix& D, std::span<const double> q,
                           std::span<const double> sign, const StagnationPoint& sp,
                           std::span<double> dsdM, std::span<double> dKdM) {
  const auto nt = static_cast<std::size_t>(D.cols());
  const auto is = static_cast<std::size_t>(sp.node);
  const auto& S = g.S;
  const double q0 = q[is];
  const double q1 = q[is + 1];
  const double dq = q1 - q0;
  const double ds = S[is + 1] - S[is];
  for (std::size_t j = 0; j < nt; ++j) {
    const double* col = D.column(static_cast<int>(j));
    dsdM[j] = sp.pinned ? 0.0 : ds / (dq * dq) * (-q1 * col[is] + q0 * col[is + 1]) * sign[j];
  }
  for (std::size_t j = 0; j < nt; ++j) {
    const double* col = D.column(static_cast<int>(j));
    dKdM[j] = (col[is + 1] - col[is]) / ds * sign[j];
  }
}

}  // namespace coupled
