// One chain of the coupled sweep: the warm steps, the fall-back starts of a point that
// fails, the continuation in the Reynolds number and the back-filling of missed points.

#include "coupled/chain.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "coupled/wake_shape_retry.h"

namespace coupled {

namespace {

constexpr double kSeedStep = 1.0 * kDegree;  // see ChainPass::seeded
constexpr int kSeedStarts = 6;  // starts from scratch tried for a seed: 0..5 deg, see seedStarts
constexpr int kSeedStartsBehind = 3;  // then 1..3 deg on the other side of 0, see seedStarts
constexpr double kReynoldsStep = 1.4142135623730951;  // sqrt 2; see ChainPass::walkedDown
// Starts at Re x 2, 4, 8, 16 when none converges at Re, below kLowReynolds only
// (coupled/wake_shape_retry.h).
constexpr int kReynoldsFactors = 4;

// The angles [rad] from which a point at `alpha` [rad] that fails while nothing has
// converged in its chain is approached, in the order tried: 0 deg, then whole degrees
// toward the angle, up to kSeedStarts of them; for an angle within 1 deg of 0, 1 deg on
// either side; then whole degrees on the other side of 0, up to kSeedStartsBehind. (0 deg
// fails from scratch on some cambered sections whose neighbours do not; on the BACNLF at
// Re 2e5 every start from 1 to -1 deg fails, while 2 deg converges and the steps from it
// reach -1 deg, the chain from there -4 deg.)
std::vector<double> seedStarts(double alpha) {
  const int toward = std::min(kSeedStarts, static_cast<int>(std::ceil(std::abs(alpha) / kDegree)));
  std::vector<double> starts;
  for (int k = 0; k < toward; ++k) starts.push_back(std::copysign(k * kDegree, alpha));
  if (toward <= 1) starts.insert(starts.end(), {kDegree, -kDegree});
  for (int k = 1; k <= kSeedStartsBehind; ++k) {
    const double behind = -std::copysign(k * kDegree, alpha);
    if (std::find(starts.begin(), starts.end(), behind) == starts.end()) starts.push_back(behind);
  }
  return starts;
}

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
        results_(results) {}

  // Solves the chain's points in order; true when any of them converged.
  bool run();

 private:
  double radians(std::size_t a) const { return radiansOf(alphas_[a]); }
  // Stores the result of chain position i (not when it is replayed).
  void store(std::size_t i, PointResult r);
  // The result r of a warm step to `to` [rad] from the converged `from`; when it failed,
  // the step again in two halves.
  PointResult halvedIfFailed(double from, double to, PointResult r);
  // The point at `alpha` [rad] solved from the chain's state: warm from the last
  // converged point (then in two half steps from it, then cold), or, while nothing has
  // converged, cold and then seeded.
  PointResult solvePoint(double alpha);
  // The point at `alpha`, failed as r from scratch, approached from the first of
  // seedStarts that converges from scratch (or walked down in the Reynolds number).
  PointResult seeded(double alpha, PointResult r);
  // With no start converging at re_: the angle itself and then the same starts at a larger
  // Reynolds number, then down to re_ in steps of kReynoldsStep, warm. True when a walk
  // reached re_; `from` is then its angle and `walked` its result at re_.
  bool walkedDown(double alpha, const std::vector<double>& starts, double& from,
                  PointResult& walked);
  // After the point at chain position i (at `alpha` [rad]) converged past failed ones:
  // goes back over them from it and then solves the point again.
  void backFill(std::size_t i, double alpha);

  ViscousSolver solver_;
  const std::vector<double>& alphas_;  // [deg]
  const Chain& chain_;
  const double re_;
  const bool reynoldsWalk_;
  std::vector<PointResult>& results_;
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
  if (solutionFailed(r) &&
      solver_.solve(0.5 * (from + to), re_, true).status == PointStatus::kConverged)
    r = solver_.solve(to, re_, true);
  return r;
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

// The approach goes in steps of at most kSeedStep, a step that fails tried again in two
// halves and then passed over (the next step goes from the last angle that converged: in
// 2 deg steps stopped at the first failure, 416 of the 456 points of the validation grid
// converged asked for alone; in 1 deg steps passing over failures, 430).
PointResult ChainPass::seeded(double alpha, PointResult r) {
  const std::vector<double> starts = seedStarts(alpha);
  double from = 0.0;
  bool on = false;
  for (std::size_t k = 0; !on && k < starts.size(); ++k) {
    from = starts[k];
    on = solver_.solve(from, re_, false).status == PointStatus::kConverged;
  }
  PointResult walked;
  if (reynoldsWalk_ && !on) on = walkedDown(alpha, starts, from, walked);
  if (on && from == alpha) r = std::move(walked);
  const int steps = static_cast<int>(std::ceil(std::abs(alpha - from) / kSeedStep));
  double at = from;
  for (int k = 1; on && k <= steps; ++k) {
    const double to = k == steps ? alpha : from + (alpha - from) * k / steps;
    PointResult s = halvedIfFailed(at, to, solver_.solve(to, re_, true));
    if (s.status == PointStatus::kConverged) at = to;
    if (k == steps) r = std::move(s);
  }
  return r;
}

bool ChainPass::walkedDown(double alpha, const std::vector<double>& starts, double& from,
                           PointResult& walked) {
  std::vector<double> highStarts{alpha};
  for (const double start : starts)
    if (start != alpha) highStarts.push_back(start);
  bool on = false;
  for (int m = 1; !on && m <= kReynoldsFactors; ++m) {
    const double high = re_ * std::pow(kReynoldsStep, 2 * m);
    for (std::size_t k = 0; !on && k < highStarts.size(); ++k) {
      from = highStarts[k];
      if (solver_.solve(from, high, false).status != PointStatus::kConverged) continue;
      on = true;
      for (int q = 2 * m - 1; on && q >= 0; --q) {
        walked = solver_.solve(from, re_ * std::pow(kReynoldsStep, q), true);
        on = walked.status == PointStatus::kConverged;
      }
    }
  }
  return on;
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
