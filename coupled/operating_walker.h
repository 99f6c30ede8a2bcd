#pragma once
// The outer iterations of target lift and fixed loading (coupled/target_lift.h): a chain
// of operating points on one ViscousSolver, each solution warm-started from the last
// converged state.

#include <optional>

#include "coupled/seed.h"
#include "coupled/target_lift.h"

namespace coupled {

// A converged point of a walk.
struct Sample {
  double alpha = 0.0;  // [deg]
  double CL = 0.0;
};

// One chain of operating points on one solver: the state of the last converged point is
// the solver's own (its warm start); `cur_` is that point.
class OperatingWalker {
 public:
  // Each target or angle within maxSolves solutions (kMaxTargetSolves unless bounded
  // tighter): the solutions asked beyond them fail without being run.
  OperatingWalker(const AirfoilGeometry& geometry, const CoupledOptions& options,
                  const ReynoldsLaw& law, int maxSolves = kMaxTargetSolves);
  OperatingWalker(const OperatingWalker&) = delete;  // seedSolve_ holds this
  OperatingWalker& operator=(const OperatingWalker&) = delete;

  // The angle of lift T (the Reynolds number of its law; a fixed loading's held too),
  // walked to from the last converged point (the first from scratch).
  OperatingResult target(double T);

  // The point at `alpha` [deg] of a fixed loading: warm from the last converged point,
  // then from scratch, then started (see `started`); its Reynolds number then held.
  OperatingResult angle(double alpha);

 private:
  // One solution at `alpha` [deg], counted in solves_; a converged one is the warm state.
  PointResult solve(double alpha, double re, bool warm);

  // The converged r is the new cur_ (and cur_, if any, prev_).
  void accept(const PointResult& r);

  // The point at `alpha` [deg], failed as r from scratch, started as a chain of the
  // angle polar starts one (coupled/seed.h): seeded at `re`; then, when that failed, with
  // the wake's shape held (coupled/wake_shape_retry.h); then, below kLowReynolds while
  // nothing of the walker has converged, seeded at larger Reynolds numbers and walked
  // down to `re`.
  PointResult started(double alpha, double re, PointResult r);

  // A start for a walk whose solution from scratch at `alpha` [deg] failed as r: the
  // first start of the chain's seed (coupled/seed.h) that converges at `re`, kept as it
  // is (the walk goes on from it toward its target); then the point with the wake's shape
  // held; then, below kLowReynolds, the seed's start walked down from a larger Reynolds
  // number.
  PointResult walkStart(double alpha, double re, PointResult r);

  // A converged point to walk from toward target T at `re`: the last one, solved again
  // when it ran at another Reynolds number (a fixed loading), or one from scratch at the
  // inviscid angle of T, or else walkStart's.
  bool startFor(double T, double re);

  // The state of one walk toward a target lift (see walkTo).
  struct Walk {
    double T = 0.0;                           // the target lift
    double re = 0.0;                          // the Reynolds number of the walk
    double d = 1.0;                           // walk up (+1) or down (-1) in angle
    std::optional<Sample> far;                // converged past the target
    PointResult farPoint;                     // its solution
    double farWeight = 1.0, curWeight = 1.0;  // Illinois weights of the bracket's ends
    int kept = 0;                             // +1 cur kept twice, -1 far kept twice
    bool limited = false;  // no step beyond `limit` [deg]: an extreme or a failure lies there
    double limit = 0.0;
    bool extremeSeen = false;
    bool lookedBack = false;  // the located extreme was searched behind too
    int confirm = 0;          // confirmation probes made past the extreme located last
  };

  // What is left of a step of a walk after a part of it.
  enum class StepEnd {
    kDone,      // the walk has ended, result set
    kNextStep,  // the step is over: the next one
    kGoOn,      // the step goes on
  };

  // dCL/dalpha of the last two converged points [1/deg], when there are two.
  std::optional<double> secant() const;

  // Ends a walk at cur_ without reaching its target, cur_ the extreme of lift found.
  void finish(OperatingResult& result, OperatingStatus status) const;

  // Ends a walk at r, which reached the target.
  void reached(OperatingResult& result, PointResult r);

  // Walks from a converged point toward target T at `re` and sets `result`.
  // fromFar: the walk back from past a jump of the lift across the target (see endAtJump).
  void walkTo(double T, double re, OperatingResult& result, bool fromFar = false);

  // The bracket of a walk has closed below kMinBracket: the lift jumps across the target
  // (transition moving to the next node). Ends the walk at the nearer end, if it is within
  // kLiftJumpTolerance. A larger jump: the lift has two values there (transition one node
  // apart on either side). Once (not fromFar), from just past the jump, back toward the
  // target on the other branch (a walk the other way keeps that branch a little further).
  void endAtJump(Walk& w, OperatingResult& result, bool fromFar);

  // The angle [deg] a walk steps to next: regula falsi inside the bracket when there is
  // one; otherwise secant steps, and once the lift curve bends over (below half the
  // thin-airfoil slope), steps of the angle polar's spacing, so that a stall is met as it is.
  double nextAngle(const Walk& w) const;

  // One step of a walk: to the next angle, held short of a limit, or, past a located
  // extreme, a look behind it and the confirmation probes. True when the walk has ended.
  bool walkStep(Walk& w, OperatingResult& result);

  // The extreme is located from below; a jump onto another branch may have put cur_ on
  // the far side of that branch's own extreme: look behind, in doubling steps, while the
  // lift grows (no further back than the point before cur_).
  StepEnd lookBehind(Walk& w, OperatingResult& result);

  // The probe of a step to `next` [deg] (`located`: past a located extreme) and what it
  // tells: a failure or no gain toward the target limits the walk; a point past the target
  // closes the bracket (far), one short of it is the walk's new cur_. True when the walk
  // has ended (the target reached).
  bool stepTo(Walk& w, double next, bool located, OperatingResult& result);

  // A point of a walk: warm; then, as the angle polar does (coupled/sweep.h), in two half
  // steps from the last converged solution; then from scratch; then, when none converged,
  // heldIfFailed. When only the half step converges, that point (a converged point of the
  // walk all the same).
  PointResult probe(double alpha, double re, bool halves);

  // r, a point at `alpha` [deg] that failed from every start, tried once more with the
  // wake's shape held (coupled/wake_shape_retry.h): warm from `from` [deg], the angle of
  // the warm state, or cold.
  PointResult heldIfFailed(double alpha, double re, std::optional<double> from, PointResult r);

  // The solver's warm state back at cur_ after probes beyond it (warm, then from scratch
  // when the warm solution lands on another branch).
  void settle(double re);

  // Solves the point at `alpha` [deg] again until Re sqrt(CL) = value (fixed loading;
  // nothing to do otherwise), `re` the Reynolds number of result.point on entry and exit.
  void holdLoading(double alpha, double& re, OperatingResult& result);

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
  int maxSolves_ = kMaxTargetSolves;
  const SeedSolve seedSolve_;  // solve(), for coupled/seed.h
};

}  // namespace coupled
