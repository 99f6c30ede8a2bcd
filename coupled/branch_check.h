#pragma once
// The sweep's check of its points for branches off the trend of their run (see
// coupled/sweep.h): a point that steps away from the converged points before it is solved
// again from the other side and from scratch, and the solution nearest the trend is kept.

#include <cstddef>
#include <optional>
#include <vector>

#include "coupled/sweep.h"

namespace coupled {

// A sequence of angles along which the sweep checks the trend of its points: the points
// from `checkFrom` on are compared with the converged points before them in `alphas`.
struct Lane {
  std::vector<std::size_t> alphas;  // indices into the angles, in the direction solved
  std::size_t checkFrom = 0;
  bool ascending = true;  // the direction solved: each point comes from the one below it
};

// Whether a step of `step` [deg] from a converged point, over which a value (CL, CM)
// changes by `jump`, is off the trend: by more than threshold (kOffTrendLift,
// kOffTrendMoment) per degree, at least one, and by that much more than the slope before
// it and the slope after it [per deg] account for, each when known.
bool stepsOffTrend(double jump, double step, std::optional<double> slopeBefore,
                   std::optional<double> slopeAfter, double threshold);

// Checks the points of `lane` from lane.checkFrom on (results and checks of one Reynolds
// number re, in the request's order of alphas [deg]). A point is off the trend when it
// steps away from the converged point before it: by more than kOffTrendLift in CL (or
// kOffTrendMoment in CM) per degree, and by that much more than both the slope before
// (from the two converged points before it) and the slope after (to the converged point
// after it) account for. Its trend is the line from the point before it with the slope
// before (the slope after when there is none before). The points after it that go on
// within kOffTrendLift per degree from it are on the same branch and judged against the
// same line. Each point off the trend is solved again warm from the next converged point
// after it in the lane (reached from scratch) and from scratch at its own angle (each, when
// it fails, tried once more with the wake's shape held: coupled/wake_shape_retry.h); of the
// solutions that converge the one nearest the trend is kept, and a different one is named
// in its check. Points are taken in the lane's order, each against the points kept before
// it.
void checkLane(const AirfoilGeometry& geometry, const CoupledOptions& options, double re,
               const std::vector<double>& alphas, const Lane& lane, PointResult* results,
               BranchCheck* checks);

}  // namespace coupled
