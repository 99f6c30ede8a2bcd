#pragma once
// Smooth interpolation of a contour given as points: a natural cubic spline of each
// coordinate over the accumulated chord length between the points.
//
// A parametric spline follows a rounded nose without the overshoot that a spline of y
// over x shows where the surface turns vertical, and it needs no split of the contour
// into surfaces before the leading edge is known.

#include <cstddef>
#include <vector>

namespace sections {

struct Point {
  double x = 0.0;  // abscissa [input units, or % chord once normalised]
  double y = 0.0;  // ordinate [same unit]
};

// How a cubic spline ends (Ahlberg, Nilson & Walsh, ch. 2).
enum class SplineEnd {
  kNatural,          // zero second derivative at both ends
  kParabolicRunout,  // zero third derivative in both end intervals: M(0) = M(1) and
                     // M(n-1) = M(n-2), the end pieces are parabolas
};

// Cubic spline v(t) through (t(i), v(i)), i = 0..n-1 (Ahlberg, Nilson & Walsh, ch. 2),
// natural unless told otherwise. Needs n >= 2 and t strictly increasing; beyond the ends
// it extends the end cubics.
class CubicSpline {
 public:
  CubicSpline() = default;
  CubicSpline(std::vector<double> t, std::vector<double> v, SplineEnd end = SplineEnd::kNatural);

  double value(double t) const;
  double slope(double t) const;      // dv/dt
  double curvature(double t) const;  // d2v/dt2

 private:
  std::size_t interval(double t) const;  // k with t(k) <= t < t(k+1), clamped to 0..n-2

  std::vector<double> t_;
  std::vector<double> v_;
  std::vector<double> curvature_;  // d2v/dt2 at the knots
};

// The contour through `points` in their order, parameter s = chord length accumulated
// from point 0 [input units]. Consecutive points must differ.
class ContourSpline {
 public:
  explicit ContourSpline(const std::vector<Point>& points, SplineEnd end = SplineEnd::kNatural);

  Point at(double s) const;
  Point tangent(double s) const;  // (dx/ds, dy/ds), not normalised
  Point second(double s) const;   // (d2x/ds2, d2y/ds2)
  double knot(std::size_t i) const { return s_[i]; }
  std::size_t size() const { return s_.size(); }
  double length() const { return s_.back(); }

 private:
  std::vector<double> s_;
  CubicSpline x_;
  CubicSpline y_;
};

// Smallest distance from `p` to the polyline through `vertices` (at least one vertex).
double distanceToPolyline(Point p, const std::vector<Point>& vertices);

}  // namespace sections
