#pragma once
// The start of a point that fails from scratch while nothing near it has converged: the
// approach from another angle that converges from scratch, and below kLowReynolds
// (coupled/wake_shape_retry.h) the continuation in the Reynolds number. One rule for
// every driver that starts a point alone: the chains of the angle polar
// (coupled/chain.h) and the walks of target lift and fixed loading
// (coupled/operating_walker.h).

#include <functional>

#include "coupled/viscous_solver.h"

namespace coupled {

// One solution of the point at `alpha` (in the caller's unit) and Reynolds number `re`,
// warm or from scratch, run on the caller's solver and counted as the caller does.
using SeedSolve = std::function<PointResult(double alpha, double re, bool warm)>;

// The result r of a warm step to `to` from the converged `from` at `re`; when it failed
// (solutionFailed), the step again in two halves.
PointResult halvedIfFailed(const SeedSolve& solve, double from, double to, double re,
                           PointResult r);

// Where the starts of seedStart are looked for.
enum class SeedStarts {
  kAtReynolds,  // from scratch at the point's Reynolds number
  kWalkedDown,  // from scratch at a larger one, walked down to it (below kLowReynolds)
  kBoth,        // the first, then the second
};

// The first start that converges for a point at `alpha` (Reynolds number `re`) that
// failed from scratch: at `re` (kAtReynolds) the first of 0 deg, then whole degrees toward
// the angle, up to 6 of them (for an angle within 1 deg of 0, 1 deg on either side), then
// 1..3 deg on the other side of 0; at a larger Reynolds number (kWalkedDown) the angle
// itself and then the same starts at Re x 2, 4, 8, 16, walked down to `re` in steps of
// sqrt 2, warm. `degree` is one degree in the caller's unit of angle.
struct SeedStart {
  bool on = false;    // a start converged at `re` (the solver's warm state)
  double from = 0.0;  // its angle (caller's unit)
  PointResult point;  // its solution at `re`
};
SeedStart seedStart(const SeedSolve& solve, double alpha, double re, double degree,
                    SeedStarts where);

// The point at `alpha`, failed as r from scratch, approached from seedStart: from the
// start the approach steps to the angle, at most 1 deg a step, a step that fails tried
// again in two halves and then passed over. The last step's result (r when nothing
// started).
PointResult seeded(const SeedSolve& solve, double alpha, double re, double degree, SeedStarts where,
                   PointResult r);

}  // namespace coupled
