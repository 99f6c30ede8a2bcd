#pragma once
// The last start of a point that fails from every other at a low Reynolds number: the
// same solution once more with the fall of the wake's H held in each Newton update
// (ViscousSolver::holdWakeShape). One rule for every driver of the solver: the chains of
// the angle polar (coupled/chain.h), the walks of target lift and fixed loading
// (coupled/operating_walker.h) and the branch check's second solutions
// (coupled/branch_check.h).

#include <functional>
#include <optional>

#include "coupled/viscous_solver.h"

namespace coupled {

// Below this Reynolds number whole chains fail on laminar layers separated at the
// trailing edge; only there do the last fall-backs run (retriedWithWakeShapeHeld, and a
// chain's walk in the Reynolds number): above it they seldom help and would multiply the
// time a failing point takes.
constexpr double kLowReynolds = 2.0e5;

// Whether a solution gave no values: neither converged nor locally supersonic.
bool solutionFailed(const PointResult& r);

// One solution of the point at `alpha` (warm or cold), run on the solver the retry holds
// and counted or recorded as its caller does; the angle in the caller's unit.
using PointSolve = std::function<PointResult(double alpha, bool warm)>;

// `r`, the result of the point at `alpha` (Reynolds number `re`) after every start the
// caller tried, or, when r failed (solutionFailed) below kLowReynolds, the point solved
// once more in the same way with the wake's shape held on `solver`: warm and then, when
// that fails, in two halves from `from` (the angle of the solver's warm state); cold when
// `from` is nothing. Each solution is run by `solve`; the angles are in its unit. The held
// solution replaces r when it did not fail. The hold is off again on return.
PointResult retriedWithWakeShapeHeld(ViscousSolver& solver, const PointSolve& solve, double alpha,
                                     double re, std::optional<double> from, PointResult r);

}  // namespace coupled
