#pragma once
// Contours for the coupled method's tests: NACA sections from their formulas, Karman-Trefftz
// profiles with the exact potential flow about them, and sections as the programs load them.

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "coupled/coupled_options.h"
#include "coupled/geometry.h"
#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "sections/naca_sections.h"
#include "tests/support/sections.h"

namespace coupled_test {

struct Contour {
  std::vector<double> x, y;  // Selig order
};

// NACA section `digits` in Selig order from `perSurface` cosine-spaced stations per
// surface [chord fractions].
inline Contour nacaContour(const std::string& digits, bool closedTrailingEdge,
                           int perSurface = 200) {
  const sections::NacaSection section = sections::parseNacaDesignation(digits, closedTrailingEdge);
  Contour c;
  for (int k = perSurface; k >= -perSurface; --k) {
    const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * std::abs(k) / perSurface));
    const sections::Point p = sections::nacaSurfacePoint(section, x, k >= 0);
    c.x.push_back(p.x);
    c.y.push_back(p.y);
  }
  return c;
}

// Karman-Trefftz profile: the circle through zeta = b = 1 about centre zeta0, mapped by
//   z = n b (1 + R) / (1 - R),  R = ((zeta - b) / (zeta + b))^n,  n = 2 - tau / pi
// (tau the trailing-edge angle), and the exact flow about it for a free stream of speed 1
// at angle alpha to the z axis, with the rear stagnation point of the circle at zeta = b
// (Milne-Thomson, "Theoretical Aerodynamics", 4th ed., sec. 7.4; circulation
// Gamma = 4 pi a sin(alpha + beta), clockwise).
class KarmanTrefftz {
 public:
  KarmanTrefftz(std::complex<double> centre, double trailingEdgeAngle)
      : zeta0_(centre),
        a_(std::abs(1.0 - centre)),
        n_(2.0 - trailingEdgeAngle / std::numbers::pi) {}

  double thetaTrailingEdge() const { return std::arg(1.0 - zeta0_); }

  std::complex<double> zOfTheta(double theta) const {
    const std::complex<double> zeta = zeta0_ + a_ * std::polar(1.0, theta);
    const std::complex<double> R = std::pow((zeta - 1.0) / (zeta + 1.0), n_);
    return n_ * (1.0 + R) / (1.0 - R);
  }

  // Contour points counter-clockwise from the trailing edge, `count` + 1 of them (the
  // trailing edge repeated at the end).
  Contour contour(int count) const {
    Contour c;
    for (int k = 0; k <= count; ++k) {
      const double u = static_cast<double>(k) / count;
      const double theta = thetaTrailingEdge() + 2.0 * std::numbers::pi * u;
      const std::complex<double> z = zOfTheta(theta);
      c.x.push_back(z.real());
      c.y.push_back(z.imag());
    }
    c.x.back() = c.x.front();
    c.y.back() = c.y.front();
    return c;
  }

  // Clockwise circulation for the free stream at alpha [rad] to the z axis.
  double circulation(double alpha) const {
    return 4.0 * std::numbers::pi * a_ * std::sin(alpha - thetaTrailingEdge());
  }

  // Flow speed at the contour point of circle angle theta.
  double speed(double theta, double alpha) const {
    const std::complex<double> i(0.0, 1.0);
    const std::complex<double> d = a_ * std::polar(1.0, theta);  // zeta - zeta0
    const std::complex<double> zeta = zeta0_ + d;
    const std::complex<double> dFdZeta = std::exp(-i * alpha) -
                                         a_ * a_ * std::exp(i * alpha) / (d * d) +
                                         i * circulation(alpha) / (2.0 * std::numbers::pi * d);
    const std::complex<double> r = (zeta - 1.0) / (zeta + 1.0);
    const std::complex<double> R = std::pow(r, n_);
    const std::complex<double> dzdZeta =
        4.0 * n_ * n_ * R / r / ((1.0 - R) * (1.0 - R) * (zeta + 1.0) * (zeta + 1.0));
    return std::abs(dFdZeta / dzdZeta);
  }

  // Circle angle of the contour point nearest to z: a scan, then golden-section search.
  double thetaNearest(std::complex<double> z) const {
    const int scan = 4000;
    const double t0 = thetaTrailingEdge();
    int best = 0;
    double bestD = 1e300;
    for (int k = 0; k <= scan; ++k) {
      const double d = std::abs(zOfTheta(t0 + 2.0 * std::numbers::pi * k / scan) - z);
      if (d < bestD) {
        bestD = d;
        best = k;
      }
    }
    double lo = t0 + 2.0 * std::numbers::pi * (best - 1) / scan;
    double hi = t0 + 2.0 * std::numbers::pi * (best + 1) / scan;
    for (int it = 0; it < 100; ++it) {
      const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
      if (std::abs(zOfTheta(m1) - z) < std::abs(zOfTheta(m2) - z)) {
        hi = m2;
      } else {
        lo = m1;
      }
    }
    return 0.5 * (lo + hi);
  }

 private:
  std::complex<double> zeta0_;
  double a_;
  double n_;
};

// A section as the programs load it: written to the program's coordinate file and read back,
// then repanelled with the default options.
inline coupled::AirfoilGeometry programGeometry(const sections::SectionProfile& profile,
                                                const std::string& name) {
  const sections::CoordinateFile file =
      sections::readCoordinateFile(sections::writeCoordinateFile(profile), name);
  return coupled::repanel(file, coupled::PanelOptions{});
}

// The database file `name` of the test data as `profile import` makes it (40 stations a
// surface).
inline coupled::AirfoilGeometry importedGeometry(const std::string& name) {
  return programGeometry(
      sections::importSection(test_support::dataFile(name), "", name, 40).profile, name);
}

// The NACA section `digits` as `profile naca` makes it (40 stations a surface).
inline coupled::AirfoilGeometry nacaGeometry(const std::string& digits) {
  return programGeometry(
      sections::nacaProfile(sections::parseNacaDesignation(digits, false), 40).profile,
      "naca" + digits);
}

// The database file `name` of the test data as it stands (chord fractions, Selig order).
inline Contour databaseContour(const std::string& name) {
  const sections::ForeignContour c = sections::parseForeignContour(test_support::dataFile(name));
  Contour out;
  for (const sections::Point& p : c.points) {
    out.x.push_back(p.x);
    out.y.push_back(p.y);
  }
  return out;
}

// The database contour `name` repanelled with the default options.
inline coupled::AirfoilGeometry databaseGeometry(const std::string& name) {
  const Contour c = databaseContour(name);
  return coupled::repanel(c.x, c.y, coupled::PanelOptions{});
}

// Options with the published turbulent closures. The sweep's fall-backs are tested on cases
// found with them (coupled/closures.h): with the default low-Reynolds-number set those
// polars converge along their plain chains or end elsewhere (the E387 at Re 3e5 stalls at
// 11 deg instead of jumping onto a branch at 15 deg), and the fall-backs are not reached.
inline coupled::CoupledOptions publishedClosures() {
  coupled::CoupledOptions o;
  o.closures = coupled::ClosureSet::kDrela1989;
  return o;
}

}  // namespace coupled_test
