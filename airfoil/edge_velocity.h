#pragma once
// Edge-velocity preparation of a pass: trailing-edge smoothing (passes 0-2), the
// stagnation panel KSTAG, refinement of steep intervals, the shift USHIFT and the
// spline fit of 1 / (USHIFT + UE).

#include "airfoil/run_state.h"

namespace airfoil {

// p: pass number of the case (0 for the first pass).
void prepareEdgeVelocity(int p, const PanelGeometry& geometry, PotentialSolution& solution,
                         int& KSTAG, EdgeVelocityWork& work, VelocitySpline& spline,
                         SplineFitWork& splineWork);

}  // namespace airfoil
