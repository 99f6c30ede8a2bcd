// The start of a point alone: the approach from a start that converges, at the point's
// Reynolds number or walked down from a larger one.

#include "coupled/seed.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "coupled/wake_shape_retry.h"

namespace coupled {

namespace {

constexpr int kSeedStarts = 6;  // starts from scratch tried for a seed: 0..5 deg, see seedStarts
constexpr int kSeedStartsBehind = 3;  // then 1..3 deg on the other side of 0, see seedStarts
constexpr double kReynoldsStep = 1.4142135623730951;  // sqrt 2; see walkedDown
// Starts at Re x 2, 4, 8, 16 when none converges at Re, below kLowReynolds only
// (coupled/wake_shape_retry.h).
constexpr int kReynoldsFactors = 4;

// The angles from which a point at `alpha` that fails while nothing has converged near it
// is approached, in the order tried (`degree`: one degree in the unit of the angles): 0
// deg, then whole degrees toward the angle, up to kSeedStarts of them; for an angle within
// 1 deg of 0, 1 deg on either side; then whole degrees on the other side of 0, up to
// kSeedStartsBehind. (0 deg fails from scratch on some cambered sections whose neighbours
// do not; on the BACNLF at Re 2e5 every start from 1 to -1 deg fails, while 2 deg
// converges and the steps from it reach -1 deg, the chain from there -4 deg.)
std::vector<double> seedStarts(double alpha, double degree) {
  const int toward = std::min(kSeedStarts, static_cast<int>(std::ceil(std::abs(alpha) / degree)));
  std::vector<double> starts;
  for (int k = 0; k < toward; ++k) starts.push_back(std::copysign(k * degree, alpha));
  if (toward <= 1) starts.insert(starts.end(), {degree, -degree});
  for (int k = 1; k <= kSeedStartsBehind; ++k) {
    const double behind = -std::copysign(k * degree, alpha);
    if (std::find(starts.begin(), starts.end(), behind) == starts.end()) starts.push_back(behind);
  }
  return starts;
}

// With no start converging at `re`: the angle itself and then the same starts at a larger
// Reynolds number, then down to `re` in steps of kReynoldsStep, warm. True when a walk
// reached `re`; `from` is then its angle and `walked` its result at `re`.
bool walkedDown(const SeedSolve& solve, double alpha, double re, const std::vector<double>& starts,
                double& from, PointResult& walked) {
  std::vector<double> highStarts{alpha};
  for (const double start : starts)
    if (start != alpha) highStarts.push_back(start);
  bool on = false;
  for (int m = 1; !on && m <= kReynoldsFactors; ++m) {
    const double high = re * std::pow(kReynoldsStep, 2 * m);
    for (std::size_t k = 0; !on && k < highStarts.size(); ++k) {
      from = highStarts[k];
      if (solve(from, high, false).status != PointStatus::kConverged) continue;
      on = true;
      for (int q = 2 * m - 1; on && q >= 0; --q) {
        walked = solve(from, re * std::pow(kReynoldsStep, q), true);
        on = walked.status == PointStatus::kConverged;
      }
    }
  }
  return on;
}

}  // namespace

PointResult halvedIfFailed(const SeedSolve& solve, double from, double to, double re,
                           PointResult r) {
  if (solutionFailed(r) && solve(0.5 * (from + to), re, true).status == PointStatus::kConverged)
    r = solve(to, re, true);
  return r;
}

SeedStart seedStart(const SeedSolve& solve, double alpha, double re, double degree,
                    SeedStarts where) {
  const std::vector<double> starts = seedStarts(alpha, degree);
  SeedStart start;
  if (where != SeedStarts::kWalkedDown) {
    for (std::size_t k = 0; !start.on && k < starts.size(); ++k) {
      start.from = starts[k];
      PointResult s = solve(start.from, re, false);
      start.on = s.status == PointStatus::kConverged;
      if (start.on) start.point = std::move(s);
    }
  }
  if (where != SeedStarts::kAtReynolds && !start.on)
    start.on = walkedDown(solve, alpha, re, starts, start.from, start.point);
  return start;
}

// The approach goes in steps of at most 1 deg, a step that fails tried again in two
// halves and then passed over (the next step goes from the last angle that converged: in
// 2 deg steps stopped at the first failure, 416 of the 456 points of the validation grid
// converged asked for alone; in 1 deg steps passing over failures, 430).
PointResult seeded(const SeedSolve& solve, double alpha, double re, double degree, SeedStarts where,
                   PointResult r) {
  SeedStart start = seedStart(solve, alpha, re, degree, where);
  if (start.on && start.from == alpha) r = std::move(start.point);
  const double from = start.from;
  const int steps = static_cast<int>(std::ceil(std::abs(alpha - from) / degree));
  double at = from;
  for (int k = 1; start.on && k <= steps; ++k) {
    const double to = k == steps ? alpha : from + (alpha - from) * k / steps;
    PointResult s = halvedIfFailed(solve, at, to, re, solve(to, re, true));
    if (s.status == PointStatus::kConverged) at = to;
    if (k == steps) r = std::move(s);
  }
  return r;
}

}  // namespace coupled
