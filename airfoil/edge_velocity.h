#pragma once
// Edge-velocity preparation of a pass: trailing-edge smoothing (passes 0-2), the
// stagnation panel KSTAG, refinement of steep intervals, the shift USHIFT and the
// spline fit of 1 / (USHIFT + UE).

#include "airfoil/run_state.h"

namespace airfoil {

constexpr int kMaxRefinedIntervals = 10;  // capacity of KREF (three inserted points each)

// p: pass number of the case (0 for the first pass).
//
// Reads XCP, SCP of the geometry and UE of the solution (velocities over the free-stream
// speed, signed along the node order). In passes 0..2 it first replaces UE at both
// trailing-edge ends by straight-line extrapolation. KSTAG becomes the panel before the last
// sign change of UE (unchanged when UE changes sign nowhere). Intervals with a steep or
// abruptly changing gradient |dUE|/dSCP get three points from the Lagrange cubic through four
// neighbouring control points (stencils shifted inside 1..NP near the ends; only the first
// 10 refined intervals of the scan are kept, further flags are ignored). The spline is then
// fitted to 1 / (USHIFT + UE); USHIFT is stored with it only when the fit succeeds, so that
// the spline always holds the shift its coefficients were fitted with.
// Precondition: NP >= 6 and SCP strictly increasing.
void prepareEdgeVelocity(int p, const PanelGeometry& geometry, PotentialSolution& solution,
                         int& KSTAG, EdgeVelocityWork& work, VelocitySpline& spline,
                         SplineFitWork& splineWork);

// USHIFT = sqrt(2 GMAX) - UMIN, raised to 1 - UMIN when that is larger, so that
// USHIFT + UE >= max(sqrt(2 GMAX), 1) at every control point and 1 / (USHIFT + UE) stays
// positive, at most 1 and gently varying where the velocity gradient is steep.
float velocityShift(float UMIN, float GMAX);

}  // namespace airfoil
