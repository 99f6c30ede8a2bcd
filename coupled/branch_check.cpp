// The check of a lane of the sweep for points off the trend, and their second solution.

#include "coupled/branch_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "coupled/wake_shape_retry.h"

namespace coupled {

namespace {

using Value = double PointResult::*;

// The trend a point off it is judged by: the point before the step and the slope there.
struct Trend {
  double alpha = 0.0;  // [deg]
  double CL = 0.0, CM = 0.0;
  double slopeCL = 0.0, slopeCM = 0.0;  // [1/deg]
};

// A solution of a point and where it was reached from.
using Solution = std::pair<PointResult, BranchStart>;

// The check of one lane (see checkLane), its positions p indices into lane.alphas.
class LaneCheck {
 public:
  LaneCheck(const AirfoilGeometry& geometry, const CoupledOptions& options, double re,
            const std::vector<double>& alphas, const Lane& lane, PointResult* results,
            BranchCheck* checks)
      : geometry_(geometry),
        options_(options),
        re_(re),
        alphas_(alphas),
        lane_(lane),
        results_(results),
        checks_(checks) {}

  void run();

 private:
  bool converged(std::size_t a) const { return results_[a].status == PointStatus::kConverged; }
  // Lane positions of the converged point before / after position p at another angle.
  std::optional<std::size_t> before(std::size_t p) const;
  std::optional<std::size_t> after(std::size_t p) const;
  // The slope of v between angles `from` and `to` (indices into the angles) [1/deg].
  double slope(std::size_t from, std::size_t to, Value v) const {
    return (results_[to].*v - results_[from].*v) / (alphas_[to] - alphas_[from]);
  }
  // The trend of the point at position p when it steps away from the converged point
  // before it at position pb; nothing when it does not (or there is no slope to judge by).
  std::optional<Trend> stepAway(std::size_t p, std::size_t pb) const;
  // The solutions of the point at position p: its own, warm from the next converged point
  // after it (when that converges from scratch), and from scratch at its angle; the new
  // ones with their angle set and sanitised.
  std::vector<Solution> solutionsAt(std::size_t p) const;
  // Solves the point at position p again, keeps the solution nearest `trend` and fills in
  // its check. True when the point kept is still off the trend.
  bool resolve(std::size_t p, const Trend& trend);
  // Records in the check of the point at index a a step in CL from the point at index prev
  // beyond kOffTrendLift per degree (stepsOffTrend with no slope to account for it), when
  // its check names nothing else.
  void noteSteepStep(std::size_t a, std::size_t prev);

