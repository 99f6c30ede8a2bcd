#pragma once
// The limits a coordinate file must meet for the airfoil program's profile fit: the
// spline of each surface, the quartic nose through the two points on each side of the
// leading edge, and the fixed tables behind them. The program itself tests none of them.

#include <string>
#include <vector>

#include "sections/coordinate_file.h"

namespace sections {

constexpr int kMaxFilePoints = 101;   // capacity of XIN, YIN
constexpr int kMaxSurfaceKnots = 51;  // capacity of a surface spline
constexpr int kMinSurfaceKnots = 3;   // the trailing-edge slope uses a parabola through three

enum class LimitRule {
  kPointCount,        // NIN above 101
  kLeadingEdge,       // the point of smallest abscissa is not exactly (0, 0)
  kSurfaceKnots,      // fewer than 3 or more than 51 points on a side of the leading edge
  kGrowingAbscissae,  // abscissae not strictly growing away from the nose on a surface
  kTrailingEdge,      // a surface does not end at x = 100
  kNoseFit,           // a nose-frame ordinate of the four fitting points is 0, or two are equal
  kName,              // the name line is blank
};

struct LimitViolation {
  LimitRule rule;
  std::string detail;  // what was found, with the point numbers 1..NIN
};

// Every violated limit of `file`, empty when the program can take it. The values are
// rounded to 32-bit reals first, as the program stores them, so a point that only
// differs from its neighbour in the written digits does not pass. ILE is the first
// point of smallest abscissa; the nose frame is turned by atan(TNOSE), TNOSE being the
// mean slope of the chords P2-P1 and P3-P4 (P1, P2 before the leading edge, P3, P4 after).
std::vector<LimitViolation> checkProfileLimits(const CoordinateFile& file);

// One line per violation, for messages.
std::string describeViolations(const std::vector<LimitViolation>& violations);

}  // namespace sections
