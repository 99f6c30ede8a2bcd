#pragma once
// Discrete integral boundary-layer equations between two stations, and a station-by-station
// march for a given edge-speed distribution.
//
// Unknowns of a station: the third variable c (amplification exponent N when laminar,
// sqrt(C_tau) when turbulent or in the wake), the momentum thickness theta [chord] and the
// mass defect m = ue delta* [chord x V_inf]; ue [fraction of V_inf] is the edge speed.
// Equations of an interval (Drela & Giles 1987, Drela 1989; Fidkowski 2022 sec. III), each
// written as a difference of logarithms plus a trapezoidal source, x the arc length from the
// stagnation point [chord]:
//   momentum      d(ln theta)/dx + (2 + H - Me^2) d(ln ue)/dx = Cf / (2 theta)
//   energy        d(ln H*)/dx + (1 - H) d(ln ue)/dx = (2 CD / H* - Cf / 2) / theta
//   amplification dN/dx = rate(Hk, theta, Re_theta)                     (laminar)
//   shear lag     d(ln c)/dx = K_C (c_EQ - c)/(2 delta) + 4/(3 delta*) (Cf/2 - ((Hk-1)/(A Hk))^2)
//                              - d(ln ue)/dx                            (turbulent, wake)

#include <array>
#include <vector>

#include "coupled/closures.h"
#include "coupled/dual.h"

namespace coupled {

// Station variables (c, theta, m, ue) in that order.
constexpr int kStationVars = 4;

// Setup of one interval from station 1 (upstream) to station 2.
struct IntervalSetup {
  double x1 = 0.0;                           // arc length of station 1 from stagnation [chord]
  double x2 = 0.0;                           // same, station 2 (x2 > x1)
  Regime regime1 = Regime::kLaminar;         // closure set of station 1
  Regime regime2 = Regime::kLaminar;         // closure set of station 2; laminar -> turbulent marks
                                             // the interval holding transition
  double re = 1.0e6;                         // chord Reynolds number
  double mach = 0.0;                         // free-stream Mach number
  double ncrit = 9.0;                        // critical amplification exponent
  double forcedX = -1.0;                     // forced transition arc length [chord], < 0 for none
  ClosureSet closures = kDefaultClosureSet;  // closures of the turbulent layer
};

// Residuals of the interval's three equations (momentum, energy, third), from the variables
// (c, theta, m, ue) of station 1 and station 2. For a transition interval, *xTransition
// receives the transition arc length (found where N reaches ncrit, linear in x, or the forced
// position if earlier); the laminar part and the turbulent part are summed.
template <class T>
std::array<T, 3> intervalResidual(const IntervalSetup& setup, const std::array<T, 4>& s1,
                                  const std::array<T, 4>& s2, double* xTransition = nullptr);

// Residuals of the first station next to the stagnation point, at arc length x [chord]:
// the self-similar solution of the momentum and energy equations for ue = K x (Hiemenz
// flow; the closures give H about 2.2) and N = 0.
template <class T>
std::array<T, 3> stagnationResidual(double x, double re, double mach, const std::array<T, 4>& s);

// Residuals of the first wake station w from the two trailing-edge stations u and l:
// theta_w = theta_u + theta_l, M_w = M_u + M_l + gap ue_w (gap: the trailing-edge gap
// [chord]; the defects add so that no point source sits at the trailing edge), and C_tau
// weighted by theta. A laminar trailing-edge station
// contributes its transition C_tau, by the wake's closures (kWakeClosures).
template <class T>
std::array<T, 3> wakeJoinResidual(const std::array<T, 4>& u, Regime ru, const std::array<T, 4>& l,
                                  Regime rl, const std::array<T, 4>& w, double gap, double re,
                                  double mach);

// One station's state for the march and the results.
struct StationState {
  double c = 0.0;      // N (laminar) or sqrt(C_tau)
  double theta = 0.0;  // momentum thickness [chord]
  double dstar = 0.0;  // displacement thickness [chord]
  double ue = 0.0;     // edge speed [fraction of V_inf]
  Regime regime = Regime::kLaminar;
};

// Status of a march.
enum class MarchStatus {
  kOk,         // every station solved
  kNotSolved,  // a station's local Newton did not converge (the last iterate is kept)
};

// Input of a march along one surface (or a surface followed by nothing).
struct MarchInput {
  std::vector<double> x;   // arc lengths [chord], increasing, x[0] > 0
  std::vector<double> ue;  // inviscid edge speeds [fraction of V_inf], > 0
  double re = 1.0e6;
  double mach = 0.0;
  double ncrit = 9.0;
  double forcedX = -1.0;       // forced transition arc length [chord], < 0 for none
  bool inverseAllowed = true;  // prescribe Hk instead of ue where the direct solution separates
  ClosureSet closures = kDefaultClosureSet;  // closures of the turbulent layer
};

struct MarchResult {
  std::vector<StationState> stations;
  MarchStatus status = MarchStatus::kOk;
  int transitionInterval = -1;  // station index k: transition between k-1 and k; -1 if none
  double xTransition = -1.0;    // [chord]
};

// Marches from `first` (the state at x[0]) downstream. Each station is solved by Newton's
// method on the interval equations with ue given (direct mode); where the result exceeds the
// separation limit of Hk (laminar 3.8, turbulent 2.5) the station is solved with Hk
// prescribed and ue free (inverse mode, Drela & Giles 1987), so the march goes through
// separated regions; the returned ue then differs from the input there.
MarchResult marchBoundaryLayer(const MarchInput& input, const StationState& first);

// The first station next to a stagnation point at arc length x with edge speed ue: the
// similarity solution of stagnationResidual.
StationState stagnationState(double x, double ue, double re, double mach);

}  // namespace coupled
