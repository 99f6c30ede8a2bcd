#pragma once
// Karman-Tsien compressibility correction of the incompressible solution (von Karman,
// J. Aero. Sci. 8, 1941; Tsien, J. Aero. Sci. 6, 1939; in the form of Drela 1989, sec. 2.3):
//
//   beta = sqrt(1 - M^2),  lambda = M^2 / (1 + beta)^2
//   Cp   = Cp_inc / (beta + lambda (1 + beta) Cp_inc / 2)
//   q    = q_inc (1 - lambda) / (1 - lambda q_inc^2)          (free-stream speed 1)
//
// and the critical pressure coefficient (isentropic, gamma = 1.4), where the local flow
// reaches the speed of sound:
//
//   Cp* = 2 / (gamma M^2) (((2 + (gamma - 1) M^2) / (gamma + 1))^(gamma / (gamma - 1)) - 1)
//
// The correction holds for subsonic flow everywhere; a point with Cp < Cp* anywhere must
// be refused or flagged by the caller.

#include <span>

namespace coupled {

constexpr double kHeatCapacityRatio = 1.4;  // air
constexpr double kMaxMach = 0.99;           // beyond this the correction is meaningless

class KarmanTsien {
 public:
  // mach: free-stream Mach number, 0 <= mach <= kMaxMach (asserted).
  explicit KarmanTsien(double mach);

  double mach() const { return mach_; }
  double beta() const { return beta_; }
  double lambda() const { return lambda_; }
  // Compressible Cp from incompressible Cp_inc; the denominator turns non-positive only
  // far beyond Cp*, where the result is meaningless (returns -infinity).
  double pressure(double cpInc) const;
  // Compressible edge speed [Vinf] from the incompressible one (sign kept).
  double speed(double qInc) const;
  // d speed / d qInc, for the linearised coupling.
  double speedDerivative(double qInc) const;

 private:
  double mach_;
  double beta_;
  double lambda_;
};

// Cp* at free-stream Mach number `mach` (> 0); -infinity at mach = 0.
double criticalPressureCoefficient(double mach);

// True when any corrected Cp of the incompressible values cpInc lies below Cp*
// (locally supersonic flow).
bool anySupersonic(std::span<const double> cpInc, double mach);

}  // namespace coupled
