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

// The angles `run` (indices into `alphas` [deg]) sorted, the sort stable, and the position
// in `order` of the angle nearest 0 deg (the first such of `run` when two are equally
// near): a chain goes up from `start`, the other down from the angle before it.
struct ZeroSplit {
  std::vector<std::size_t> order;
  std::size_t start = 0;
};
ZeroSplit splitAtZero(std::vector<std::size_t> run, const std::vector<double>& alphas);

// Solves `chain` and stores the result of each of its points (but the replayed ones) at
// results[chain.re * alphas.size() + a] for alphas[a] [deg], its alpha set and sanitised.
// Writes no other element of `results`, so chains may run at once on other threads.
void runChain(const AirfoilGeometry& geometry, const CoupledOptions& options,
              const std::vector<double>& reynolds, const std::vector<double>& alphas,
              const Chain& chain, std::vector<PointResult>& results);

}  // namespace coupled
