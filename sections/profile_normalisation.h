#pragma once
// From a closed contour in any position and size to the program's frame: leading edge
// at (0, 0), chord line along +x, both trailing edges at x = 100, each surface resampled
// at cosine-spaced stations.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sections/contour_spline.h"
#include "sections/coordinate_file.h"

namespace sections {

constexpr int kDefaultSurfacePoints = 40;  // the program repanels with 40 nodes per surface
constexpr int kMinSurfacePoints = 3;
constexpr int kMaxSurfacePoints = 50;  // 2 x 50 + 1 = 101, the capacity of the file's tables

// Whether `points` is a count of stations per surface the file takes: a whole number
// from kMinSurfacePoints to kMaxSurfacePoints.
bool isSurfacePointCount(double points);

// The rule as every front end states it: "<option> takes a whole number from 3 to 50".
std::string surfacePointsRule(const std::string& option);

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
  Point nose;                    // leading edge: the input point farthest from the trailing-
                                 // edge midpoint [input units]
  double chord = 0.0;            // nose to trailing-edge midpoint [input units]
  Point chordDirection;          // unit vector from the nose to the trailing-edge midpoint
  double rotation = 0.0;         // turn applied to level the chord line [deg], anticlockwise > 0
  double trailingEdgeGap = 0.0;  // distance between the two trailing-edge points [% chord]
  double upperStretch = 1.0;     // factor on the EXTRADORSO abscissae that puts its end at 100
  double lowerStretch = 1.0;     // same for the INTRADORSO
  int surfacePoints = 0;         // stations per surface besides the leading edge
  double maxDeviation = 0.0;     // largest distance of an input point from the resampled
                                 // contour, both in the program's frame [% chord]
  Point maxDeviationAt;          // that input point, in the program's frame [% chord]
};

// An input point in the program's frame as the normalisation places the stations:
// moved with the leading edge to (0, 0), turned and scaled, then stretched along x by
// the factor of the surface it belongs to [% chord].
Point programFrame(const NormalisationReport& report, Point p, bool upper);

struct NormalisedSection {
  SectionProfile profile;
  NormalisationReport report;
};

// Normalises the prepared contour and resamples it.
//
// The leading edge is the input point farthest from the trailing-edge midpoint T (the
// middle of the first and last points). The frame is turned and scaled so that the
// leading edge is (0, 0) and T is (100, 0); no input point then lies ahead of the
// leading edge, since all lie within the circle about T through it. Each surface's
// abscissae are stretched so that its trailing-edge point lands at x = 100 (a factor 1
// for a closed trailing edge), and the contour spline through the input points is
// sampled at x(k) = 50 (1 - cos(pi k / N)), k = 1..N, N = `surfacePoints`, on each
// surface. A file written this way keeps its leading edge and stations when read again.
//
// Throws common::RunError when a surface doubles back (abscissae of its input points not
// growing away from the nose) or when the farthest point is an end of the contour.
NormalisedSection normaliseContour(const std::vector<Point>& contour, int surfacePoints,
                                   const std::string& name);

// The contour with the point of its spline farthest from the trailing-edge midpoint
// added as a point (it replaces an input point closer than 1e-9 of the contour's size),
// so that the leading edge is the nose of the shape rather than the sample nearest to
// it. A contour already in a normalised frame (its farthest point is the origin and the
// trailing-edge midpoint lies on the x axis) is returned as it is, so that a file written
// by the tool keeps its leading edge when it is read again.
std::vector<Point> withNosePoint(const std::vector<Point>& contour);

// The cosine-spaced stations x(1..N) [% chord], x(N) = 100.
std::vector<double> cosineStations(int surfacePoints);

struct Deviation {
  double distance = 0.0;  // [% chord]
  Point at;               // the reference point that is farthest away
};

// The largest distance from any of `reference` [% chord] to the contour through the
// Selig-ordered points of `profile` (joined by the contour spline and sampled finely).
Deviation largestDeviation(const std::vector<Point>& reference, const SectionProfile& profile);

}  // namespace sections
