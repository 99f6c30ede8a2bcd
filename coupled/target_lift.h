#pragma once
// Operating points of the coupled method other than an angle at a Reynolds number: the
// angle that gives a lift asked for (target lift), and the fixed-loading polar, in which
// Re sqrt(CL) is held (a wing of one loading flown over its speed range: the Reynolds
// number grows as the lift falls). Both are outer iterations on converged solutions of one
// ViscousSolver, every solution warm-started from the last converged state, so a list of
// targets is a chain as a list of angles is (coupled/sweep.h).
//
// Target lift. The first target starts with a solution from scratch at the angle the
// inviscid panel solution gives for it (held within kStartSpread of its zero-lift angle:
// a start past the stall would put the chain on the stalled branch); when that solution
// fails, the walk starts from the first start of a chain's seed that converges
// (coupled/seed.h: other angles from scratch, and below kLowReynolds larger Reynolds
// numbers walked down) and goes on from there. From the last
// converged point (the previous target's) the angle walks toward the target, up for a
// larger lift and down for a smaller one, in secant steps on dCL/dalpha of the last two
// converged points, at most kMaxLiftStep each (0.5 deg once that slope is below half the
// thin-airfoil one), every step warm-started from the last converged solution: the walk
// is the angle polar's chain (from below, for a target above), so the angle found is the
// first crossing on the branch the angle polar follows. A step that does not converge
// warm is tried in two half steps and then from scratch, as the angle polar does. Once a
// step passes the target, regula falsi (the Illinois variant; Dowell & Jarratt, BIT 11,
// 1971) inside that bracket ends it; where the lift jumps across the target (transition
// moving from one node to the next, the lift two-valued there) the nearer end is taken
// when within kLiftJumpTolerance, or else the target is approached once from past the
// jump, on the other branch.
// A step whose lift does not grow toward the target has passed an extreme of lift (CLmax
// walking up, CLmin walking down), and so has a step that fails: the steps then halve
// between the best point and that angle until they are below kMinLiftStep, the angles
// just behind the best point are searched too (a jump onto another branch can land past
// that branch's own extreme), and probes up to kConfirmSpan further in the angle polar's
// kConfirmStep spacing look for more lift (a bubble that bursts and reattaches, a point
// the angle polar passes over), from which the walk goes on. Only then is the target
// beyond the extreme (or, when no step found less lift, not converged). Below
// kLowReynolds a step that loses lift off the trend (coupled/branch_check.h) has landed on
// another branch: it counts as a step that failed, not as less lift.
//
// Fixed loading. The Reynolds number of a point of lift CL is value / sqrt(max(CL,
// kMinLoadingLift)), at most kMaxLoadingFactor x value (reynoldsOf); each point is solved
// again at fixed angle, the Reynolds number updated by the secant method on
// Re - reynoldsOf(CL(Re)), until Re sqrt(CL) = value within kLoadingTolerance (or the cap
// holds).

#include <string>
#include <vector>

#include "coupled/viscous_solver.h"

