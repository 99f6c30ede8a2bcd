#pragma once
// The NACA four-digit thickness distribution (Abbott & von Doenhoff 1959, eq. 6.2) for
// the tests that build symmetric sections by hand; the sections library has its own for
// the tools.

#include <cmath>

namespace test_support {

// Last coefficient of the thickness polynomial: the published, open trailing edge
// (0.21 % chord thick at 12 %), or the one that closes it.
constexpr double kOpenTrailingEdge = 0.1015;
constexpr double kClosedTrailingEdge = 0.1036;

// Half-thickness at chord fraction u of a section of thickness ratio t, times `scale`
// (1 for chord fractions, 100 for per cent of the chord).
inline double nacaHalfThickness(double t, double u, double lastCoefficient, double scale = 1.0) {
  return scale * 5.0 * t *
         (0.2969 * std::sqrt(u) - 0.1260 * u - 0.3516 * u * u + 0.2843 * u * u * u -
          lastCoefficient * u * u * u * u);
}

}  // namespace test_support
