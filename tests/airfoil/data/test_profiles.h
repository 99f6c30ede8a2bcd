#pragma once
// Profiles with known shapes for the geometry and potential-flow tests, written in the
// order of the coordinate file: the INTRADORSO from its trailing edge to the leading
// edge (the point of smallest abscissa, at (0, 0)), then the EXTRADORSO to its trailing
// edge; abscissae in per cent of the chord, trailing edge at x = 100.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "airfoil/run_state.h"
#include "support/naca.h"

namespace airfoil::testing {

// Chordwise stations 50 (1 - cos(pi k / n)), k = 0..n: dense at both edges.
inline double cosineStation(int k, int n) {
  return 50.0 * (1.0 - std::cos(std::numbers::pi * k / n));
}

// Half-thickness of a NACA four-digit section of thickness ratio t, in per cent of the
// chord, at x [% chord]; the closed-trailing-edge form.
inline double nacaHalfThickness(double t, double x) {
  return test_support::nacaHalfThickness(t, x / 100.0, test_support::kClosedTrailingEdge, 100.0);
}

// A NACA 00xx given symmetrically: n + 1 stations per surface (the leading edge shared),
// NIN = 2 n + 1; the INTRADORSO ordinates are the exact negatives of the EXTRADORSO's.
inline ProfileCoordinates symmetricNaca(double t, int n) {
  ProfileCoordinates p;
  p.NIN = 2 * n + 1;
  for (int k = 0; k <= n; ++k) {
    const float x = static_cast<float>(cosineStation(k, n));
    const float y = static_cast<float>(nacaHalfThickness(t, x));
    p.XIN(n + 1 - k) = x;  // INTRADORSO, trailing edge first
    p.YIN(n + 1 - k) = -y;
    p.XIN(n + 1 + k) = x;  // EXTRADORSO
    p.YIN(n + 1 + k) = y;
  }
  return p;
}

// Karman-Trefftz profile: the circle through zeta = b with centre mu, mapped by
//   z = n b ((zeta + b)^n + (zeta - b)^n) / ((zeta + b)^n - (zeta - b)^n),
// n = 2 - tau / pi for a trailing-edge angle tau. The flow about it is known exactly.
// The profile is moved into the program's frame: leading edge (the point farthest from
// the trailing edge, hence of smallest abscissa in the chord frame) at the origin,
// trailing edge at (100, 0). Angles of attack are measured from that chord.
class KarmanTrefftzProfile {
 public:
  using Complex = std::complex<double>;

  // Defaults: about 12 % thick, 2.3 % camber, 10 deg trailing-edge angle.
  explicit KarmanTrefftzProfile(double muX = -0.07, double muY = 0.05, double tauDeg = 10.0)
      : mu_(muX, muY),
        a_(std::abs(Complex(b_, 0.0) - mu_)),
        n_(2.0 - tauDeg / 180.0),
        thetaTe_(std::arg(Complex(b_, 0.0) - mu_)) {
    const Complex zte = map(Complex(b_, 0.0));
    // Leading edge: maximise the distance to the trailing edge, coarse scan then
    // golden-section refinement.
    constexpr int kScan = 4000;
    double best = thetaTe_ + std::numbers::pi;
    double bestDistance = 0.0;
    for (int k = 1; k < kScan; ++k) {
      const double th = thetaTe_ + 2.0 * std::numbers::pi * k / kScan;
      const double d = std::abs(map(circle(th)) - zte);
      if (d > bestDistance) {
        bestDistance = d;
        best = th;
      }
    }
    double lo = best - 2.0 * std::numbers::pi / kScan;
    double hi = best + 2.0 * std::numbers::pi / kScan;
    for (int k = 0; k < 200; ++k) {
      const double m1 = lo + (hi - lo) * 0.381966;
      const double m2 = lo + (hi - lo) * 0.618034;
      if (std::abs(map(circle(m1)) - zte) > std::abs(map(circle(m2)) - zte)) {
        hi = m2;
      } else {
        lo = m1;
      }
    }
    thetaLe_ = 0.5 * (lo + hi);
    zle_ = map(circle(thetaLe_));
    chord_ = std::abs(zte - zle_);
    chordAngle_ = std::arg(zte - zle_);
  }

