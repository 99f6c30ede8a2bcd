#pragma once
// NACA four-digit and five-digit sections (Abbott & von Doenhoff, Theory of Wing
// Sections, 1959, sections 6.4 and 6.5 and appendix II), in chord fractions with the
// chord along x from 0 to 1.

#include <string>
#include <string_view>

#include "sections/contour_spline.h"
#include "sections/profile_normalisation.h"

namespace sections {

struct NacaSection {
  std::string designation;          // the digits, e.g. "2412" or "23012"
  double thickness = 0.0;           // t: largest thickness [chord]
  bool closedTrailingEdge = false;  // -0.1036 x^4 instead of -0.1015 x^4
  bool fiveDigit = false;
  // Four-digit camber line: largest camber m [chord] at p [chord].
  double camber = 0.0;
  double camberPosition = 0.0;
  // Five-digit camber line: the junction r of the cubic and the straight part [chord],
  // k1, and the factor on the design lift coefficient against 0.3 (1: only 0.3 is offered).
  double junction = 0.0;
  double k1 = 0.0;
  double liftFactor = 1.0;
};

// Reads "2412", "NACA 2412", "naca23012" and the like. Five-digit sections take the
// standard mean lines 210, 220, 230, 240 and 250 only (first digit 2: other design lift
// coefficients and the reflexed lines, third digit 1, are outside the families). Throws
// common::RunError naming what is wrong and the families.
NacaSection parseNacaDesignation(std::string_view text, bool closedTrailingEdge);

struct CamberPoint {
  double yc = 0.0;     // mean-line ordinate [chord]
  double slope = 0.0;  // dyc/dx
};

// Mean line at x (0 <= x <= 1).
CamberPoint nacaCamber(const NacaSection& section, double x);

// Half thickness yt at x: 5 t (0.2969 sqrt(x) - 0.1260 x - 0.3516 x^2 + 0.2843 x^3 - a4 x^4),
// a4 = 0.1015 (open trailing edge, yt(1) = 0.0105 t) or 0.1036 (closed).
double nacaHalfThickness(const NacaSection& section, double x);

// Surface point for the mean-line station x, the thickness laid off normal to the mean
// line: upper (x - yt sin(theta), yc + yt cos(theta)), lower with the signs of yt turned,
// theta = atan(dyc/dx) [chord].
Point nacaSurfacePoint(const NacaSection& section, double x, bool upper);

// The section normalised and resampled as an imported contour would be. It is built from
// 2 x 200 points clustered at the nose and the trailing edge (a spline through them is
// within 1e-7 chord of the formulas), with the nose point of that spline added, so that
// a cambered section, whose upper surface reaches ahead of x = 0, gets its leading edge
// at the point of smallest abscissa.
NormalisedSection nacaProfile(const NacaSection& section, int surfacePoints);

}  // namespace sections
