#pragma once
// The stagnation point of the coupled solution on the repanelled contour: the panel where
// the signed surface speed changes sign, the point inside it, the speed gradient across it,
// and the linearisation of both in the mass defects (Drela & Giles, AIAA J. 25(10), 1987,
// where the stagnation point moves with the Newton system; Drela 1989).

#include <span>
#include <vector>

#include "coupled/dense_matrix.h"
#include "coupled/geometry.h"

namespace coupled {

// Where the stagnation point lies on the contour.
struct StagnationPoint {
  int node = 0;    // node before the stagnation point (upper side), 1 <= node <= N - 2
  double s = 0.0;  // arc length of the stagnation point from node 0 [chord]
  // The speeds' sign change lies beyond the held panel (hysteresis, or the choices frozen):
  // the stagnation point sits at the panel's nearer end and does not move with them.
  bool pinned = false;
  double gradient = 1.0;  // dUe/dx at the stagnation point [V_inf / chord]
};

// A held panel is kept while the speeds' sign change stays within this fraction of its
// speed difference beyond either end.
constexpr double kStagnationHysteresis = 0.1;

// Places the stagnation point where the signed speeds q (nodes 0..n-1 of the airfoil, q < 0
// on the upper side) change sign. With `held` (a present state worth keeping) the panel
// sp.node is kept within kStagnationHysteresis, and always while `frozen`; otherwise the
// sign change nearest sp.node (held) or the leading-edge node is taken. False, sp
// unchanged, when no sign change lies at least one panel from either trailing-edge node.
bool locateStagnation(const AirfoilGeometry& g, std::span<const double> q, int n, bool held,
                      bool frozen, StagnationPoint& sp);

// Sensitivities of the stagnation point to the mass defects M (nt nodes) through
// q = qInv + D m, m_j = sign_j M_j: dsdM = d(arc length)/dM from
// sst = S_is + dS q_is / (q_is - q_is+1) (zero while sp.pinned), dKdM = d(gradient)/dM from
// K = (q_is+1 - q_is) / dS. q: the present signed speeds.
void stagnationSensitivity(const AirfoilGeometry& g, const Matrix& D, std::span<const double> q,
                           std::span<const double> sign, const StagnationPoint& sp,
                           std::span<double> dsdM, std::span<double> dKdM);

}  // namespace coupled
