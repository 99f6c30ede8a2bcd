#pragma once
// The Newton step of the coupled viscous-inviscid system (Drela & Giles, AIAA J. 25(10),
// 1987), from an assembled Newton system: the march of the residuals, the stagnation
// point's columns, the reduced system for the mass defects, and the back-substitution for
// every variable. See viscous_solver.cpp for the elimination.

#include <vector>

#include "coupled/dense_matrix.h"
#include "coupled/geometry.h"
#include "coupled/newton_system.h"
#include "coupled/reduced_system.h"
#include "coupled/stations.h"

namespace coupled {

// A Newton step and its work space, sized once.
struct NewtonStep {
  explicit NewtonStep(int nodes);

  std::vector<double> dx;          // (dc, dtheta, dM) per node, 3 nt
  std::vector<double> dUe;         // edge-speed change F dM of the step, nt
  double stagnationChange = 0.0;   // d(stagnation arc length) of the step [chord]
  std::vector<double> g;           // E L^-1 (-R), the reduced system's right side, nt
  std::vector<double> dM;          // the reduced system's solution, nt
  std::vector<double> rhs;         // scratch of the marches, 3 nt
  std::vector<double> signedMass;  // scratch of F dM, nt
};

// The Newton step of the system sys assembled (with its stagnation sensitivities rs, rK)
// at the state st: fills sys's stagnation columns ps, pK, dsdM and dKdM, solves the
// reduced system and sets step.dx, step.dUe and step.stagnationChange. False when the
// reduced system cannot be solved.
bool solveNewtonStep(const AirfoilGeometry& g, const Matrix& D, const Stations& st,
                     NewtonSystem& sys, ReducedSystem& reduced, NewtonStep& step);

}  // namespace coupled
