#pragma once
// Warnings on a point whose numbers are physically implausible. The numbers stay the
// method's; the warnings only say which of them a reader should not trust. Points
// without values have none.

#include <string>
#include <vector>

#include "polar/polar_sweep.h"

namespace polar {

// Below this difference the two lifts agree whatever their signs: near the zero-lift
// angle both are a few hundredths, and on every completed point of NACA 0012, 2412,
// 4415, Clark Y, E387 and S1223 at Re 2e5..3e6, -8..16 deg they differ by at most 0.03
// (CLGAMMA from the circulation, CLP from the panel pressures).
constexpr double kLiftAgreement = 0.1;
// Above this fraction of the larger lift the two lifts are far apart: completed points
// agree within 3 % once |CL| > 0.4; a quarter is eight times that. Points that ended at
// the first pass with separation on the forward part of a surface (S1223 below -4 deg
// at Re 3e5, stalled sections) exceed it.
constexpr double kLiftSpread = 0.25;
// Stagnation at or aft of this x/c [% chord] is at the trailing edge: on a lifting
// section it lies on the forward part (below 30 % even at 30 deg on the sections above);
// 95 % is where the method already treats separation as trailing-edge flow.
constexpr float kTrailingEdgeStagnation = 95.0f;

// The short reasons, in this order. The classic method: "lifts of opposite sign" (CLGAMMA
// and CLP), "lifts far apart", "stagnation at the trailing edge" (XSTAG), "drag not
// positive" (CDSY). The coupled method (one lift, from the pressures; a supersonic point
// has no values): "drag not positive" (CD), then from the sweep's check of the branch
// (coupled/sweep.h) either "another branch: CL 1.262 from above" (the other solution's
// lift and where it was reached from: "from above", "from below", "from a cold start"),
// or, when the point is off the trend of its run and solving it again found no other
// solution, "off the trend: CL 1.090 expected", or, for a step in CL of more than
// coupled::kOffTrendLift per degree from the point before it in its run that is not off
// the trend (the slopes around it account for it), "lift step -0.272 from -5.2 deg" (the
// step and the angle of that point). Empty when the point is plausible or has no values.
// A fixed-loading point at the cap of its Reynolds number (lift near zero or negative,
// coupled::reynoldsOf) warns "Re held at 100 x Re*sqrt(CL)".
// A target lift beyond the section's extreme of lift (status kBeyondClmax, the coupled
// method) has the one warning of its `failure`: the extreme reached, as a number with
// its angle (coupled::extremeLiftWarning).
std::vector<std::string> pointWarnings(const PolarPoint& point);

}  // namespace polar
