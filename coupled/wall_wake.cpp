#include "coupled/wall_wake.h"

#include <cmath>
#include <numbers>

namespace coupled {

namespace {

// Musker's explicit inner law, up to the constant that makes u+(0) = 0.
double muskerUnshifted(double y) {
  return 5.424 * std::atan((2.0 * y - 8.15) / 16.7) +
         std::log10(std::pow(y + 10.6, 9.6) /
                    ((y * y - 8.15 * y + 86.0) * (y * y - 8.15 * y + 86.0)));
}

constexpr double kMinWake = -0.5;       // smallest Pi: the profile stays monotonic above it
constexpr double kMaxWake = 40.0;       // largest Pi searched (H about 3.5 at Re_theta 300)
constexpr double kMinDeltaPlus = 10.0;  // delta+ searched between these
constexpr double kMaxDeltaPlus = 1.0e7;
constexpr double kInnerEnd = 50.0;    // [y+] the quadrature in y+ up to here, in ln y+ beyond
constexpr int kInnerIntervals = 200;  // Simpson intervals, each part (even)
constexpr int kBisections = 50;       // of ln delta+ and of Pi

// Integrands of the thicknesses in wall units at y+ for edge speed ue+.
struct Thicknesses {
  double dstar = 0.0;      // int (Ue+ - u+) dy+ / Ue+
  double theta = 0.0;      // int u+ (Ue+ - u+) dy+ / Ue+^2
  double thetaStar = 0.0;  // int u+ (Ue+^2 - u+^2) dy+ / Ue+^3
};

}  // namespace

double muskerVelocity(double yPlus) {
  return muskerUnshifted(yPlus) - muskerUnshifted(0.0);
}

WallWakeProfile wallWakeProfile(double deltaPlus, double wake) {
  WallWakeProfile p;
  p.deltaPlus = deltaPlus;
  p.wake = wake;
  const auto u = [&](double y) {
    const double s = std::sin(0.5 * std::numbers::pi * y / deltaPlus);
    return muskerVelocity(y) + wake / kWallWakeKappa * 2.0 * s * s;
  };
  const double ue = u(deltaPlus);
  p.uePlus = ue;
  Thicknesses t;
  const auto add = [&](double y, double weight) {
    const double f = u(y) / ue;
    t.dstar += weight * (1.0 - f);
    t.theta += weight * f * (1.0 - f);
    t.thetaStar += weight * f * (1.0 - f * f);
  };
  // Composite Simpson in y+ on [0, a], in ln y+ on [a, delta+] (dy+ = y+ d ln y+).
  const double a = std::min(kInnerEnd, deltaPlus);
  const double h = a / kInnerIntervals;
  for (int i = 0; i <= kInnerIntervals; ++i) {
    const double w = (i == 0 || i == kInnerIntervals) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
    add(i * h, w * h / 3.0);
  }
  if (deltaPlus > a) {
    const double l0 = std::log(a);
    const double hl = (std::log(deltaPlus) - l0) / kInnerIntervals;
    for (int i = 0; i <= kInnerIntervals; ++i) {
      const double w = (i == 0 || i == kInnerIntervals) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
      const double y = std::exp(l0 + i * hl);
      add(y, w * hl / 3.0 * y);
    }
  }
  p.H = t.dstar / t.theta;
  p.Hs = t.thetaStar / t.theta;
  p.Ret = ue * t.theta;
  p.Cf = 2.0 / (ue * ue);
  return p;
}

namespace {

// delta+ of the profile with wake Pi and the given Re_theta (Re_theta grows with delta+).
std::optional<WallWakeProfile> atReynolds(double Ret, double wake) {
  double lo = std::log(kMinDeltaPlus);
  double hi = std::log(kMaxDeltaPlus);
  if (wallWakeProfile(std::exp(lo), wake).Ret > Ret) return std::nullopt;
  if (wallWakeProfile(std::exp(hi), wake).Ret < Ret) return std::nullopt;
  for (int i = 0; i < kBisections; ++i) {
    const double mid = 0.5 * (lo + hi);
    (wallWakeProfile(std::exp(mid), wake).Ret < Ret ? lo : hi) = mid;
  }
  return wallWakeProfile(std::exp(0.5 * (lo + hi)), wake);
}

}  // namespace

std::optional<WallWakeProfile> wallWakeAt(double H, double Ret) {
  // At a given Re_theta, H grows with Pi.
  double lo = kMinWake;
  double hi = kMaxWake;
  const auto low = atReynolds(Ret, lo);
  const auto high = atReynolds(Ret, hi);
  if (!low || !high || low->H > H || high->H < H) return std::nullopt;
  for (int i = 0; i < kBisections; ++i) {
    const double mid = 0.5 * (lo + hi);
    const auto p = atReynolds(Ret, mid);
    if (!p) return std::nullopt;
    (p->H < H ? lo : hi) = mid;
  }
  return atReynolds(Ret, 0.5 * (lo + hi));
}

double flatPlateWake(double Ret) {
  if (Ret <= 425.0) return 0.0;
  const double z = Ret / 425.0 - 1.0;
  return 0.55 * (1.0 - std::exp(-0.243 * std::sqrt(z) - 0.298 * z));
}

std::optional<WallWakeProfile> flatPlateProfile(double Ret) {
  return atReynolds(Ret, flatPlateWake(Ret));
}

}  // namespace coupled
