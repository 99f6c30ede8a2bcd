#pragma once
// Sweep of the coupled method over Reynolds numbers and angles of attack.
//
// For each Reynolds number the angles are sorted and split at the angle nearest 0 deg
// (the first such angle of the request when two are equally near): one chain runs from it
// upward, the other from the next lower angle downward. The first point of each chain
// starts cold (a march on the inviscid speeds); each further point starts from the state
// of the chain's last converged point. A point that does not converge warm is tried again
// in two half steps from that point's angle, then cold; while nothing has converged in a
// chain yet, a failed point is approached from the first of 0, 1, ... 5 deg toward it (for
// a point within 1 deg of 0: 1 deg on either side) that converges cold, in steps of at
// most 1 deg (a step that fails in two halves, and then passed over). When a converged
// point comes after failed ones (the chain's first, or one past a point missed on the
// way), they are tried again from it, warm, going back one by one (a step that fails in
// two halves), and the point is solved again before the chain goes on.
//
// A request whose angles turn (0:16:1,16:0:-1) is cut into monotonic runs in its own
// order: a run goes on while the angles keep the direction of its first step (an angle
// equal to the one before stays in its run); the next run starts at the first angle that
// goes the other way. The first run is solved as above (sorted, two chains from its angle
// nearest 0 deg), so it gives the values a monotonic request of its angles gives, bit for
// bit; a monotonic request is a single run. The later runs are one chain in the request's
// order that goes on from the solver's state after the first run's last angle: the end of
// the chain up or down, which then simply goes on; or, for a first run that comes down to
// its angle nearest 0 deg from above, the first point of the chain up, which the later
// chain solves again (without storing it) to reach that state. A point of a later run
// does not go back over failed points before its run: they were approached from the
// other side, and a hysteresis (a bubble that bursts on the way up and reattaches further
// down) so stays in the results.
//
// When every chain of a Reynolds number has ended, the points are checked for branches
// off the trend of their run (kOffTrendLift, kOffTrendMoment; the first run read as its
// sorted angles, each chain in its direction, the later runs in their order): a point
// off the trend is solved again from the other side and from scratch, the solution
// nearest the trend is kept, and its BranchCheck says what was found. The check runs on
// one thread, point after point in a fixed order.
//
// The chains depend on the request alone and run independently on the threads, so the
// results are the same, byte for byte, whatever the number of threads.

#include <span>
#include <vector>

#include "coupled/viscous_solver.h"
#include "sections/coordinate_file.h"

namespace coupled {

// Where a solution of a point was reached from.
enum class BranchStart {
  kBelow,  // warm from the converged point at the next lower angle of its run
  kAbove,  // warm from the next higher one
  kCold,   // from scratch at the point's own angle
};

// A converged point off the trend of the points before it in its run (see runSweep).
struct BranchCheck {
  bool offTrend = false;    // the result is off the trend (after solving it again)
  double expectedCL = 0.0;  // the trend's lift at its angle, when checked
  bool otherFound = false;  // another solution was found; the result is the nearer one
  double otherCL = 0.0;     // the other solution's lift
  BranchStart otherStart = BranchStart::kCold;  // where it was reached from
  // A step in CL of more than kOffTrendLift per degree from the converged point before it
  // in its run that the slopes around it account for (the point is not solved again),
  // or that remains after it was: the step (CL less that point's) and that point's angle
  // [deg]. steepStep 0: none.
  double steepStep = 0.0;
  double steepFrom = 0.0;
};

// A step off the trend (see runSweep): a jump in CL from the converged point before it of
// more than this per degree between them (at least one), and by that much more than the
// slopes before and after it account for. Where the lift slope itself is steep (0.2 per
// degree on the NACA 0009 at Re 2e5 near 0 deg, which the peer gives too) the jump is
// accounted for. On the shared airfoils and NACA 0009, 2412, 4415, 6412, 23012, 0021, 4418
// at Re 2e5, 1e6, 3e6 (-4..16 deg), 1e5..6e5 (up to 20 deg) the largest step not flagged
// is 0.174 (NACA 23012 at Re 1e5, its stall from 17 to 18 deg, the drag doubling: real);
// the E387's branch past its stall is 0.29 off at Re 3e5 (CL 1.372 at 14 deg, 1.676 at
// 15) and 0.23 at Re 4e5. 0.15 would also take the E387's 0.17 at Re 6e5, and that stall.
constexpr double kOffTrendLift = 0.2;
// The same in CM: on that set the largest step not flagged is 0.037 (E387 at Re 4e5,
// -7 deg, its stall on the lower surface).
constexpr double kOffTrendMoment = 0.05;
// Two converged solutions of one point are different branches when their lifts differ by
// more than this; starts from different sides that reach the same branch agree to 1e-3.
constexpr double kSameBranchLift = 0.01;

// Throws common::RunError, as runSweep does, for the options, Reynolds numbers or angles
// runSweep refuses (see below); solves nothing.
void checkSweepRequest(const CoupledOptions& options, const std::vector<double>& reynolds,
                       const std::vector<double>& alphas);

// Results in the request's order: index r * alphas.size() + a for reynolds[r], alphas[a]
// [deg]. threads: at least 1 (0 is taken as 1). Throws common::RunError for a contour the
// repanelling refuses, a Mach number outside [0, kMaxMach), an Ncrit that is not positive,
// forced transition outside [0, 100] % chord, a Reynolds number that is not positive or
// an angle that is not finite. No result holds a NaN or infinity.
std::vector<PointResult> runSweep(std::span<const double> x, std::span<const double> y,
                                  const CoupledOptions& options,
                                  const std::vector<double>& reynolds,
                                  const std::vector<double>& alphas, unsigned threads);

// The same for the program's coordinate file [% chord].
std::vector<PointResult> runSweep(const sections::CoordinateFile& file,
                                  const CoupledOptions& options,
                                  const std::vector<double>& reynolds,
                                  const std::vector<double>& alphas, unsigned threads);

// The same for a contour already repanelled.
// `checks`, when given, receives the check of every point in the same order.
std::vector<PointResult> runSweep(const AirfoilGeometry& geometry, const CoupledOptions& options,
                                  const std::vector<double>& reynolds,
                                  const std::vector<double>& alphas, unsigned threads,
                                  std::vector<BranchCheck>* checks = nullptr);

}  // namespace coupled
