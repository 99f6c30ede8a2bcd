// The walks of target lift and fixed loading: the steps toward a target lift, the
// bracket closed by regula falsi, the extremes of lift and the Reynolds number held.

#include "coupled/operating_walker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "coupled/branch_check.h"
#include "coupled/wake_shape_retry.h"

namespace coupled {

namespace {

// dCL/dalpha of thin-airfoil theory, 2 pi per radian [1/deg]: the first step's slope
// before two converged points give one, and the measure of a lift curve that bends.
constexpr double kThinAirfoilSlope = 2.0 * std::numbers::pi * kDegree;
// Angles that come back from radians equal the angles asked for to within rounding [deg].
constexpr double kSameAngle = 1.0e-9;
// A point solved again on return (settle) that differs by more than this in CL is on
// another branch.
constexpr double kSettleLift = 1.0e-3;
// Steps of a fixed loading's Reynolds number halved (in log Re) before the point is given up.
constexpr int kLoadingHalvings = 4;

bool converged(const PointResult& r) {
  return r.status == PointStatus::kConverged && std::isfinite(r.CL) && std::isfinite(r.CD);
}

}  // namespace

OperatingWalker::OperatingWalker(const AirfoilGeometry& geometry, const CoupledOptions& options,
                                 const ReynoldsLaw& law, int maxSolves)
    : solver_(geometry, options),
      law_(law),
      maxSolves_(maxSolves),
      seedSolve_([this](double alpha, double re, bool warm) { return solve(alpha, re, warm); }) {
  const PanelSolver panels(geometry);
  zeroDeg_ = panels.solve(0.0).CLcirculation;
  slope_ = panels.solve(kDegree).CLcirculation - zeroDeg_;
}

OperatingResult OperatingWalker::target(double T) {
  OperatingResult result;
  result.target = T;
  solves_ = 0;
  double re = reynoldsOf(law_, T);
  for (int round = 0; round < 3; ++round) {
    walkTo(T, re, result);
    // A walk whose next step fails even halved may stop next to its target: within the
    // accuracy a target lift is reported to (kLiftJumpTolerance), its last point has
    // reached it (NACA 4415 at Re 5e5, walked from CL 0.5 to 0.6, stopped 1.1e-5 short).
    if (result.status == OperatingStatus::kNotConverged &&
        result.point.status == PointStatus::kConverged &&
        std::abs(result.point.CL - T) <= kLiftJumpTolerance) {
      result.status = OperatingStatus::kReached;
      result.haveExtreme = false;
    }
    if (result.status != OperatingStatus::kReached || !law_.fixedLoading) break;
    holdLoading(result.point.alpha, re, result);
    if (result.status != OperatingStatus::kReached) break;
    if (std::abs(result.point.CL - T) <= kLiftTolerance) break;
    re = result.point.re;  // the loading moved the lift off the target: once more
  }
  result.solves = solves_;
  return result;
}

OperatingResult OperatingWalker::angle(double alpha) {
  OperatingResult result;
  result.target = alpha;
  solves_ = 0;
  // The lift expected: the last point's moved by the inviscid slope (or the inviscid
  // lift itself), so that the first Reynolds number is near the point's own.
  double re =
      reynoldsOf(law_, have_ ? cur_.CL + slope_ * (alpha - cur_.alpha) : zeroDeg_ + slope_ * alpha);
  PointResult r = solve(alpha, re, have_);
  if (!converged(r) && have_) r = solve(alpha, re, false);
  if (!converged(r)) r = started(alpha, re, std::move(r));
  if (!converged(r)) {
    result.status = r.status == PointStatus::kNotConverged || r.status == PointStatus::kSupersonic
                        ? OperatingStatus::kNotConverged
                        : OperatingStatus::kFailed;
    result.point = std::move(r);
  } else {
    accept(r);
    result.point = std::move(r);
    result.status = OperatingStatus::kReached;
    holdLoading(alpha, re, result);
  }
  result.solves = solves_;
  return result;
}

PointResult OperatingWalker::solve(double alpha, double re, bool warm) {
  if (solves_ >= maxSolves_) {  // the budget is spent: a failure, not run
    PointResult none;
    none.alpha = alpha;
    none.re = re;
    return none;
  }
  ++solves_;
  PointResult r = solver_.solve(alpha * kDegree, re, warm);
  if (converged(r)) stateAlpha_ = alpha;
  return r;
}

void OperatingWalker::accept(const PointResult& r) {
  if (have_) {
    prev_ = cur_;
    havePrev_ = true;
  }
  cur_ = {r.alpha, r.CL};
  stateRe_ = r.re;
  have_ = true;
}

PointResult OperatingWalker::started(double alpha, double re, PointResult r) {
  r = seeded(seedSolve_, alpha, re, 1.0, SeedStarts::kAtReynolds, std::move(r));
  r = heldIfFailed(alpha, re, have_ ? std::optional(stateAlpha_) : std::nullopt, std::move(r));
  if (converged(r) || have_ || re >= kLowReynolds) return r;
  return seeded(seedSolve_, alpha, re, 1.0, SeedStarts::kWalkedDown, std::move(r));
}

PointResult OperatingWalker::walkStart(double alpha, double re, PointResult r) {
  SeedStart start = seedStart(seedSolve_, alpha, re, 1.0, SeedStarts::kAtReynolds);
  if (start.on) return std::move(start.point);
  r = heldIfFailed(alpha, re, std::nullopt, std::move(r));
  if (converged(r) || re >= kLowReynolds) return r;
  start = seedStart(seedSolve_, alpha, re, 1.0, SeedStarts::kWalkedDown);
  return start.on ? std::move(start.point) : r;
}

bool OperatingWalker::startFor(double T, double re) {
  if (have_ && stateRe_ == re) return true;
  if (have_) {
    PointResult r = solve(cur_.alpha, re, true);
    if (converged(r)) {
      have_ = false;
      accept(r);
      havePrev_ = false;
      last_ = std::move(r);
      return true;
    }
  }
  const double zeroLift = -zeroDeg_ / slope_;  // [deg], inviscid
  const double estimate =
      std::clamp(zeroLift + T / slope_, zeroLift - kStartSpread, zeroLift + kStartSpread);
  PointResult r = solve(estimate, re, false);
  if (!converged(r)) r = walkStart(estimate, re, std::move(r));
  if (!converged(r)) return false;
  have_ = false;
  havePrev_ = false;
  accept(r);
  last_ = std::move(r);
  return true;
}

std::optional<double> OperatingWalker::secant() const {
  if (!havePrev_ || cur_.alpha == prev_.alpha) return std::nullopt;
  const double s = (cur_.CL - prev_.CL) / (cur_.alpha - prev_.alpha);
  return std::isfinite(s) ? std::optional(s) : std::nullopt;
}

void OperatingWalker::finish(OperatingResult& result, OperatingStatus status) const {
  result.status = status;
  result.point = last_;
  result.haveExtreme = true;
  result.extremeCL = cur_.CL;
  result.extremeAlpha = cur_.alpha;
}

void OperatingWalker::reached(OperatingResult& result, PointResult r) {
  accept(r);
  last_ = r;
  result.status = OperatingStatus::kReached;
  result.point = std::move(r);
}

void OperatingWalker::walkTo(double T, double re, OperatingResult& result, bool fromFar) {
  result.haveExtreme = false;
  if (!startFor(T, re)) {
    result.status = OperatingStatus::kFailed;
    result.point = {};
    return;
  }
  if (std::abs(cur_.CL - T) <= kLiftTolerance) {
    result.status = OperatingStatus::kReached;
    result.point = last_;
    return;
  }
  Walk w;
  w.T = T;
  w.re = re;
  w.d = T > cur_.CL ? 1.0 : -1.0;
  while (solves_ < maxSolves_) {
    if (w.far && std::abs(w.far->alpha - cur_.alpha) < kMinBracket) {
      endAtJump(w, result, fromFar);
      return;
    }
    if (walkStep(w, result)) return;
  }
  finish(result, OperatingStatus::kNotConverged);
  settle(re);
}

void OperatingWalker::endAtJump(Walk& w, OperatingResult& result, bool fromFar) {
  const bool farNearer = std::abs(w.far->CL - w.T) < std::abs(cur_.CL - w.T);
  if (std::min(std::abs(w.far->CL - w.T), std::abs(cur_.CL - w.T)) <= kLiftJumpTolerance) {
    if (farNearer) {
      reached(result, w.farPoint);
    } else {
      result.status = OperatingStatus::kReached;
      result.point = last_;
    }
    return;
  }
  if (!fromFar) {
    PointResult r = solve(w.far->alpha + w.d * kMinLiftStep, w.re, true);
    if (converged(r) && w.d * (r.CL - w.T) > 0.0) {
      have_ = false;
      accept(r);
      last_ = std::move(r);
      walkTo(w.T, w.re, result, true);
      return;
    }
  }
  finish(result, OperatingStatus::kNotConverged);
}

double OperatingWalker::nextAngle(const Walk& w) const {
  if (w.far) {
    const double gc = w.curWeight * (cur_.CL - w.T);
    const double gf = w.farWeight * (w.far->CL - w.T);
    return cur_.alpha + (w.far->alpha - cur_.alpha) * gc / (gc - gf);
  }
  const std::optional<double> s = secant();
  const bool rounded = s && *s < 0.5 * kThinAirfoilSlope;
  const double slope = s && *s > 0.0 ? *s : kThinAirfoilSlope;
  const double step =
      std::min(rounded ? kRoundedStep : kMaxLiftStep, std::abs(w.T - cur_.CL) / slope);
  return cur_.alpha + w.d * step;
}

bool OperatingWalker::walkStep(Walk& w, OperatingResult& result) {
  double next = nextAngle(w);
  // (A point's angle comes back from radians: equal to the angle asked for only to
  // within rounding.)
  if (w.limited && w.d * (next - w.limit) >= -kSameAngle) next = 0.5 * (cur_.alpha + w.limit);
  const bool located = w.limited && std::abs(w.limit - cur_.alpha) < kMinLiftStep;
  if (located && w.extremeSeen && !w.far && !w.lookedBack) {
    const StepEnd end = lookBehind(w, result);
    if (end != StepEnd::kGoOn) return end == StepEnd::kDone;
  }
  if (located) {
    // Past a located extreme of lift (or a point that would not converge) the angle
    // polar may go on to more lift: a laminar bubble that bursts and reattaches, a
    // transition that jumps, a point it passes over. Probes at kConfirmStep steps up
    // to kConfirmSpan beyond cur_; the walk goes on from the first with more lift.
    // A point past the target (far) proves that the branch reaches it: not beyond.
    const int probes = static_cast<int>(std::lround(kConfirmSpan / kConfirmStep));
    if (w.far || w.confirm == probes) {
      finish(result, w.extremeSeen && !w.far ? OperatingStatus::kBeyondLimit
                                             : OperatingStatus::kNotConverged);
      settle(w.re);
      return true;
    }
    next = cur_.alpha + w.d * (++w.confirm) * kConfirmStep;
  }
  return stepTo(w, next, located, result);
}

OperatingWalker::StepEnd OperatingWalker::lookBehind(Walk& w, OperatingResult& result) {
  w.lookedBack = true;
  const double floor = havePrev_ ? prev_.alpha : cur_.alpha - w.d * kMaxLiftStep;
  const double before = cur_.alpha;
  bool moved = false;
  for (double h = kMinLiftStep; solves_ < maxSolves_; h *= 2.0) {
    const double back = cur_.alpha - w.d * h;
    if (w.d * (back - floor) <= 0.0) break;
    PointResult r = solve(back, w.re, true);
    if (!converged(r) || w.d * (r.CL - cur_.CL) <= 0.0) break;
    if (std::abs(r.CL - w.T) <= kLiftTolerance) {
      reached(result, std::move(r));
      return StepEnd::kDone;
    }
    if (w.d * (r.CL - w.T) > 0.0) {
      w.far = Sample{r.alpha, r.CL};
      w.farPoint = std::move(r);
      break;
    }
    accept(r);
    last_ = std::move(r);
    moved = true;
  }
  if (moved || w.far) {
    w.limit = before;
    return StepEnd::kNextStep;
  }
  return StepEnd::kGoOn;
}

bool OperatingWalker::stepTo(Walk& w, double next, bool located, OperatingResult& result) {
  PointResult r = probe(next, w.re, true);
  if (!converged(r)) {
    if (!located) {
      w.limited = true;
      w.limit = next;
    }
    return false;
  }
  if (std::abs(r.CL - w.T) <= kLiftTolerance) {
    reached(result, std::move(r));
    return true;
  }
  if (w.d * (r.CL - cur_.CL) <= 0.0) {
    // No gain toward the target: an extreme of lift lies between cur_ and here. Below
    // kLowReynolds a loss off the trend (coupled/branch_check.h) is a solution on another
    // branch, held as a step that failed: on the S1020 at Re 2e4 the step from 9.53 deg
    // (CL 0.767) to 10.03 converged at CL 0.525, where the angle polar's chain has 0.773
    // and goes on to 0.825 at 13.5 deg.
    if (!located) {
      w.limited = true;
      w.limit = r.alpha;
    }
    if (w.re >= kLowReynolds ||
        !stepsOffTrend(r.CL - cur_.CL, r.alpha - cur_.alpha, secant(), std::nullopt, kOffTrendLift))
      w.extremeSeen = true;
    return false;
  }
  if (located) {  // more lift past the extreme: the walk goes on from here
    w.limited = false;
    w.extremeSeen = false;
    w.lookedBack = false;
    w.confirm = 0;
  }
  if (w.d * (r.CL - w.T) < 0.0) {
    accept(r);
    last_ = std::move(r);
    if (w.kept == -1) w.farWeight *= 0.5;
    w.kept = -1;
    w.curWeight = 1.0;
  } else {
    w.far = Sample{r.alpha, r.CL};
    w.farPoint = std::move(r);
    if (w.kept == 1) w.curWeight *= 0.5;
    w.kept = 1;
    w.farWeight = 1.0;
  }
  return false;
}

PointResult OperatingWalker::probe(double alpha, double re, bool halves) {
  const double from = stateAlpha_;
  PointResult r = solve(alpha, re, true);
  if (converged(r)) return r;
  PointResult half;
  if (halves) {
    half = solve(0.5 * (stateAlpha_ + alpha), re, true);
    if (converged(half)) {
      r = solve(alpha, re, true);
      if (converged(r)) return r;
    }
  }
  r = solve(alpha, re, false);
  if (converged(r)) return r;
  if (converged(half)) return half;
  return heldIfFailed(alpha, re, from, std::move(r));
}

PointResult OperatingWalker::heldIfFailed(double alpha, double re, std::optional<double> from,
                                          PointResult r) {
  return retriedWithWakeShapeHeld(
      solver_, [&](double a, bool warm) { return solve(a, re, warm); }, alpha, re, from,
      std::move(r));
}

void OperatingWalker::settle(double re) {
  PointResult r = solve(cur_.alpha, re, true);
  if (!converged(r) || std::abs(r.CL - cur_.CL) > kSettleLift) r = solve(cur_.alpha, re, false);
  if (!converged(r)) return;
  cur_ = {r.alpha, r.CL};
  last_ = std::move(r);
}

void OperatingWalker::holdLoading(double alpha, double& re, OperatingResult& result) {
  if (!law_.fixedLoading) return;
  double previousRe = 0.0, previousGap = 0.0;
  for (int k = 0; k < kMaxLoadingIterations; ++k) {
    const double wanted = reynoldsOf(law_, result.point.CL);
    const double gap = re - wanted;
    if (std::abs(gap) <= 0.5 * kLoadingTolerance * wanted) return;
    double next = wanted;  // fixed point, then secant steps
    if (k > 0 && gap != previousGap) {
      next = re - gap * (re - previousRe) / (gap - previousGap);
      next = std::clamp(next, 0.5 * std::min(re, wanted), 2.0 * std::max(re, wanted));
    }
    next = std::min(next, kMaxLoadingFactor * law_.value);
    previousRe = re;
    previousGap = gap;
    PointResult r = solve(alpha, next, true);
    // A large change of the Reynolds number (a lift near zero, at the cap, next to one
    // that is not) may not converge warm: from scratch, then in steps halved in log Re.
    if (!converged(r)) r = solve(alpha, next, false);
    for (int h = 0; h < kLoadingHalvings && !converged(r); ++h) {
      next = std::sqrt(re * next);
      r = solve(alpha, next, true);
    }
    if (!converged(r)) {
      result.status = OperatingStatus::kNotConverged;
      result.point = std::move(r);
      return;
    }
    re = next;
    accept(r);
    last_ = r;
    result.point = std::move(r);
  }
  result.status = OperatingStatus::kNotConverged;
}

}  // namespace coupled