namespace coupled {

// A target is reached when the converged CL is this close to it; a plain angle run at
// the angle found then gives the same CL within a few 1e-5 (the Newton tolerance).
constexpr double kLiftTolerance = 1.0e-5;
// Largest change of angle between two solutions of a walk [deg]: steps of the size of
// the angle polar's (coupled/sweep.h) from which a stall is not stepped over.
constexpr double kMaxLiftStep = 1.0;
// The extreme of lift is located to this [deg] before a target is declared beyond it;
// CL changes by less than 1e-4 over it near the maximum.
constexpr double kMinLiftStep = 0.02;
// Steps of a walk once the lift curve bends (dCL/dalpha below half the thin-airfoil
// slope) [deg]: a stall is met in steps of the angle polar's size.
constexpr double kRoundedStep = 0.5;
// A located extreme is confirmed over kConfirmSpan beyond it in steps of kConfirmStep
// [deg], the angle polar's usual spacing.
constexpr double kConfirmStep = 0.25;
constexpr double kConfirmSpan = 2.0;
// A bracket of the target narrower than this [deg] holds a jump of the lift; its nearer
// end counts as reached within kLiftJumpTolerance of the target (the jumps seen are a
// few 1e-5 in CL, up to 6e-4).
constexpr double kMinBracket = 1.0e-6;
constexpr double kLiftJumpTolerance = 1.0e-4;
// Solutions a target may take (its start and the fixed-loading updates included), unless
// the caller bounds them tighter (runTargetLift's maxSolves).
constexpr int kMaxTargetSolves = 100;
// The start of the first target lies within this of the inviscid zero-lift angle [deg].
constexpr double kStartSpread = 6.0;

// Fixed loading: sqrt(max(CL, kMinLoadingLift)), and the Reynolds number at most
// kMaxLoadingFactor x the value (near zero or negative lift Re sqrt(CL) cannot be held).
constexpr double kMinLoadingLift = 1.0e-6;
constexpr double kMaxLoadingFactor = 100.0;
// |Re sqrt(CL) - value| <= kLoadingTolerance x value ends a point's Reynolds iteration.
constexpr double kLoadingTolerance = 1.0e-6;
// Solutions of one point's Reynolds iteration.
constexpr int kMaxLoadingIterations = 12;

// How the Reynolds number of a point is set.
struct ReynoldsLaw {
  double value = 0.0;         // Re, or for a fixed loading Re sqrt(CL)
  bool fixedLoading = false;  // Re sqrt(CL) held
};

// The Reynolds number of a point of lift CL under `law` (see above).
double reynoldsOf(const ReynoldsLaw& law, double CL);

// How an operating point ended.
enum class OperatingStatus {
  kReached,       // converged at the target lift (within kLiftTolerance) or at the angle, and
                  // for a fixed loading with Re sqrt(CL) = value (within kLoadingTolerance)
                  // or at the cap
  kBeyondLimit,   // the target lies beyond the section's extreme of lift (the maximum for a
                  // walk up, the minimum for a walk down): no point reached it
  kNotConverged,  // the walk or the Reynolds iteration stopped short: a solution failed
                  // even in halved steps, or kMaxTargetSolves were used up
  kFailed,        // no solution could be started
};

struct OperatingResult {
  double target = 0.0;  // the lift asked for (target lift), or the angle [deg]
  OperatingStatus status = OperatingStatus::kFailed;
  // The last solution: alpha [deg] and re are where it ran. Its values count only when
  // the status is kReached (status kConverged then).
  PointResult point;
  int solves = 0;  // coupled solutions this point took
  // The extreme of lift converged on the way (kBeyondLimit, kNotConverged): the highest
  // CL walking up, the lowest walking down, and its angle [deg].
  bool haveExtreme = false;
  double extremeCL = 0.0;
  double extremeAlpha = 0.0;
};

// "highest lift reached 1.4321 at 15.270 deg" (or "lowest"), for a result beyond the
// limit or stopped short with an extreme; empty otherwise.
std::string extremeLiftWarning(const OperatingResult& result);

// The targets in their order, one solver for all: each starts from the last converged
// state (the first from scratch, see above), each within maxSolves solutions (a target
// that needs more ends not-converged; the fuzz target bounds its time so). Throws
// common::RunError as runSweep does for options out of range, a law value that is not
// positive or a target that is not finite.
std::vector<OperatingResult> runTargetLift(const AirfoilGeometry& geometry,
                                           const CoupledOptions& options, const ReynoldsLaw& law,
                                           const std::vector<double>& targets,
                                           int maxSolves = kMaxTargetSolves);

// A fixed-loading polar over angles [deg], results in the request's order: the angles in
// the chains of coupled/sweep.h (up from the angle nearest 0, then down from the next
// lower), each point at the Reynolds number of its own lift.
std::vector<OperatingResult> runFixedLoading(const AirfoilGeometry& geometry,
                                             const CoupledOptions& options, double value,
                                             const std::vector<double>& alphas);

}  // namespace coupled
