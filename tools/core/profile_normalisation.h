#pragma once
// From a closed contour in any position and size to the program's frame: leading edge
// at (0, 0), chord line along +x, both trailing edges at x = 100, each surface resampled
// at cosine-spaced stations.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/core/contour_spline.h"
#include "tools/core/coordinate_file.h"

namespace tools {

constexpr int kDefaultSurfacePoints = 40;  // the program repanels with 40 nodes per surface
constexpr int kMinSurfacePoints = 3;
constexpr int kMaxSurfacePoints = 50;  // 2 x 50 + 1 = 101, the capacity of the file's tables

// A contour made ready for normalisation: counter-clockwise (trailing edge, upper
// surface, nose, lower surface, trailing edge), without repeated points.
struct PreparedContour {
  std::vector<Point> points;
  bool reversed = false;             // the input ran clockwise (lower surface first)
  std::size_t repeatsRemoved = 0;    // consecutive repeated points dropped
  bool repeatedLeadingEdge = false;  // one of them was the point of smallest abscissa
  bool openTrailingEdge = false;     // first and last points differ
};

// Orders and cleans `points` (input units). Throws common::RunError when fewer than
// `minPoints` distinct points remain, when the contour encloses no area, does not start
// and end at a trailing edge (the two ends close together, far from the nose, and the
// surfaces leaving them within 60 deg of each other), or crosses itself. A last point within 1e-9
// of the contour's size from the first is taken as the same (closed trailing edge).
PreparedContour prepareContour(std::vector<Point> points, std::size_t minPoints);

// First crossing or touching of two non-adjacent segments of the polyline, as the
// indices of their first points; the closing pair of a closed contour does not count.
std::optional<std::pair<std::size_t, std::size_t>> findSelfCrossing(
    const std::vector<Point>& points);

// Shoelace area of the polygon through `points` [input units squared]; positive when
// the points run counter-clockwise.
double signedArea(const std::vector<Point>& points);

struct NormalisationReport {
  Point nose;                    // leading edge found on the input contour [input units]
  double chord = 0.0;            // nose to trailing-edge midpoint [input units]
  double rotation = 0.0;         // turn applied to level the chord line [deg], anticlockwise > 0
  double trailingEdgeGap = 0.0;  // distance between the two trailing-edge points [% chord]
  double upperStretch = 1.0;     // factor on the EXTRADORSO abscissae that puts its end at 100
  double lowerStretch = 1.0;     // same for the INTRADORSO
  int surfacePoints = 0;         // stations per surface besides the leading edge
  double maxDeviation = 0.0;     // largest distance of an input point from the resampled
                                 // contour, both in the program's frame [% chord]
  Point maxDeviationAt;          // that input point, in the program's frame [% chord]
};

struct NormalisedSection {
  SectionProfile profile;
  NormalisationReport report;
};

// Normalises the prepared contour and resamples it.
//
// The leading edge is the point of the contour spline farthest from the trailing-edge
// midpoint T (the middle of the first and last points): it is found on the spline, not
// only among the input points, between the neighbours of the farthest input point. The
// frame is then turned and scaled so that the leading edge is (0, 0) and T is (100, 0);
// no point of the contour lies ahead of the leading edge, since all lie within the
// circle about T through it. Each surface's abscissae are stretched so that its
// trailing-edge point lands at x = 100 (a factor 1 for a closed trailing edge), and the
// surface is sampled at x(k) = 50 (1 - cos(pi k / N)), k = 1..N, N = `surfacePoints`.
//
// Throws common::RunError when a surface doubles back (abscissae of its input points not
// growing away from the nose) or when the farthest point is an end of the contour.
NormalisedSection normaliseContour(const std::vector<Point>& contour, int surfacePoints,
                                   const std::string& name);

// The cosine-spaced stations x(1..N) [% chord], x(N) = 100.
std::vector<double> cosineStations(int surfacePoints);

struct Deviation {
  double distance = 0.0;  // [% chord]
  Point at;               // the reference point that is farthest away
};

// The largest distance from any of `reference` [% chord] to the contour through the
// Selig-ordered points of `profile` (joined by the contour spline and sampled finely).
Deviation largestDeviation(const std::vector<Point>& reference, const SectionProfile& profile);

}  // namespace tools
