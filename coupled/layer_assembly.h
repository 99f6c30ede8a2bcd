#pragma once
// Assembly of the boundary-layer equations of the coupled method (Drela & Giles, AIAA J.
// 25(10), 1987; Drela 1989): the residuals of the stagnation stations, of every interval
// along both surfaces and the wake, and of the trailing-edge join, differentiated exactly
// by forward-mode dual numbers into the blocks of the Newton system, and the residuals'
// sensitivity to the stagnation point's position.

#include "coupled/coupled_options.h"
#include "coupled/newton_system.h"
#include "coupled/stations.h"

namespace coupled {

// sys.R, its blocks Ainv, B, a, b and rK (the first stations' dependence on the stagnation
// gradient) and transitionS of the present state. gap: the
// trailing-edge gap [chord]. sys.ok false when an own block is singular.
void assemble(const Stations& st, double re, const CoupledOptions& options, double gap,
              NewtonSystem& sys);

// sys.rs = dR/d(stagnation arc length) of every node, by a central difference.
void shiftSensitivity(const Stations& st, double re, const CoupledOptions& options,
                      NewtonSystem& sys);

}  // namespace coupled
