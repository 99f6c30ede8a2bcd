#include "airfoil/coefficients.h"

#include <algorithm>
#include <cmath>

#include "airfoil/velocity_spline.h"

namespace airfoil {

namespace {

constexpr int kNewtonSteps = 21;        // stagnation-point Newton iteration
constexpr double kZeroVelocity = 1e-7;  // |UE| taken as zero [free-stream speed]
constexpr double kArcTolerance = 1e-5;  // step below which an iteration has settled [% chord]
constexpr int kRegulaFalsiSteps = 101;  // velocity-peak iteration
constexpr double kZeroGradient = 1e-7;  // |dUE/ds| taken as zero

float velocityAt(const VelocitySpline& spline, float s) {
  return interpolantValue(spline, s, 0);
}
float gradientAt(const VelocitySpline& spline, float s) {
  return interpolantValue(spline, s, 1);
}

// Iterates are kept on the contour, 0..SNODE(NN); a bracketed search never leaves it.
float onContour(const PanelGeometry& g, double s) {
  return static_cast<float>(std::clamp(s, 0.0, static_cast<double>(g.SNODE(g.NP + 1))));
}

// True when UE changes sign (or vanishes) between control points k and k + 1.
bool bracketsStagnation(const PotentialSolution& sol, int k) {
  return static_cast<double>(sol.UE(k)) * sol.UE(k + 1) <= 0.0;
}

}  // namespace

void integratePressure(const PanelGeometry& geometry, const PotentialSolution& solution,
                       AeroCoefficients& coefficients) {
  const auto& XN = geometry.XN;
  const auto& YN = geometry.YN;
  const auto& CP = solution.CP;
  float A = 0.0f;   // normal force, along y
  float B = 0.0f;   // axial force, along x
  float M1 = 0.0f;  // moment of A about x = 50
  float M2 = 0.0f;  // moment of B about y = 0, summed with the sign of B
  for (int i = 1; i <= geometry.NP; ++i) {
    const double dx = static_cast<double>(XN(i)) - XN(i + 1);
    const double dy = static_cast<double>(YN(i + 1)) - YN(i);
    A = static_cast<float>(A + CP(i) * dx);
    B = static_cast<float>(B + CP(i) * dy);
    M1 = static_cast<float>(M1 + (static_cast<double>(geometry.XCP(i)) - 50.0) * CP(i) * dx);
    M2 = static_cast<float>(M2 + static_cast<double>(geometry.YCP(i)) * CP(i) * dy);
  }
  M2 = -M2;
  const double cosa = solution.COSA;
  const double sina = solution.SINA;
  coefficients.CLP = static_cast<float>((cosa * A - sina * B) / 100.0);
  coefficients.CDP = static_cast<float>((sina * A + cosa * B) / 100.0);
  coefficients.CMC = static_cast<float>((static_cast<double>(M1) + M2) / 10000.0);
}

void findStagnation(const PanelGeometry& geometry, const PotentialSolution& solution, int KSTAG,
                    const VelocitySpline& spline, AeroCoefficients& coefficients) {
  const int NP = geometry.NP;
  const auto& UE = solution.UE;
  const auto& SCP = geometry.SCP;

  // The stagnation panel normally comes from the edge-velocity scan. When it does not bracket a
  // sign change of UE here, take the last sign change of the list (the same rule); when UE
  // changes sign nowhere, there is no stagnation point to iterate for and the control point
  // of smallest |UE| (the lowest on ties) is the best estimate.
  int k = KSTAG;
  if (k < 1 || k > NP - 1 || !bracketsStagnation(solution, k)) {
    k = 0;
    for (int i = 1; i <= NP - 1; ++i) {
      if (bracketsStagnation(solution, i)) k = i;
    }
  }
  if (k == 0) {
    int nearest = 1;
    for (int i = 2; i <= NP; ++i) {
      if (std::fabs(UE(i)) < std::fabs(UE(nearest))) nearest = i;
    }
    coefficients.SSTAG = SCP(nearest);
    return;
  }

  // Start: linear interpolation of UE between the two control points (SCP(k) when UE
  // vanishes at both).
  const double du = static_cast<double>(UE(k + 1)) - UE(k);
  float s =
      du != 0.0
          ? static_cast<float>(SCP(k) - UE(k) * (static_cast<double>(SCP(k + 1)) - SCP(k)) / du)
          : SCP(k);

  // Newton on the interpolant; a step that is not finite (zero or vanishing derivative) ends the
  // iteration at the current point.
  for (int step = 1; step <= kNewtonSteps; ++step) {
    const float f = velocityAt(spline, s);
    const float d = gradientAt(spline, s);
    if (std::fabs(static_cast<double>(f)) < kZeroVelocity) break;
    const double next = static_cast<double>(s) - static_cast<double>(f) / d;
    if (!std::isfinite(next)) break;
    const float sNext = onContour(geometry, next);
    if (std::fabs(static_cast<double>(sNext) - s) < kArcTolerance) break;
    s = sNext;
  }
  coefficients.SSTAG = s;
}

void findVelocityPeak(const PanelGeometry& geometry, const PotentialSolution& solution,
                      const VelocitySpline& spline, AeroCoefficients& coefficients) {
  const int NP = geometry.NP;
  const auto& UE = solution.UE;
  const auto& SCP = geometry.SCP;

  int m = 1;
  for (int i = 2; i <= NP; ++i) {
    if (std::fabs(UE(i)) > std::fabs(UE(m))) m = i;
  }
  // A peak at either end of the list is bracketed with its inner neighbours.
  m = std::clamp(m, 2, NP - 1);

  // Zero of dUE/ds by regula falsi; the end kept from one step to the next has its value
  // halved (Illinois-like), so that the bracket closes from both sides.
  float b = SCP(m);
  float fb = gradientAt(spline, b);
  float a = SCP(m - 1);
  float fa = gradientAt(spline, a);
  if (static_cast<double>(fa) * fb > 0.0) {
    a = SCP(m + 1);
    fa = gradientAt(spline, a);
  }
  // Secant point of the bracket, or 'fallback' (the current point) when fa - fb vanishes or the
  // point is not finite.
  auto secant = [&](float fallback) {
    const double den = static_cast<double>(fa) - fb;
    if (den == 0.0) return fallback;
    const double xs = static_cast<double>(b) - fb * (static_cast<double>(a) - b) / den;
    return std::isfinite(xs) ? onContour(geometry, xs) : fallback;
  };
  float x = secant(b);
  float f = gradientAt(spline, x);
  for (int step = 1; step <= kRegulaFalsiSteps; ++step) {
    if (std::fabs(static_cast<double>(f)) <= kZeroGradient ||
        std::fabs(static_cast<double>(a) - b) < kArcTolerance) {
      break;
    }
    if (static_cast<double>(fb) * f > 0.0) {
      b = x;
      fb = f;
      fa = fa * 0.5f;
    } else {
      a = x;
      fa = f;
      fb = fb * 0.5f;
    }
    if (static_cast<double>(fa) - fb == 0.0) break;  // stop at the current point
    x = secant(x);
    f = gradientAt(spline, x);
  }
  coefficients.SCPMIN = x;
  const double u = velocityAt(spline, x);
  coefficients.CPMIN = static_cast<float>(1.0 - u * u);
}

ContourPoint locateOnContour(const PanelGeometry& geometry, float s) {
  // First panel whose end node is at or beyond s; the last panel for s beyond the contour.
  int i = 1;
  while (i < geometry.NP && !(geometry.SNODE(i + 1) >= s)) ++i;
  const float xc =
      static_cast<float>(geometry.XN(i) + static_cast<double>(geometry.NY(i)) *
                                              (static_cast<double>(s) - geometry.SNODE(i)));
  return {xc, i};
}

void frictionCoefficients(float FX, float FY, float COSA, float SINA, float& CDF, float& CLF) {
  // Friction force over the free-stream dynamic pressure and the chord of 100: 2 F / 100.
  const float a = static_cast<float>(static_cast<double>(FX) / 50.0);
  const float b = static_cast<float>(static_cast<double>(FY) / 50.0);
  CDF = static_cast<float>(static_cast<double>(COSA) * a + static_cast<double>(SINA) * b);
  CLF = static_cast<float>(static_cast<double>(COSA) * b - static_cast<double>(SINA) * a);
}

}  // namespace airfoil