  // Coordinates with n + 1 cosine-spaced stations per surface, NIN = 2 n + 1 (n <= 50).
  ProfileCoordinates coordinates(int n) const {
    ProfileCoordinates p;
    p.NIN = 2 * n + 1;
    for (int k = 0; k <= n; ++k) {
      const double x = cosineStation(k, n);
      Complex lower(x, 0.0);
      Complex upper(x, 0.0);
      if (k > 0 && k < n) {
        lower = pointAt(false, x);
        upper = pointAt(true, x);
      }
      p.XIN(n + 1 - k) = static_cast<float>(lower.real());
      p.YIN(n + 1 - k) = static_cast<float>(lower.imag());
      p.XIN(n + 1 + k) = static_cast<float>(upper.real());
      p.YIN(n + 1 + k) = static_cast<float>(upper.imag());
    }
    return p;
  }

  // Surface point [% chord, program frame] at abscissa x on the upper or lower surface.
  Complex pointAt(bool upperSurface, double x) const {
    return toChordFrame(map(circle(thetaAt(upperSurface, x))));
  }

  // Exact pressure coefficient at abscissa x of a surface, angle of attack alpha [deg]
  // from the chord.
  double pressureCoefficient(bool upperSurface, double x, double alphaDeg) const {
    const Complex zeta = circle(thetaAt(upperSurface, x));
    const double alpha = alphaDeg * std::numbers::pi / 180.0 + chordAngle_;
    const Complex i(0.0, 1.0);
    const Complex r = zeta - mu_;
    const Complex dwdzeta = std::exp(-i * alpha) - a_ * a_ * std::exp(i * alpha) / (r * r) +
                            i * circulation(alphaDeg) / (2.0 * std::numbers::pi * r);
    const double speed = std::abs(dwdzeta / mapDerivative(zeta));
    return 1.0 - speed * speed;
  }

  // Exact lift coefficient on the chord, for alpha [deg] from the chord.
  double liftCoefficient(double alphaDeg) const { return 2.0 * circulation(alphaDeg) / chord_; }

  // Largest thickness and camber [% chord] sampled at integer stations.
  double thickness() const {
    double t = 0.0;
    for (int x = 1; x < 100; ++x)
      t = std::max(t, pointAt(true, x).imag() - pointAt(false, x).imag());
    return t;
  }

 private:
  Complex circle(double theta) const { return mu_ + a_ * std::exp(Complex(0.0, theta)); }
  Complex map(Complex zeta) const {
    const Complex A = std::pow((zeta - b_) / (zeta + b_), n_);
    return n_ * b_ * (1.0 + A) / (1.0 - A);
  }
  Complex mapDerivative(Complex zeta) const {
    const Complex A = std::pow((zeta - b_) / (zeta + b_), n_);
    return 4.0 * n_ * n_ * b_ * b_ * A / ((1.0 - A) * (1.0 - A) * (zeta * zeta - b_ * b_));
  }
  Complex toChordFrame(Complex z) const {
    return (z - zle_) * std::exp(Complex(0.0, -chordAngle_)) * (100.0 / chord_);
  }
  // Clockwise circulation (free-stream speed 1, circle units) that puts the rear
  // stagnation point at zeta = b: Gamma = 4 pi a sin(alpha + chord angle - theta_TE).
  double circulation(double alphaDeg) const {
    const double alpha = alphaDeg * std::numbers::pi / 180.0 + chordAngle_;
    return 4.0 * std::numbers::pi * a_ * std::sin(alpha - thetaTe_);
  }
  // Circle angle of the surface point of abscissa x, by bisection: the upper surface
  // runs from the trailing edge (thetaTe) to the leading edge, the lower one on to
  // thetaTe + 2 pi; x falls monotonically along the first and grows along the second.
  double thetaAt(bool upperSurface, double x) const {
    double lo = upperSurface ? thetaTe_ : thetaLe_;
    double hi = upperSurface ? thetaLe_ : thetaTe_ + 2.0 * std::numbers::pi;
    const bool growing = !upperSurface;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      const double xm = toChordFrame(map(circle(mid))).real();
      if ((xm < x) == growing) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return 0.5 * (lo + hi);
  }

  double b_ = 1.0;
  Complex mu_;
  double a_;
  double n_;
  double thetaTe_;
  double thetaLe_ = 0.0;
  Complex zle_;
  double chord_ = 1.0;
  double chordAngle_ = 0.0;
};

}  // namespace airfoil::testing
