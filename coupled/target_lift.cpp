#include "coupled/target_lift.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "common/run_error.h"
#include "coupled/sweep.h"

namespace coupled {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;  // [rad]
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

// A converged point of a walk.
struct Sample {
  double alpha = 0.0;  // [deg]
  double CL = 0.0;
};

bool converged(const PointResult& r) {
  return r.status == PointStatus::kConverged && std::isfinite(r.CL) && std::isfinite(r.CD);
}

// Checks the options as runSweep does (its rules and messages, no point solved).
void checkRequest(const AirfoilGeometry& geometry, const CoupledOptions& options, double value) {
  runSweep(geometry, options, {value}, {}, 1);
}

// One chain of operating points on one solver: the state of the last converged point is
// the solver's own (its warm start); `cur_` is that point.
class Walker {
 public:
  Walker(const AirfoilGeometry& geometry, const CoupledOptions& options, const ReynoldsLaw& law)
      : solver_(geometry, options), law_(law) {
    const PanelSolver panels(geometry);
    zeroDeg_ = panels.solve(0.0).CLcirculation;
    slope_ = panels.solve(kDegree).CLcirculation - zeroDeg_;
  }

  OperatingResult target(double T) {
    OperatingResult result;
    result.target = T;
    solves_ = 0;
    double re = reynoldsOf(law_, T);
    for (int round = 0; round < 3; ++round) {
      walkTo(T, re, result);
      if (result.status != OperatingStatus::kReached || !law_.fixedLoading) break;
      holdLoading(result.point.alpha, re, result);
      if (result.status != OperatingStatus::kReached) break;
      if (std::abs(result.point.CL - T) <= kLiftTolerance) break;
      re = result.point.re;  // the loading moved the lift off the target: once more
    }
    result.solves = solves_;
    return result;
  }

