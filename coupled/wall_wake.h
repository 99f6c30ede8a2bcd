#pragma once
// A turbulent profile family: the law of the wall and the wake (Coles, J. Fluid Mech. 1,
// 1956), the inner law in Musker's explicit form (AIAA J. 17(6), 1979, for kappa 0.41 and
// s 0.001093: through the viscous sublayer to the log law u+ = ln(y+)/0.4112 + 5.01, the
// form's own kappa = ln(10)/5.6),
//   u+(y+) = u+_Musker(y+) + (Pi / kappa) 2 sin^2(pi y / (2 delta)),   0 <= y <= delta,
// with u+ = u / u_tau, y+ = y u_tau / nu and delta+ = delta u_tau / nu. A profile is set by
// delta+ and Coles's wake parameter Pi; its integral quantities (the thicknesses in wall
// units, by quadrature) give Re_theta, H, H* and Cf, the data the turbulent closures
// H*(H, Re_theta) and Cf(H, Re_theta) of the integral boundary layer are fits of (Drela 1989
// fitted Swafford's 1983 family of the same kind).

#include <optional>

namespace coupled {

// Von Karman constant of the explicit inner law (its log term 5.6 log10 y+), also the wake's.
constexpr double kWallWakeKappa = 0.4111759;

// One profile of the family and its integral quantities.
struct WallWakeProfile {
  double deltaPlus = 0.0;  // delta u_tau / nu
  double wake = 0.0;       // Coles's wake parameter Pi
  double uePlus = 0.0;     // Ue / u_tau = u+(delta+)
  double Ret = 0.0;        // Re_theta = Ue theta / nu
  double H = 0.0;          // delta* / theta
  double Hs = 0.0;         // H* = theta* / theta (kinetic-energy thickness over theta)
  double Cf = 0.0;         // wall shear on the edge dynamic pressure, 2 / Ue+^2
};

// Musker's inner law u+(y+): 0 at the wall, slope 1 there, ln(y+)/kWallWakeKappa + 5.01 far
// out.
double muskerVelocity(double yPlus);

// The profile of given delta+ (> 1) and wake parameter Pi (>= -0.5: below it the profile
// is no longer monotonic near the edge).
WallWakeProfile wallWakeProfile(double deltaPlus, double wake);

// The profile of the family with the given H and Re_theta (delta+ and Pi found by nested
// bisection); empty where the family has none: H below that of Pi = -0.5, or delta+ out of
// 10..1e7.
std::optional<WallWakeProfile> wallWakeAt(double H, double Ret);

// The wake parameter of a zero-pressure-gradient layer at Re_theta: Coles's (1962) low-
// Reynolds-number measurements as Cebeci & Smith (Analysis of Turbulent Boundary Layers,
// 1974) fitted them, Pi = 0.55 (1 - exp(-0.243 z^0.5 - 0.298 z)), z = Re_theta/425 - 1,
// 0 below Re_theta 425; 0.55 at large Re_theta.
double flatPlateWake(double Ret);

// The flat-plate profile at Re_theta: the family's member with Pi = flatPlateWake(Re_theta).
std::optional<WallWakeProfile> flatPlateProfile(double Ret);

}  // namespace coupled
