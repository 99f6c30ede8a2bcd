// The last start of a failed point at a low Reynolds number, with the wake's shape held.

#include "coupled/wake_shape_retry.h"

#include <utility>

namespace coupled {

namespace {

// Holds the wake's shape on a solver while it lives.
class WakeShapeHold {
 public:
  explicit WakeShapeHold(ViscousSolver& solver) : solver_(solver) { solver_.holdWakeShape(true); }
  ~WakeShapeHold() { solver_.holdWakeShape(false); }
  WakeShapeHold(const WakeShapeHold&) = delete;
  WakeShapeHold& operator=(const WakeShapeHold&) = delete;

 private:
  ViscousSolver& solver_;
};

}  // namespace

bool solutionFailed(const PointResult& r) {
  return r.status != PointStatus::kConverged && r.status != PointStatus::kSupersonic;
}

PointResult retriedWithWakeShapeHeld(ViscousSolver& solver, const PointSolve& solve, double alpha,
                                     double re, std::optional<double> from, PointResult r) {
  if (!solutionFailed(r) || re >= kLowReynolds) return r;
  const WakeShapeHold hold(solver);
  PointResult held = solve(alpha, from.has_value());
  if (from && solutionFailed(held) &&
      solve(0.5 * (*from + alpha), true).status == PointStatus::kConverged)
    held = solve(alpha, true);
  if (!solutionFailed(held)) r = std::move(held);
  return r;
}

}  // namespace coupled