  OperatingResult angle(double alpha) {
    OperatingResult result;
    result.target = alpha;
    solves_ = 0;
    // The lift expected: the last point's moved by the inviscid slope (or the inviscid
    // lift itself), so that the first Reynolds number is near the point's own.
    double re = reynoldsOf(
        law_, have_ ? cur_.CL + slope_ * (alpha - cur_.alpha) : zeroDeg_ + slope_ * alpha);
    PointResult r = solve(alpha, re, have_);
    if (!converged(r) && have_) r = solve(alpha, re, false);
    if (!converged(r)) r = approach(alpha, re);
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

 private:
  PointResult solve(double alpha, double re, bool warm) {
    ++solves_;
    PointResult r = solver_.solve(alpha * kDegree, re, warm);
    if (converged(r)) stateAlpha_ = alpha;
    return r;
  }

  void accept(const PointResult& r) {
    if (have_) {
      prev_ = cur_;
      havePrev_ = true;
    }
    cur_ = {r.alpha, r.CL};
    stateRe_ = r.re;
    have_ = true;
  }

  // A point from scratch at `alpha` [deg] when the solution there does not start: the
  // first of 0, 1, -1, 2, -2 deg that converges, then warm steps of at most kMaxLiftStep.
  PointResult approach(double alpha, double re) {
    for (const double start : {0.0, 1.0, -1.0, 2.0, -2.0}) {
      if (start == alpha) continue;
      PointResult s = solve(start, re, false);
      if (!converged(s)) continue;
      const int steps = static_cast<int>(std::ceil(std::abs(alpha - start) / kMaxLiftStep));
      PointResult r;
      for (int k = 1; k <= steps; ++k) {
        r = solve(k == steps ? alpha : start + (alpha - start) * k / steps, re, true);
        if (!converged(r)) break;
      }
      if (converged(r)) return r;
    }
    return {};
  }

  // A converged point to walk from toward target T at `re`: the last one, solved again
  // when it ran at another Reynolds number (a fixed loading), or one from scratch.
  bool startFor(double T, double re) {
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
    if (!converged(r)) r = approach(estimate, re);
    if (!converged(r)) return false;
    have_ = false;
    havePrev_ = false;
    accept(r);
    last_ = std::move(r);
    return true;
  }

  // fromFar: the walk back from past a jump of the lift across the target (see below).
  void walkTo(double T, double re, OperatingResult& result, bool fromFar = false) {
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
    const double d = T > cur_.CL ? 1.0 : -1.0;  // walk up (+1) or down (-1) in angle
    std::optional<Sample> far;                  // converged past the target
    PointResult farPoint;                       // its solution
    double farWeight = 1.0, curWeight = 1.0;    // Illinois weights of the bracket's ends
    int kept = 0;                               // +1 cur kept twice, -1 far kept twice
    bool limited = false;  // no step beyond `limit` [deg]: an extreme or a failure lies there
    double limit = 0.0;
    bool extremeSeen = false;
    bool lookedBack = false;  // the located extreme was searched behind too
    // dCL/dalpha of the last two converged points [1/deg], when there are two.
    const auto secant = [&]() -> std::optional<double> {
      if (!havePrev_ || cur_.alpha == prev_.alpha) return std::nullopt;
      const double s = (cur_.CL - prev_.CL) / (cur_.alpha - prev_.alpha);
      return std::isfinite(s) ? std::optional(s) : std::nullopt;
    };
    auto finish = [&](OperatingStatus status) {
      result.status = status;
      result.point = last_;
      result.haveExtreme = true;
      result.extremeCL = cur_.CL;
      result.extremeAlpha = cur_.alpha;
    };
    auto reached = [&](PointResult r) {
      accept(r);
      last_ = r;
      result.status = OperatingStatus::kReached;
      result.point = std::move(r);
    };
    const int probes = static_cast<int>(std::lround(kConfirmSpan / kConfirmStep));
    int confirm = 0;  // confirmation probes made past the extreme located last
    while (solves_ < kMaxTargetSolves) {
      double next = 0.0;
      if (far) {
        if (std::abs(far->alpha - cur_.alpha) < kMinBracket) {
          // The lift jumps across the target (transition moving to the next node): the
          // nearer end, if it is within kLiftJumpTolerance.
          const bool farNearer = std::abs(far->CL - T) < std::abs(cur_.CL - T);
          if (std::min(std::abs(far->CL - T), std::abs(cur_.CL - T)) <= kLiftJumpTolerance) {
            if (farNearer) {
              reached(farPoint);
            } else {
              result.status = OperatingStatus::kReached;
              result.point = last_;
            }
            return;
          }
          // A larger jump: the lift has two values there (transition one node apart on
          // either side). Once, from just past the jump, back toward the target on the
          // other branch (a walk the other way keeps that branch a little further).
          if (!fromFar) {
            PointResult r = solve(far->alpha + d * kMinLiftStep, re, true);
            if (converged(r) && d * (r.CL - T) > 0.0) {
              have_ = false;
              accept(r);
              last_ = std::move(r);
              walkTo(T, re, result, true);
              return;
            }
          }
          finish(OperatingStatus::kNotConverged);
          return;
        }
        const double gc = curWeight * (cur_.CL - T);
        const double gf = farWeight * (far->CL - T);
        next = cur_.alpha + (far->alpha - cur_.alpha) * gc / (gc - gf);
      } else {
        // Secant steps; once the lift curve bends over (below half the thin-airfoil
        // slope), steps of the angle polar's spacing, so that a stall is met as it is.
        const std::optional<double> s = secant();
        const bool rounded = s && *s < 0.5 * kThinAirfoilSlope;
        const double slope = s && *s > 0.0 ? *s : kThinAirfoilSlope;
        const double step =
            std::min(rounded ? kRoundedStep : kMaxLiftStep, std::abs(T - cur_.CL) / slope);
        next = cur_.alpha + d * step;
      }
      // (A point's angle comes back from radians: equal to the angle asked for only to
      // within rounding.)
      if (limited && d * (next - limit) >= -kSameAngle) next = 0.5 * (cur_.alpha + limit);
      const bool located = limited && std::abs(limit - cur_.alpha) < kMinLiftStep;
      if (located && extremeSeen && !far && !lookedBack) {
        // The extreme is located from below; a jump onto another branch may have put
        // cur_ on the far side of that branch's own extreme: look behind, in doubling
        // steps, while the lift grows (no further back than the point before cur_).
        lookedBack = true;
        const double floor = havePrev_ ? prev_.alpha : cur_.alpha - d * kMaxLiftStep;
        const double before = cur_.alpha;
        bool moved = false;
        for (double h = kMinLiftStep; solves_ < kMaxTargetSolves; h *= 2.0) {
          const double back = cur_.alpha - d * h;
          if (d * (back - floor) <= 0.0) break;
          PointResult r = solve(back, re, true);
          if (!converged(r) || d * (r.CL - cur_.CL) <= 0.0) break;
          if (std::abs(r.CL - T) <= kLiftTolerance) {
            reached(std::move(r));
            return;
          }
          if (d * (r.CL - T) > 0.0) {
            far = Sample{r.alpha, r.CL};
            farPoint = std::move(r);
            break;
          }
          accept(r);
          last_ = std::move(r);
          moved = true;
        }
        if (moved || far) {
          limit = before;
          continue;
        }
      }
      if (located) {
        // Past a located extreme of lift (or a point that would not converge) the angle
        // polar may go on to more lift: a laminar bubble that bursts and reattaches, a
        // transition that jumps, a point it passes over. Probes at kConfirmStep steps up
        // to kConfirmSpan beyond cur_; the walk goes on from the first with more lift.
        // A point past the target (far) proves that the branch reaches it: not beyond.
        if (far || confirm == probes) {
          finish(extremeSeen && !far ? OperatingStatus::kBeyondLimit
                                     : OperatingStatus::kNotConverged);
          settle(re);
          return;
        }
        next = cur_.alpha + d * (++confirm) * kConfirmStep;
      }
      PointResult r = probe(next, re, true);
      if (!converged(r)) {
        if (!located) {
          limited = true;
          limit = next;
        }
        continue;
      }
      if (std::abs(r.CL - T) <= kLiftTolerance) {
        reached(std::move(r));
        return;
      }
      if (d * (r.CL - cur_.CL) <= 0.0) {
        // No gain toward the target: an extreme of lift lies between cur_ and here.
        if (!located) {
          limited = true;
          limit = r.alpha;
        }
        extremeSeen = true;
        continue;
      }
      if (located) {  // more lift past the extreme: the walk goes on from here
        limited = false;
        extremeSeen = false;
        lookedBack = false;
        confirm = 0;
      }
      if (d * (r.CL - T) < 0.0) {
        accept(r);
        last_ = std::move(r);
        if (kept == -1) farWeight *= 0.5;
        kept = -1;
        curWeight = 1.0;
      } else {
        far = Sample{r.alpha, r.CL};
        farPoint = std::move(r);
        if (kept == 1) curWeight *= 0.5;
        kept = 1;
        farWeight = 1.0;
      }
    }
    finish(OperatingStatus::kNotConverged);
    settle(re);
  }

  // A point of a walk: warm; then, as the angle polar does (coupled/sweep.h), in two half
  // steps from the last converged solution; then from scratch. When only the half step
  // converges, that point (a converged point of the walk all the same).
  PointResult probe(double alpha, double re, bool halves) {
    PointResult r = solve(alpha, re, true);
    if (converged(r)) return r;
    if (!halves) {
      r = solve(alpha, re, false);
      return r;
    }
    PointResult half = solve(0.5 * (stateAlpha_ + alpha), re, true);
    if (converged(half)) {
      r = solve(alpha, re, true);
      if (converged(r)) return r;
    }
    r = solve(alpha, re, false);
    return converged(r) || !converged(half) ? r : half;
  }

  // The solver's warm state back at cur_ after probes beyond it (warm, then from scratch
  // when the warm solution lands on another branch).
  void settle(double re) {
    PointResult r = solve(cur_.alpha, re, true);
    if (!converged(r) || std::abs(r.CL - cur_.CL) > kSettleLift) r = solve(cur_.alpha, re, false);
    if (!converged(r)) return;
    cur_ = {r.alpha, r.CL};
    last_ = std::move(r);
  }

  // Solves the point at `alpha` [deg] again until Re sqrt(CL) = value (fixed loading;
  // nothing to do otherwise), `re` the Reynolds number of result.point on entry and exit.
  void holdLoading(double alpha, double& re, OperatingResult& result) {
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

  ViscousSolver solver_;
  ReynoldsLaw law_;
  double zeroDeg_ = 0.0;  // inviscid CL at 0 deg
  double slope_ = 0.0;    // inviscid dCL/dalpha [1/deg]
  bool have_ = false;     // solver_ holds a converged state, at cur_
  Sample cur_;
  Sample prev_;  // the converged point before cur_ (for the secant slope)
  bool havePrev_ = false;
  PointResult last_;         // the solution at cur_
  double stateRe_ = 0.0;     // Reynolds number cur_ ran at
  double stateAlpha_ = 0.0;  // [deg] of the last solution that converged (the warm state)
  int solves_ = 0;
};

}  // namespace

double reynoldsOf(const ReynoldsLaw& law, double CL) {
  if (!law.fixedLoading) return law.value;
  const double lift = std::isfinite(CL) ? std::max(CL, kMinLoadingLift) : kMinLoadingLift;
  return std::min(law.value / std::sqrt(lift), kMaxLoadingFactor * law.value);
}

std::string extremeLiftWarning(const OperatingResult& result) {
  if (!result.haveExtreme || result.status == OperatingStatus::kReached) return {};
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s lift reached %.4f at %.3f deg",
                result.target >= result.extremeCL ? "highest" : "lowest", result.extremeCL,
                result.extremeAlpha);
  return buffer;
}

std::vector<OperatingResult> runTargetLift(const AirfoilGeometry& geometry,
                                           const CoupledOptions& options, const ReynoldsLaw& law,
                                           const std::vector<double>& targets) {
  checkRequest(geometry, options, law.value);
  for (double T : targets)
    if (!std::isfinite(T)) throw common::RunError("coupled: target lifts must be finite");
  Walker walker(geometry, options, law);
  std::vector<OperatingResult> results;
  for (double T : targets) results.push_back(walker.target(T));
  return results;
}

std::vector<OperatingResult> runFixedLoading(const AirfoilGeometry& geometry,
                                             const CoupledOptions& options, double value,
                                             const std::vector<double>& alphas) {
  checkRequest(geometry, options, value);
  runSweep(geometry, options, {}, alphas, 1);  // the angles' checks, nothing solved
  std::vector<OperatingResult> results(alphas.size());
  if (alphas.empty()) return results;
  // The chains of coupled/sweep.h: from the angle nearest 0 deg (the first such of the
  // request) up, then from the next lower angle down.
  std::vector<std::size_t> order(alphas.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return alphas[a] < alphas[b]; });
  std::size_t start = 0;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const double dist = std::abs(alphas[order[i]]);
    const double best = std::abs(alphas[order[start]]);
    if (dist < best || (dist == best && order[i] < order[start])) start = i;
  }
  const ReynoldsLaw law{value, true};
  Walker up(geometry, options, law);
  for (std::size_t i = start; i < order.size(); ++i) results[order[i]] = up.angle(alphas[order[i]]);
  Walker down(geometry, options, law);
  for (std::size_t i = start; i-- > 0;) results[order[i]] = down.angle(alphas[order[i]]);
  return results;
}

}  // namespace coupled
