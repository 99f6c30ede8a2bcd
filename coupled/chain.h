#pragma once
// One chain of the coupled sweep (see coupled/sweep.h): angles of one Reynolds number
// solved in order with one ViscousSolver, each point warm-started from the last converged
// one, with the fall-backs for a point that fails (half steps, a cold start, the approach
// from a start that converges, the continuation in the Reynolds number, below Re 2e5 a
// last start with the wake's shape held) and the back-filling of points missed on the way.

#include <cstddef>
#include <vector>

#include "coupled/viscous_solver.h"

namespace coupled {

struct Chain {
  std::size_t re = 0;               // index into the Reynolds numbers
  std::vector<std::size_t> alphas;  // indices into the angles, in solution order
  // The first `replay` angles are solved only to reach the state the chain goes on from
  // (another chain solves and stores them); their results are not stored.
  std::size_t replay = 0;
  // Positions in `alphas` where a run of the request begins after the first one: a point
  // converged there or later is not used to go back over failed points before it.
  std::vector<std::size_t> barriers;
};

// Solves `chain` and stores the result of each of its points (but the replayed ones) at
// results[chain.re * alphas.size() + a] for alphas[a] [deg], its alpha set and sanitised.
// Writes no other element of `results`, so chains may run at once on other threads.
void runChain(const AirfoilGeometry& geometry, const CoupledOptions& options,
              const std::vector<double>& reynolds, const std::vector<double>& alphas,
              const Chain& chain, std::vector<PointResult>& results);

}  // namespace coupled
