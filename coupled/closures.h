#pragma once
// Closure relations of the two-equation integral boundary layer, written once as templates
// on the scalar type (double, or Dual<K> for exact Jacobians).
//
// Sources: Drela & Giles, AIAA J. 25(10), 1987 (laminar Falkner-Skan correlations,
// amplification envelope); Drela, Springer LNE 54, 1989 (turbulent closures after Swafford,
// shear-lag equation after Green et al., wake); Fidkowski, AIAA J. 60, 2022 (restatement of
// all of them). Speeds are fractions of the free-stream speed, lengths chord fractions,
// Re the chord Reynolds number.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "coupled/dual.h"

namespace coupled {

// Which closure set a station uses.
enum class Regime {
  kLaminar,    // third variable: amplification exponent N
  kTurbulent,  // third variable: sqrt(C_tau), C_tau the maximum shear-stress coefficient
  kWake,       // turbulent closures, no wall: Cf = 0, two free shear layers
};

constexpr double kGamma = 1.4;        // ratio of specific heats of air
constexpr double kLagConstant = 5.6;  // K_C of the shear-lag equation (Drela 1989)
constexpr double kLagA = 6.7;         // equilibrium-locus constant A (Drela 1989, G-beta locus)
constexpr double kCtauEqConstant = 0.015;  // 1/(2 A^2 B) with B = 0.75 rounded (Drela 1989)
// Each half of a wake is a free shear layer: the dissipation of the pair is twice that of
// one layer with the centre-line slip velocity (Drela 1989, wake closure).
constexpr double kWakeDissipationFactor = 2.0;
constexpr double kMinHkLaminar = 1.02;  // floor of the kinematic shape parameter, laminar
// Floor of the turbulent wall layer's Hk. Below about 1.05 the shear-lag equation's
// equilibrium term ((Hk - 1)/(A Hk))^2 vanishes and C_tau grows without bound behind a
// leading-edge transition; H then sinks toward 1 over the whole surface, a state no
// measured turbulent layer shows (E387, Re 1e6, -3 deg: H 1.01 on the lower surface).
constexpr double kMinHkTurbulent = 1.05;
constexpr double kMinHkWake = 1.00005;      // floor, wake
constexpr double kMaxUsWall = 0.98;         // ceiling of the slip velocity, wall layers
constexpr double kMaxUsWake = 0.99995;      // ceiling, wake centre line
constexpr double kMinRetTurbulent = 200.0;  // turbulent H* and Cf fits hold above this

// The closure quantities of one station.
template <class T>
struct StationClosure {
  T H;      // shape parameter delta*/theta
  T Hk;     // kinematic shape parameter (Whitfield)
  T Me2;    // edge Mach number squared
  T Ret;    // momentum-thickness Reynolds number Re * Ue * theta
  T Hs;     // kinetic-energy shape parameter H* = theta*/theta
  T Cf;     // skin-friction coefficient on the local edge dynamic pressure
  T CD;     // dissipation coefficient (Drela 1989)
  T Us;     // normalised slip velocity of the equivalent wall layer (turbulent, wake)
  T CtEq;   // equilibrium shear-stress coefficient C_tau,EQ (turbulent, wake)
  T delta;  // boundary-layer thickness estimate [chord]
};

using std::exp;
using std::log;
using std::log10;
using std::pow;
using std::sqrt;
using std::tanh;

template <class T>
T clampBelow(const T& x, double floor) {
  return x < floor ? T(floor) : x;
}
template <class T>
T clampAbove(const T& x, double ceiling) {
  return x > ceiling ? T(ceiling) : x;
}

// Edge Mach number squared from the local speed ue [fraction of V_inf] for a free-stream
// Mach number M (isentropic flow, gamma = 1.4).
template <class T>
T edgeMach2(const T& ue, double mach) {
  if (mach <= 0.0) return T(0.0);
  const double m2 = mach * mach;
  return ue * ue * m2 / (1.0 + 0.5 * (kGamma - 1.0) * m2 * (1.0 - ue * ue));
}

// Whitfield's kinematic shape parameter: Hk = (H - 0.290 Me^2) / (1 + 0.113 Me^2).
template <class T>
T kinematicShape(const T& H, const T& Me2) {
  return (H - 0.290 * Me2) / (1.0 + 0.113 * Me2);
}

// The laminar fit sets: H*(Hk), Re_theta Cf(Hk) and 2 Re_theta CD/H*(Hk).
enum class LaminarFits {
  kDrelaGiles1987,    // the published fits (Drela & Giles 1987)
  kFalknerSkanRefit,  // the same forms refitted to both branches of the family (below)
};
inline constexpr std::array<const char*, 2> kLaminarFitNames = {"dg1987", "refit"};
// The set the solver uses; a build with AERO_LAMINAR_REFIT defined uses the refitted set
// (for measuring it beside the published one).
#ifdef AERO_LAMINAR_REFIT
inline constexpr LaminarFits kDefaultLaminarFits = LaminarFits::kFalknerSkanRefit;
#else
inline constexpr LaminarFits kDefaultLaminarFits = LaminarFits::kDrelaGiles1987;
#endif

// Laminar H*(Hk), Drela & Giles 1987 eq. (Falkner-Skan fit).
template <class T>
T laminarHs1987(const T& Hk) {
  if (Hk < 4.0) {
    const T a = 4.0 - Hk;
    return 1.515 + 0.076 * a * a / Hk;
  }
  const T a = Hk - 4.0;
  return 1.515 + 0.040 * a * a / Hk;
}

// Laminar Cf: Re_theta Cf / 2 = -0.067 + 0.01977 (7.4 - Hk)^2 / (Hk - 1) below Hk = 7.4,
// -0.067 + 0.022 (1 - 1.4 / (Hk - 6))^2 above (Drela & Giles 1987).
template <class T>
T laminarCf1987(const T& Hk, const T& Ret) {
  T half;
  if (Hk < 7.4) {
    const T a = 7.4 - Hk;
    half = -0.067 + 0.01977 * a * a / (Hk - 1.0);
  } else {
    const T a = 1.0 - 1.4 / (Hk - 6.0);
    half = -0.067 + 0.022 * a * a;
  }
  return 2.0 * half / Ret;
}

// Laminar dissipation: 2 Re_theta CD / H* = 0.207 + 0.00205 (4 - Hk)^5.5 below Hk = 4,
// 0.207 - 0.003 (Hk - 4)^2 / (1 + 0.02 (Hk - 4)^2) above (Drela & Giles 1987).
template <class T>
T laminarCD1987(const T& Hk, const T& Hs, const T& Ret) {
  T f;
  if (Hk < 4.0) {
    f = 0.207 + 0.00205 * pow(4.0 - Hk, 5.5);
  } else {
    const T a = Hk - 4.0;
    f = 0.207 - 0.003 * a * a / (1.0 + 0.02 * a * a);
  }
  return 0.5 * f * Hs / Ret;
}

// The refitted laminar set: the forms of Drela & Giles (1987), their constants fitted to
// the Falkner-Skan family solved here (coupled/falkner_skan.h; the `falkner-skan` tool
// writes it, scripts/fit-laminar-closures.py fits it) over both branches, from the upper
// branch's beta = 2 (H 2.156) through separation (H 4.029) along Stewartson's reversed-
// flow branch to H 30 (beta -0.05). The pinned points hold exactly by construction:
// Blasius (H 2.59110, H* 1.57258, Re_theta Cf/2 = 2 Re_theta CD/H* = 0.220524) and
// Hartree's separation profile (Cf = 0 at H 4.02923). Largest departures from the family
// over H 2.156-30: H* 0.0019, Re_theta Cf/2 0.0039, 2 Re_theta CD/H* 1.0 %.
constexpr double kBlasiusH = 2.59110;      // Blasius's H (Falkner-Skan, beta = 0)
constexpr double kBlasiusHs = 1.57258;     // Blasius's H*
constexpr double kBlasiusCfRe = 0.220524;  // Blasius's Re_theta Cf/2 and 2 Re_theta CD/H*
constexpr double kSeparationH = 4.02923;   // H of Hartree's separation profile (beta -0.19884)

// H* = H*min + a (h0 - Hk)^2/Hk below h0, H*min + b (Hk - h0)^2/(Hk (1 + c (Hk - h0)))
// above; h0 (the minimum of H*), a, b and c fitted to the family (h0 and c on a grid,
// a and b by least squares), H*min from Blasius's H*.
constexpr double kRefitHsBreak = 3.911;   // h0
constexpr double kRefitHsLow = 0.0851;    // a, attached branch
constexpr double kRefitHsHigh = 0.05845;  // b, reversed-flow branch
constexpr double kRefitHsBend = 0.0085;   // c: the reversed-flow branch's H* grows less than
                                          // (Hk - h0)^2/Hk (b 0.062 at Hk 7, 0.047 at 34)
constexpr double kRefitHsMin = kBlasiusHs - kRefitHsLow * (kRefitHsBreak - kBlasiusH) *
                                                (kRefitHsBreak - kBlasiusH) / kBlasiusH;
template <class T>
T laminarHsRefit(const T& Hk) {
  if (Hk < kRefitHsBreak) {
    const T a = kRefitHsBreak - Hk;
    return kRefitHsMin + kRefitHsLow * a * a / Hk;
  }
  const T a = Hk - kRefitHsBreak;
  return kRefitHsMin + kRefitHsHigh * a * a / (Hk * (1.0 + kRefitHsBend * a));
}

// Re_theta Cf/2 = c0 + c1 (h1 - Hk)^2/(Hk - q) below h1, c0 (1 - ((Hk - h1)/(Hk - h1 + r))^2)
// above (which tends to 0 as Hk grows, as the family's reversed wall shear does: -0.021 at
// H 34); h1 (the family's most reversed Cf), q and r fitted on a grid, c0 and c1 from the
// pins: Cf = 0 at separation, Blasius's Cf.
constexpr double kRefitCfBreak = 6.54;  // h1
constexpr double kRefitCfPole = 0.70;   // q (the published fit has 1)
constexpr double kRefitCfTail = 7.3;    // r
constexpr double kRefitCfAtSeparation =
    (kRefitCfBreak - kSeparationH) * (kRefitCfBreak - kSeparationH) / (kSeparationH - kRefitCfPole);
constexpr double kRefitCfSlope =
    kBlasiusCfRe /
    ((kRefitCfBreak - kBlasiusH) * (kRefitCfBreak - kBlasiusH) / (kBlasiusH - kRefitCfPole) -
     kRefitCfAtSeparation);                                            // c1
constexpr double kRefitCfMin = -kRefitCfSlope * kRefitCfAtSeparation;  // c0
template <class T>
T laminarCfRefit(const T& Hk, const T& Ret) {
  T half;
  if (Hk < kRefitCfBreak) {
    const T a = kRefitCfBreak - Hk;
    half = kRefitCfMin + kRefitCfSlope * a * a / (Hk - kRefitCfPole);
  } else {
    const T r = (Hk - kRefitCfBreak) / (Hk - kRefitCfBreak + kRefitCfTail);
    half = kRefitCfMin * (1.0 - r * r);
  }
  return 2.0 * half / Ret;
}

// 2 Re_theta CD/H* = d0 + d1 (hd - Hk)^5.5 below hd, d0 (1 + e a)/(1 + e a + g a^2) with
// a = Hk - hd above (tends to 0 as the family's does, about 1.4/H at H 20-34); hd and d0
// fitted on a grid, d1 from Blasius's value, e on a grid and g by least squares in the
// relative error.
constexpr double kRefitCdBreak = 4.055;   // hd
constexpr double kRefitCdPeak = 0.20615;  // d0
// d1 = (0.220524 - d0)/(hd - 2.59110)^5.5, from Blasius
constexpr double kRefitCdLow = 0.001767115;
constexpr double kRefitCdLinear = 0.1040;   // e
constexpr double kRefitCdSquare = 0.01834;  // g
template <class T>
T laminarCDRefit(const T& Hk, const T& Hs, const T& Ret) {
  T f;
  if (Hk < kRefitCdBreak) {
    f = kRefitCdPeak + kRefitCdLow * pow(kRefitCdBreak - Hk, 5.5);
  } else {
    const T a = Hk - kRefitCdBreak;
    const T num = 1.0 + kRefitCdLinear * a;
    f = kRefitCdPeak * num / (num + kRefitCdSquare * a * a);
  }
  return 0.5 * f * Hs / Ret;
}

// The laminar closures of the set `fits`: H*(Hk); Cf from Hk and Re_theta; CD from Hk,
// H* and Re_theta.
template <class T>
T laminarHs(const T& Hk, LaminarFits fits = kDefaultLaminarFits) {
  switch (fits) {
    case LaminarFits::kDrelaGiles1987:
      return laminarHs1987(Hk);
    case LaminarFits::kFalknerSkanRefit:
      return laminarHsRefit(Hk);
  }
  return laminarHs1987(Hk);
}
template <class T>
T laminarCf(const T& Hk, const T& Ret, LaminarFits fits = kDefaultLaminarFits) {
  switch (fits) {
    case LaminarFits::kDrelaGiles1987:
      return laminarCf1987(Hk, Ret);
    case LaminarFits::kFalknerSkanRefit:
      return laminarCfRefit(Hk, Ret);
  }
  return laminarCf1987(Hk, Ret);
}
template <class T>
T laminarCD(const T& Hk, const T& Hs, const T& Ret, LaminarFits fits = kDefaultLaminarFits) {
  switch (fits) {
    case LaminarFits::kDrelaGiles1987:
      return laminarCD1987(Hk, Hs, Ret);
    case LaminarFits::kFalknerSkanRefit:
      return laminarCDRefit(Hk, Hs, Ret);
  }
  return laminarCD1987(Hk, Hs, Ret);
}

// Turbulent H*(Hk, Re_theta) from Swafford's profiles (Drela 1989), with the compressibility
// correction H* = (H* + 0.028 Me^2) / (1 + 0.014 Me^2).
template <class T>
T turbulentHs(const T& Hk, const T& Ret, const T& Me2) {
  const T H0 = Ret > 400.0 ? 3.0 + 400.0 / Ret : T(4.0);
  const T ReLow = clampBelow(Ret, kMinRetTurbulent);
  T Hs;
  if (Hk < valueOf(H0)) {
    const T a = H0 - Hk;
    Hs = 1.505 + 4.0 / ReLow + (0.165 - 1.6 / sqrt(ReLow)) * pow(a, 1.6) / Hk;
  } else {
    const T a = Hk - H0;
    const T lr = log(ReLow);
    const T b = a + 4.0 / lr;
    Hs = 1.505 + 4.0 / ReLow + a * a * (0.04 / Hk + 0.007 * lr / (b * b));
  }
  return (Hs + 0.028 * Me2) / (1.0 + 0.014 * Me2);
}

// Turbulent H*(Hk, Re_theta) refitted to the wall-and-wake profile family of
// coupled/wall_wake.h (the `wall-wake` tool writes it; Re_theta 300-50000, H 1.25 up to H0):
// below H0 = 3 + 400/Re_theta,
//   H* = c0 + c1/Re_theta + (d - c1/Re_theta) ((H0 - Hk)/(H0 - 1))^2 q/(Hk + q - 1),
// constants by least squares (rms 0.005, largest 0.03 at Hk 1.25; the 1989 fit's 0.016 and
// 0.064); above H0 the 1989 form's growth on the base c0 + c1/Re_theta (the family has few
// members there), continuous with its first derivative at H0. Same compressibility
// correction as turbulentHs.
constexpr double kWallWakeHsBase = 1.4954;   // c0
constexpr double kWallWakeHsReBase = 1.722;  // c1
constexpr double kWallWakeHsRise = 0.5341;   // d
constexpr double kWallWakeHsBend = 1.1932;   // q
template <class T>
T turbulentHsWallWake(const T& Hk, const T& Ret, const T& Me2) {
  const T H0 = Ret > 400.0 ? 3.0 + 400.0 / Ret : T(4.0);
  const T ReLow = clampBelow(Ret, kMinRetTurbulent);
  const T base = kWallWakeHsBase + kWallWakeHsReBase / ReLow;
  T Hs;
  if (Hk < valueOf(H0)) {
    const T a = (H0 - Hk) / (H0 - 1.0);
    Hs = base + (kWallWakeHsRise - kWallWakeHsReBase / ReLow) * a * a * kWallWakeHsBend /
                    (Hk + kWallWakeHsBend - 1.0);
  } else {
    const T a = Hk - H0;
    const T lr = log(ReLow);
    const T b = a + 4.0 / lr;
    Hs = base + a * a * (0.04 / Hk + 0.007 * lr / (b * b));
  }
  return (Hs + 0.028 * Me2) / (1.0 + 0.014 * Me2);
}

// Turbulent Cf (Drela 1989 fit of Swafford's profiles):
// Fc Cf = 0.3 exp(-1.33 Hk) (log10(Re_theta / Fc))^(-1.74 - 0.31 Hk)
//         + 0.00011 (tanh(4 - Hk / 0.875) - 1),  Fc = sqrt(1 + 0.2 Me^2).
template <class T>
T turbulentCf(const T& Hk, const T& Ret, const T& Me2) {
  const T Fc = sqrt(1.0 + 0.5 * (kGamma - 1.0) * Me2);
  const T lg = log10(clampBelow(Ret / Fc, kMinRetTurbulent));
  const T cf =
      0.3 * exp(-1.33 * Hk) * pow(lg, -1.74 - 0.31 * Hk) + 0.00011 * (tanh(4.0 - Hk / 0.875) - 1.0);
  return cf / Fc;
}

// The closure sets of the turbulent wall layer. Besides the published closures (Drela 1989)
// they correct them where Re_theta is small, each by a factor in 1/Re_theta (Re_theta held
// at kMinRetTurbulent or more), and take H* from the wall-and-wake family:
//   C_tau,EQ (1 - kS/Re_theta)        the equilibrium shear stress (and with it the stress
//                                     a layer starts with at transition)
//   C_tau (1 - Us) (1 - kD/Re_theta)  the outer layer's part of the dissipation
//   Cf (1 + kF/Re_theta)              the skin friction
// The wake's free shear layers keep the published C_tau,EQ and dissipation (a set's H* holds
// in them too). docs/polar.md has each set's measurements against the peer, the tunnels and
// the flat plate.
enum class ClosureSet {
  kDrela1989,            // the published turbulent closures
  kLowReynolds,          // C_tau,EQ and Cf corrected at low Re_theta (kLowReStress, kLowReFriction)
  kLowReStress,          // C_tau,EQ corrected only
  kPeerYardstick,        // C_tau,EQ and the dissipation reduced as the peer's are (kPeer...)
  kWallWake,             // H* refitted to the wall-and-wake family (turbulentHsWallWake)
  kWallWakeLowReynolds,  // that H* with the corrections of kLowReynolds
};
inline constexpr std::array<const char*, 6> kClosureSetNames = {
    "drela1989", "lowre", "lowre-stress", "peer-yardstick", "wallwake", "wallwake-lowre"};
// The name of a set, as the files and the command line write it.
constexpr const char* closureSetName(ClosureSet set) {
  return kClosureSetNames[static_cast<std::size_t>(set)];
}
// The sets a user may choose (polar --closures): the default, the published closures (to
// compare with another implementation of the published method) and the wall-and-wake H*
// with the low-Re corrections (nearest the peer on thick sections near stall and on
// deflected flaps). The others are kept for measuring beside them.
inline constexpr std::array<ClosureSet, 3> kOfferedClosureSets = {
    ClosureSet::kLowReynolds, ClosureSet::kDrela1989, ClosureSet::kWallWakeLowReynolds};

// kS of C_tau,EQ (1 - kS/Re_theta), calibrated on the validation (docs/polar.md; kS 50, 70
// and 90 tried): the mean lift error against the UIUC polars falls from 0.089 to 0.079,
// 0.075 and 0.073, the share of the NACA sections' points whose CL agrees with the peer's
// from 95 % to 94, 94 and 92 %; 70 gains most of the first for the least of the second.
// It raises the flat plate's H toward measured layers (0.062 below the composite relations
// of Nagib, Chauhan & Monkewitz (2007) at Re_theta 1000, 0.033 with it, 0.018 with
// kLowReFriction too); the peer's C_tau,EQ lies 10 % below ours at Re_theta 900 (kS 90).
constexpr double kLowReStress = 70.0;
// kF of Cf (1 + kF/Re_theta), fitted to zero-pressure-gradient layers: at the H of the
// composite relations above, the 1989 fit's Cf falls short of theirs by 11.6 % at Re_theta
// 500, 7.6 % at 1000 and 2.9 % at 3000 (kF 65, 82 and 90), and the wall-and-wake family's
// Cf lies above the fit there too (11 % at H 1.5 and Re_theta 1000). With kLowReStress the
// marched flat plate's Cf then stays within 3 % of the composite's from Re_theta 500 to
// 3000 (9 % low at 500 without kF).
constexpr double kLowReFriction = 75.0;
// The peer as a yardstick: its C_tau,EQ lies below ours for the same H, H* and Us by 10 %
// at Re_theta 900, 7 % at 1300 and 4 % at 2300 (kS 90), its dissipation below the two-layer
// form by 2.5 % at Re_theta 1900 and 1.2 % at 3800 (kD 45).
constexpr double kPeerStress = 90.0;
constexpr double kPeerDissipation = 45.0;

// What a set changes from the published closures.
struct ClosureRecipe {
  bool wallWakeShape = false;  // H* from turbulentHsWallWake
  double stress = 0.0;         // kS [-], 0: none
  double dissipation = 0.0;    // kD [-], 0: none
  double friction = 0.0;       // kF [-], 0: none
};
constexpr ClosureRecipe closureRecipe(ClosureSet set) {
  switch (set) {
    case ClosureSet::kDrela1989:
      return {};
    case ClosureSet::kLowReynolds:
      return {false, kLowReStress, 0.0, kLowReFriction};
    case ClosureSet::kLowReStress:
      return {false, kLowReStress, 0.0, 0.0};
    case ClosureSet::kPeerYardstick:
      return {false, kPeerStress, kPeerDissipation, 0.0};
    case ClosureSet::kWallWake:
      return {true, 0.0, 0.0, 0.0};
    case ClosureSet::kWallWakeLowReynolds:
      return {true, kLowReStress, 0.0, kLowReFriction};
  }
  return {};
}

// The stress the wake starts with behind a laminar trailing edge (the transition C_tau of
// the trailing-edge state) comes from the published closures, as the wake's own do.
inline constexpr ClosureSet kWakeClosures = ClosureSet::kDrela1989;

// The set the solver uses unless told otherwise; a build with AERO_CLOSURE_SET defined
// (0-5, the order above) uses another (for measuring it beside the default with scripts
// that run the programs, scripts/compare-coupled-builds.py).
#ifdef AERO_CLOSURE_SET
inline constexpr ClosureSet kDefaultClosureSet = static_cast<ClosureSet>(AERO_CLOSURE_SET);
#else
inline constexpr ClosureSet kDefaultClosureSet = ClosureSet::kLowReynolds;
#endif

// The factor 1 - k/Re_theta of a reduction, Re_theta held at kMinRetTurbulent or more.
template <class T>
T lowReReduction(const T& Ret, double k) {
  return 1.0 - k / clampBelow(Ret, kMinRetTurbulent);
}

// Closures of one station from its state: theta, delta* [chord], ue [fraction of V_inf],
// ctau = C_tau (turbulent and wake; ignored when laminar), with the turbulent set `set`.
template <class T>
StationClosure<T> stationClosure(Regime regime, const T& theta, const T& dstar, const T& ue,
                                 const T& ctau, double re, double mach, ClosureSet set) {
  StationClosure<T> s;
  s.H = dstar / theta;
  s.Me2 = edgeMach2(ue, mach);
  const double hkFloor = regime == Regime::kLaminar     ? kMinHkLaminar
                         : regime == Regime::kTurbulent ? kMinHkTurbulent
                                                        : kMinHkWake;
  s.Hk = clampBelow(kinematicShape(s.H, s.Me2), hkFloor);
  s.Ret = clampBelow(re * ue * theta, 1.0e-3);
  s.delta = theta * (3.15 + 1.72 / (s.Hk - 1.0)) + dstar;
  if (s.delta > valueOf(12.0 * theta)) s.delta = 12.0 * theta;
  if (regime == Regime::kLaminar) {
    s.Hs = laminarHs(s.Hk);
    s.Cf = laminarCf(s.Hk, s.Ret);
    s.CD = laminarCD(s.Hk, s.Hs, s.Ret);
    s.Us = T(0.0);
    s.CtEq = T(0.0);
    return s;
  }
  const ClosureRecipe recipe = closureRecipe(set);
  s.Hs = recipe.wallWakeShape ? turbulentHsWallWake(s.Hk, s.Ret, s.Me2)
                              : turbulentHs(s.Hk, s.Ret, s.Me2);
  // Slip velocity: Us = (H*/2) (1 - 4 (Hk - 1) / (3 H)) (Drela 1989).
  s.Us = clampAbove(0.5 * s.Hs * (1.0 - 4.0 * (s.Hk - 1.0) / (3.0 * s.H)),
                    regime == Regime::kWake ? kMaxUsWake : kMaxUsWall);
  // C_tau,EQ = 0.015 H* (Hk - 1)^3 / ((1 - Us) Hk^2 H) (Drela 1989, from the G-beta locus).
  const T hm1 = s.Hk - 1.0;
  s.CtEq = kCtauEqConstant * s.Hs * hm1 * hm1 * hm1 / ((1.0 - s.Us) * s.Hk * s.Hk * s.H);
  T outer = ctau * (1.0 - s.Us);
  if (regime == Regime::kWake) {
    s.Cf = T(0.0);
    s.CD = kWakeDissipationFactor * outer;
  } else {
    // The low-Re_theta corrections of a wall layer (not of the wake's free shear layers).
    if (recipe.stress > 0.0) s.CtEq = s.CtEq * lowReReduction(s.Ret, recipe.stress);
    if (recipe.dissipation > 0.0) outer = outer * lowReReduction(s.Ret, recipe.dissipation);
    s.Cf = turbulentCf(s.Hk, s.Ret, s.Me2);
    if (recipe.friction > 0.0)
      s.Cf = s.Cf * (1.0 + recipe.friction / clampBelow(s.Ret, kMinRetTurbulent));
    // Wall-layer plus outer-layer dissipation: CD = (Cf/2) Us + C_tau (1 - Us).
    s.CD = 0.5 * s.Cf * s.Us + outer;
  }
  return s;
}

// Envelope e^N method (Drela & Giles 1987): spatial amplification rate dN/dx [1/chord] of
// a laminar station, with a smooth onset over +-0.08 in log10 Re_theta around the critical
// Re_theta0(Hk) so that the rate and its derivatives are continuous.
//   dN/dRe_theta = 0.01 sqrt((2.4 Hk - 3.7 + 2.5 tanh(1.5 Hk - 4.65))^2 + 0.25)
//   log10 Re_theta0 = (1.415/(Hk-1) - 0.489) tanh(20/(Hk-1) - 12.9) + 3.295/(Hk-1) + 0.44
//   dRe_theta/dx = ((m + 1)/2) l / theta, l = (6.54 Hk - 14.07)/Hk^2,
//   m = (0.058 (Hk - 4)^2/(Hk - 1) - 0.068)/l.
template <class T>
T amplificationRate(const T& Hk, const T& theta, const T& Ret) {
  const T hm1 = Hk - 1.0;
  const T log0 = (1.415 / hm1 - 0.489) * tanh(20.0 / hm1 - 12.9) + 3.295 / hm1 + 0.44;
  const T logRet = log10(Ret);
  constexpr double kRamp = 0.08;
  const T r = (logRet - (log0 - kRamp)) / (2.0 * kRamp);
  if (r < 0.0) return T(0.0);
  const T ramp = r > 1.0 ? T(1.0) : r * r * (3.0 - 2.0 * r);
  const T a = 2.4 * Hk - 3.7 + 2.5 * tanh(1.5 * Hk - 4.65);
  const T dndRet = 0.01 * sqrt(a * a + 0.25);
  // ((m + 1)/2) l written as (m l + l)/2: l vanishes at Hk = 2.15, where m alone is infinite.
  const T l = (6.54 * Hk - 14.07) / (Hk * Hk);
  const T b = Hk - 4.0;
  const T ml = 0.058 * b * b / hm1 - 0.068;
  return ramp * dndRet * 0.5 * (ml + l) / theta;
}

// Initial C_tau at transition: 1.8 exp(-3.3 / (Hk - 1)) C_tau,EQ (Drela 1989), held
// above kMinTransitionCtau: near Hk = 1 (a state the iteration may pass through) it
// vanishes, and the lag equation's ln C_tau with it.
constexpr double kMinTransitionCtau = 1.0e-7;
template <class T>
T transitionCtau(const StationClosure<T>& turbulent) {
  return clampBelow(1.8 * exp(-3.3 / (turbulent.Hk - 1.0)) * turbulent.CtEq, kMinTransitionCtau);
}

}  // namespace coupled
