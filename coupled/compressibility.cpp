#include "coupled/compressibility.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace coupled {

KarmanTsien::KarmanTsien(double mach) : mach_(mach) {
  assert(mach >= 0.0 && mach <= kMaxMach);
  beta_ = std::sqrt(1.0 - mach * mach);
  lambda_ = mach * mach / ((1.0 + beta_) * (1.0 + beta_));
}

double KarmanTsien::pressure(double cpInc) const {
  const double d = beta_ + lambda_ * (1.0 + beta_) * 0.5 * cpInc;
  if (!(d > 0.0)) return -std::numeric_limits<double>::infinity();
  return cpInc / d;
}

double KarmanTsien::speed(double qInc) const {
  return qInc * (1.0 - lambda_) / (1.0 - lambda_ * qInc * qInc);
}

double KarmanTsien::speedDerivative(double qInc) const {
  const double d = 1.0 - lambda_ * qInc * qInc;
  return (1.0 - lambda_) * (1.0 + lambda_ * qInc * qInc) / (d * d);
}

double criticalPressureCoefficient(double mach) {
  if (mach <= 0.0) return -std::numeric_limits<double>::infinity();
  constexpr double g = kHeatCapacityRatio;
  const double m2 = mach * mach;
  return 2.0 / (g * m2) * (std::pow((2.0 + (g - 1.0) * m2) / (g + 1.0), g / (g - 1.0)) - 1.0);
}

bool anySupersonic(std::span<const double> cpInc, double mach) {
  if (mach <= 0.0) return false;
  const KarmanTsien kt(mach);
  const double critical = criticalPressureCoefficient(mach);
  for (double c : cpInc) {
    if (kt.pressure(c) < critical) return true;
  }
  return false;
}

}  // namespace coupled