  const AirfoilGeometry& geometry_;
  const CoupledOptions& options_;
  const double re_;
  const std::vector<double>& alphas_;  // [deg]
  const Lane& lane_;
  PointResult* results_;
  BranchCheck* checks_;
};

std::optional<std::size_t> LaneCheck::before(std::size_t p) const {
  for (std::size_t q = p; q-- > 0;)
    if (converged(lane_.alphas[q]) && alphas_[lane_.alphas[q]] != alphas_[lane_.alphas[p]])
      return q;
  return std::nullopt;
}

std::optional<std::size_t> LaneCheck::after(std::size_t p) const {
  for (std::size_t q = p + 1; q < lane_.alphas.size(); ++q)
    if (converged(lane_.alphas[q]) && alphas_[lane_.alphas[q]] != alphas_[lane_.alphas[p]])
      return q;
  return std::nullopt;
}

void LaneCheck::run() {
  std::optional<Trend> branch;  // while the points go on along a branch off the trend
  for (std::size_t p = lane_.checkFrom; p < lane_.alphas.size(); ++p) {
    const std::size_t a = lane_.alphas[p];
    if (!converged(a)) continue;
    const std::optional<std::size_t> pb = before(p);
    if (!pb) continue;
    const std::size_t prev = lane_.alphas[*pb];
    Trend trend;
    const bool onBranch =
        branch && checks_[prev].offTrend &&
        !stepsOffTrend(results_[a].CL - results_[prev].CL, alphas_[a] - alphas_[prev], std::nullopt,
                       std::nullopt, kOffTrendLift);
    if (onBranch) {
      trend = *branch;
    } else {
      branch.reset();
      const std::optional<Trend> step = stepAway(p, *pb);
      if (!step) {
        noteSteepStep(a, prev);
        continue;
      }
      trend = *step;
    }
    if (resolve(p, trend)) {
      branch = trend;
    } else {
      branch.reset();
      noteSteepStep(a, prev);
    }
  }
}

std::optional<Trend> LaneCheck::stepAway(std::size_t p, std::size_t pb) const {
  const std::size_t a = lane_.alphas[p];
  const std::size_t prev = lane_.alphas[pb];
  const double a0 = alphas_[a], a1 = alphas_[prev];
  const std::optional<std::size_t> pb2 = before(pb);
  const std::optional<std::size_t> pa = after(p);
  if (!pb2 && !pa) return std::nullopt;
  const auto stepsAway = [&](Value v, double threshold) {
    return stepsOffTrend(results_[a].*v - results_[prev].*v, a0 - a1,
                         pb2 ? std::optional(slope(lane_.alphas[*pb2], prev, v)) : std::nullopt,
                         pa ? std::optional(slope(a, lane_.alphas[*pa], v)) : std::nullopt,
                         threshold);
  };
  if (!stepsAway(&PointResult::CL, kOffTrendLift) && !stepsAway(&PointResult::CM, kOffTrendMoment))
    return std::nullopt;
  Trend trend;
  trend.alpha = a1;
  trend.CL = results_[prev].CL;
  trend.CM = results_[prev].CM;
  if (pb2) {
    trend.slopeCL = slope(lane_.alphas[*pb2], prev, &PointResult::CL);
    trend.slopeCM = slope(lane_.alphas[*pb2], prev, &PointResult::CM);
  } else {
    trend.slopeCL = slope(a, lane_.alphas[*pa], &PointResult::CL);
    trend.slopeCM = slope(a, lane_.alphas[*pa], &PointResult::CM);
  }
  return trend;
}

std::vector<Solution> LaneCheck::solutionsAt(std::size_t p) const {
  const std::size_t a = lane_.alphas[p];
  const BranchStart own = lane_.ascending ? BranchStart::kBelow : BranchStart::kAbove;
  const BranchStart other = lane_.ascending ? BranchStart::kAbove : BranchStart::kBelow;
  std::vector<Solution> solutions;
  solutions.emplace_back(results_[a], own);
  const double alpha = alphas_[a] * kDegree;
  // Each solution that fails is tried once more with the wake's shape held, as a chain's
  // point is (at low Reynolds numbers), from the same start.
  const auto held = [&](ViscousSolver& solver, std::optional<double> from, PointResult r) {
    return retriedWithWakeShapeHeld(
        solver, [&](double at, bool warm) { return solver.solve(at, re_, warm); }, alpha, re_, from,
        std::move(r));
  };
  if (const std::optional<std::size_t> pa = after(p)) {
    ViscousSolver solver(geometry_, options_);
    const double start = alphas_[lane_.alphas[*pa]] * kDegree;
    if (solver.solve(start, re_, false).status == PointStatus::kConverged)
      solutions.emplace_back(held(solver, start, solver.solve(alpha, re_, true)), other);
  }
  {
    ViscousSolver solver(geometry_, options_);
    solutions.emplace_back(held(solver, std::nullopt, solver.solve(alpha, re_, false)),
                           BranchStart::kCold);
  }
  for (std::size_t k = 1; k < solutions.size(); ++k) {
    solutions[k].first.alpha = alphas_[a];
    sanitise(solutions[k].first);
  }
  return solutions;
}

void LaneCheck::noteSteepStep(std::size_t a, std::size_t prev) {
  BranchCheck& check = checks_[a];
  const double step = results_[a].CL - results_[prev].CL;
  if (check.offTrend || check.otherFound ||
      !stepsOffTrend(step, alphas_[a] - alphas_[prev], std::nullopt, std::nullopt, kOffTrendLift))
    return;
  check.steepStep = step;
  check.steepFrom = alphas_[prev];
}

bool LaneCheck::resolve(std::size_t p, const Trend& trend) {
  const std::size_t a = lane_.alphas[p];
  const double a0 = alphas_[a];
  const double expectedCL = trend.CL + trend.slopeCL * (a0 - trend.alpha);
  const double expectedCM = trend.CM + trend.slopeCM * (a0 - trend.alpha);
  const double reach = std::max(1.0, std::abs(a0 - trend.alpha));  // [deg]
  // How far a solution is from the trend, in units of the thresholds.
  const auto offBy = [&](const PointResult& s) {
    return std::max(std::abs(s.CL - expectedCL) / kOffTrendLift,
                    std::abs(s.CM - expectedCM) / kOffTrendMoment) /
           reach;
  };
  BranchCheck& check = checks_[a];
  check.expectedCL = expectedCL;
  std::vector<Solution> solutions = solutionsAt(p);
  std::size_t kept = 0;
  for (std::size_t k = 1; k < solutions.size(); ++k) {
    const PointResult& s = solutions[k].first;
    if (s.status == PointStatus::kConverged && offBy(s) < offBy(solutions[kept].first)) kept = k;
  }
  for (std::size_t k = 0; k < solutions.size() && !check.otherFound; ++k) {
    const PointResult& s = solutions[k].first;
    if (k == kept || s.status != PointStatus::kConverged ||
        std::abs(s.CL - solutions[kept].first.CL) <= kSameBranchLift)
      continue;
    check.otherFound = true;
    check.otherCL = s.CL;
    check.otherStart = solutions[k].second;
  }
  if (kept != 0) results_[a] = std::move(solutions[kept].first);
  check.offTrend = kept == 0 || offBy(results_[a]) > 1.0;
  return check.offTrend;
}

}  // namespace

bool stepsOffTrend(double jump, double step, std::optional<double> slopeBefore,
                   std::optional<double> slopeAfter, double threshold) {
  const double limit = threshold * std::max(1.0, std::abs(step));
  if (std::abs(jump) <= limit) return false;
  if (slopeBefore && std::abs(jump - *slopeBefore * step) <= limit) return false;
  return !(slopeAfter && std::abs(jump - *slopeAfter * step) <= limit);
}

void checkLane(const AirfoilGeometry& geometry, const CoupledOptions& options, double re,
               const std::vector<double>& alphas, const Lane& lane, PointResult* results,
               BranchCheck* checks) {
  LaneCheck(geometry, options, re, alphas, lane, results, checks).run();
}

}  // namespace coupled
