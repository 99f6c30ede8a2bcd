// One chain of the coupled sweep: the warm steps, the fall-back starts of a point that
// fails, the continuation in the Reynolds number and the back-filling of missed points.

#include "coupled/chain.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "coupled/seed.h"
#include "coupled/wake_shape_retry.h"

namespace coupled {

namespace {

// One pass over a chain with one solver. The first pass starts the chain's first point
// as every other; the second (reynoldsWalk, for a chain in which nothing converged) adds
// the continuation in the Reynolds number to its seed.
class ChainPass {
 public:
  ChainPass(const AirfoilGeometry& geometry, const CoupledOptions& options,
            const std::vector<double>& alphas, const Chain& chain, double re, bool reynoldsWalk,
            std::vector<PointResult>& results)
      : solver_(geometry, options),
        alphas_(alphas),
        chain_(chain),
        re_(re),
        reynoldsWalk_(reynoldsWalk),
        results_(results),
        solve_([this](double a, double r, bool warm) { return solver_.solve(a, r, warm); }) {}

  ChainPass(const ChainPass&) = delete;  // solve_ holds this
  ChainPass& operator=(const ChainPass&) = delete;

  // Solves the chain's points in order; true when any of them converged.
  bool run();

 private:
  double radians(std::size_t a) const { return radiansOf(alphas_[a]); }
  // Stores the result of chain position i (not when it is replayed).
  void store(std::size_t i, PointResult r);
  // halvedIfFailed (coupled/seed.h) on this pass's solver at re_.
  PointResult halvedIfFailed(double from, double to, PointResult r);
  // The point at `alpha` [rad] solved from the chain's state: warm from the last
  // converged point (then in two half steps from it, then cold), or, while nothing has
  // converged, cold and then seeded.
  PointResult solvePoint(double alpha);
  // The point at `alpha`, failed as r from scratch, seeded (coupled/seed.h): at re_, and
  // in the second pass also walked down in the Reynolds number.
  PointResult seeded(double alpha, PointResult r);
  // After the point at chain position i (at `alpha` [rad]) converged past failed ones:
  // goes back over them from it and then solves the point again.
  void backFill(std::size_t i, double alpha);

  ViscousSolver solver_;
  const std::vector<double>& alphas_;  // [deg]
  const Chain& chain_;
  const double re_;
  const bool reynoldsWalk_;
  std::vector<PointResult>& results_;
  const SeedSolve solve_;             // solver_'s solutions, for coupled/seed.h
  bool warm_ = false;                 // a point of the chain converged
  double lastAlpha_ = 0.0;            // [rad] of the last converged point
  std::size_t firstUnconverged_ = 0;  // chain index after the last converged point
};

void ChainPass::store(std::size_t i, PointResult r) {
  if (i < chain_.replay) return;
  const std::size_t a = chain_.alphas[i];
  r.alpha = alphas_[a];
  sanitise(r);
  results_[chain_.re * alphas_.size() + a] = std::move(r);
}

PointResult ChainPass::halvedIfFailed(double from, double to, PointResult r) {
  return coupled::halvedIfFailed(solve_, from, to, re_, std::move(r));
}

bool ChainPass::run() {
  for (std::size_t i = 0; i < chain_.alphas.size(); ++i) {
    // A later run of a request that turns does not go back over the failed points of the
    // run before it: those were approached from the other side.
    if (i == chain_.replay ||
        std::find(chain_.barriers.begin(), chain_.barriers.end(), i) != chain_.barriers.end())
      firstUnconverged_ = std::max(firstUnconverged_, i);
    const double alpha = radians(chain_.alphas[i]);
    PointResult r = solvePoint(alpha);
    // The second pass differs from the first only in the start of its first point: if
    // that fails again, the pass ends and the rest keep the first pass's results (a walk
    // for each of them would multiply the time a failing chain takes).
    if (reynoldsWalk_ && i == 0 && solutionFailed(r)) break;
    const bool converged = r.status == PointStatus::kConverged;
    if (converged) lastAlpha_ = alpha;
    store(i, std::move(r));
    if (converged && firstUnconverged_ < i) backFill(i, alpha);
    warm_ = warm_ || converged;
    if (converged) firstUnconverged_ = i + 1;
  }
  return warm_;
}

PointResult ChainPass::solvePoint(double alpha) {
  PointResult r = solver_.solve(alpha, re_, warm_);
  if (warm_) r = halvedIfFailed(lastAlpha_, alpha, std::move(r));
  if (warm_ && solutionFailed(r)) r = solver_.solve(alpha, re_, false);
  if (!warm_ && solutionFailed(r)) r = seeded(alpha, std::move(r));
  // A point that fails every start is tried once more, the same way, with the wake's
  // shape held (at low Reynolds numbers).
  return retriedWithWakeShapeHeld(
      solver_, [&](double a, bool warm) { return solver_.solve(a, re_, warm); }, alpha, re_,
      warm_ ? std::optional(lastAlpha_) : std::nullopt, std::move(r));
}

PointResult ChainPass::seeded(double alpha, PointResult r) {
  return coupled::seeded(solve_, alpha, re_, kDegree,
                         reynoldsWalk_ ? SeedStarts::kBoth : SeedStarts::kAtReynolds, std::move(r));
}

// The points that failed (from every start, or warm from the side they were approached
// from) are solved warm from the converged one, each from the one after it (a step that
// fails tried again in two halves), going back until one fails; then the point is solved
// again so that the chain goes on from its own angle. A point where the transition of one
// surface jumps (a laminar layer that reaches the trailing edge at the next angle) is
// often reached from one side only.
void ChainPass::backFill(std::size_t i, double alpha) {
  for (std::size_t k = i; k-- > firstUnconverged_;) {
    const double back = radians(chain_.alphas[k]);
    PointResult b = halvedIfFailed(lastAlpha_, back, solver_.solve(back, re_, true));
    if (b.status != PointStatus::kConverged) break;
    lastAlpha_ = back;
    store(k, std::move(b));
  }
  if (lastAlpha_ != alpha && solver_.solve(alpha, re_, true).status == PointStatus::kConverged)
    lastAlpha_ = alpha;
}

}  // namespace

// A chain in which no point converges is run again with the seed's continuation in the
// Reynolds number for its first point: only then, so that every chain that converges
// somewhere keeps the solutions it reaches without it.
ZeroSplit splitAtZero(std::vector<std::size_t> run, const std::vector<double>& alphas) {
  ZeroSplit split{std::move(run), 0};
  std::vector<std::size_t>& order = split.order;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return alphas[a] < alphas[b]; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    const double d = std::abs(alphas[order[i]]);
    const double best = std::abs(alphas[order[split.start]]);
    if (d < best || (d == best && order[i] < order[split.start])) split.start = i;
  }
  return split;
}

void runChain(const AirfoilGeometry& geometry, const CoupledOptions& options,
              const std::vector<double>& reynolds, const std::vector<double>& alphas,
              const Chain& chain, std::vector<PointResult>& results) {
  const double re = reynolds[chain.re];
  for (const bool reynoldsWalk : {false, true}) {
    if (reynoldsWalk && re >= kLowReynolds) break;
    if (ChainPass(geometry, options, alphas, chain, re, reynoldsWalk, results).run()) break;
  }
}

}  // namespace coupled
