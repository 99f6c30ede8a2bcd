#pragma once
// The results of one coupled point (Drela & Giles, AIAA J. 25(10), 1987): pressures and
// lift and moment by the pressure integral, the boundary-layer distributions of both
// surfaces and the wake, friction drag by the skin-friction integral, total drag by
// Squire & Young (ARC R&M 1838) at the wake's end, and the transition points.

#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "coupled/compressibility.h"
#include "coupled/geometry.h"
#include "coupled/stations.h"
#include "coupled/wake.h"

namespace coupled {

// Angles: a PointResult's alpha is in degrees, ViscousSolver::solve takes radians. One
// degree [rad]; alpha * kDegree may differ in the last bit from radiansOf(alpha), and each
// caller keeps the form its results were made with.
inline constexpr double kDegree = std::numbers::pi / 180.0;
inline double radiansOf(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}
inline double degreesOf(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

// Outcome of one point.
enum class PointStatus {
  kConverged,     // Newton changes fell below kNewtonTolerance
  kNotConverged,  // kMaxNewtonIterations used up, the iteration stalled (kStallIterations)
                  // or left the valid range; the
                  // last iterate and its residual are reported
  kSupersonic,    // local flow supersonic (Cp below Cp*): Karman-Tsien does not hold
  kFailed,        // no solution could be started (march or linear system broke down)
};

// Text of a status for reports.
const char* statusName(PointStatus status);

// Boundary-layer distribution along one surface (stagnation point to trailing edge) or the
// wake (trailing edge downstream).
struct LayerDistribution {
  std::vector<double> x;        // node abscissa [chord]
  std::vector<double> y;        // node ordinate [chord]
  std::vector<double> s;        // arc length from the stagnation point (wake: continued) [chord]
  std::vector<double> ue;       // edge speed [fraction of V_inf]
  std::vector<double> dstar;    // displacement thickness [chord]
  std::vector<double> theta;    // momentum thickness [chord]
  std::vector<double> H;        // shape parameter delta*/theta
  std::vector<double> cf;       // skin friction on the edge dynamic pressure (wake: 0)
  std::vector<double> nOrCtau;  // N where laminar, C_tau where turbulent
  std::vector<int> turbulent;   // 1 where turbulent or wake, 0 where laminar
};

struct PointResult {
  double alpha = 0.0;  // [deg]
  double re = 0.0;     // chord Reynolds number
  PointStatus status = PointStatus::kFailed;
  int iterations = 0;     // Newton iterations used
  double residual = 0.0;  // RMS Newton change of the last iteration (see kNewtonTolerance)
  double CL = 0.0;        // lift coefficient (pressure integral)
  double CD = 0.0;        // drag coefficient (Squire-Young at the wake's end)
  double CDf = 0.0;       // friction drag coefficient (skin-friction integral)
  double CDp = 0.0;       // pressure drag CD - CDf
  double CM = 0.0;        // moment coefficient about (0.25, 0), nose-up > 0
  double xtrUpper = 1.0;  // transition on the upper surface [x/c]; 1 when laminar to the TE
  double xtrLower = 1.0;  // same, lower surface
  // Hinge moment coefficient of a flap, per flap chord squared, trailing edge up > 0: set
  // by the caller that deflected the flap (polar), 0 without one.
  double CH = 0.0;
  LayerDistribution upper, lower, wake;
  std::vector<double> cpX;  // airfoil node abscissae 0..N [chord]
  std::vector<double> cp;   // pressure coefficient at the nodes
};

// What the results are taken from.
struct ResultInputs {
  const AirfoilGeometry& geometry;
  const Wake& wake;                          // the wake traced for the angle
  const std::optional<KarmanTsien>& kt;      // the compressibility correction, if any
  const Stations& st;                        // the final state, edge speeds up to date
  std::span<const double> transitionS;       // transition arc length of each interval [chord]
  double mach = 0.0;                         // free-stream Mach number
  ClosureSet closures = kDefaultClosureSet;  // closures of the turbulent layer
};

// The results of the state at angle alpha [rad] and Reynolds number re; status,
// iterations and residual are left to the caller.
PointResult collectResults(const ResultInputs& in, double alpha, double re);

// Squire-Young drag from the wake's last node: CD = 2 theta Ue^((H + 5) / 2).
double squireYoungDrag(double theta, double ue, double H);

// Replaces every non-finite number of `r` by 0 and marks the point failed, unless it is
// flagged supersonic: its numbers are not reported, and the flag is the reason it has none.
void sanitise(PointResult& r);

}  // namespace coupled
