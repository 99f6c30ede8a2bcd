#include "sections/contour_spline.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace sections {

CubicSpline::CubicSpline(std::vector<double> t, std::vector<double> v, SplineEnd end)
    : t_(std::move(t)), v_(std::move(v)), curvature_(t_.size(), 0.0) {
  assert(t_.size() == v_.size() && t_.size() >= 2);
  const std::size_t n = t_.size();
  if (n < 3) return;
  // Tridiagonal system for the interior curvatures M(1..n-2), M(0) = M(n-1) = 0:
  // h(i-1) M(i-1) + 2 (h(i-1) + h(i)) M(i) + h(i) M(i+1) = 6 (s(i) - s(i-1)),
  // with h(i) = t(i+1) - t(i) and s(i) the slope of interval i. Thomas algorithm: the
  // matrix is diagonally dominant, so no pivoting is needed. A parabolic run-out puts
  // M(0) = M(1) and M(n-1) = M(n-2) into the first and last rows, which adds h(0) and
  // h(n-2) to their diagonals and keeps the dominance.
  const bool runout = end == SplineEnd::kParabolicRunout;
  std::vector<double> diagonal(n, 0.0);
  std::vector<double> rhs(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double hPrev = t_[i] - t_[i - 1];
    const double h = t_[i + 1] - t_[i];
    diagonal[i] = 2.0 * (hPrev + h);
    if (runout && i == 1) diagonal[i] += hPrev;
    if (runout && i + 2 == n) diagonal[i] += h;
    rhs[i] = 6.0 * ((v_[i + 1] - v_[i]) / h - (v_[i] - v_[i - 1]) / hPrev);
    if (i > 1) {
      const double factor = hPrev / diagonal[i - 1];
      diagonal[i] -= factor * hPrev;
      rhs[i] -= factor * rhs[i - 1];
    }
  }
  for (std::size_t i = n - 2; i >= 1; --i) {
    const double h = t_[i + 1] - t_[i];
    curvature_[i] = (rhs[i] - h * curvature_[i + 1]) / diagonal[i];
  }
  if (runout) {
    curvature_[0] = curvature_[1];
    curvature_[n - 1] = curvature_[n - 2];
  }
}

std::size_t CubicSpline::interval(double t) const {
  const auto upper = std::upper_bound(t_.begin(), t_.end(), t);
  const auto k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(upper - t_.begin() - 1, 0));
  return std::min(k, t_.size() - 2);
}

double CubicSpline::value(double t) const {
  const std::size_t k = interval(t);
  const double h = t_[k + 1] - t_[k];
  const double a = (t_[k + 1] - t) / h;
  const double b = (t - t_[k]) / h;
  return a * v_[k] + b * v_[k + 1] +
         ((a * a * a - a) * curvature_[k] + (b * b * b - b) * curvature_[k + 1]) * h * h / 6.0;
}

double CubicSpline::slope(double t) const {
  const std::size_t k = interval(t);
  const double h = t_[k + 1] - t_[k];
  const double a = (t_[k + 1] - t) / h;
  const double b = (t - t_[k]) / h;
  return (v_[k + 1] - v_[k]) / h - (3.0 * a * a - 1.0) / 6.0 * h * curvature_[k] +
         (3.0 * b * b - 1.0) / 6.0 * h * curvature_[k + 1];
}

double CubicSpline::curvature(double t) const {
  const std::size_t k = interval(t);
  const double h = t_[k + 1] - t_[k];
  const double a = (t_[k + 1] - t) / h;
  const double b = (t - t_[k]) / h;
  return a * curvature_[k] + b * curvature_[k + 1];
}

ContourSpline::ContourSpline(const std::vector<Point>& points, SplineEnd end) {
  assert(points.size() >= 2);
  std::vector<double> xs, ys;
  s_.reserve(points.size());
  double s = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) s += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    s_.push_back(s);
    xs.push_back(points[i].x);
    ys.push_back(points[i].y);
  }
  x_ = CubicSpline(s_, std::move(xs), end);
  y_ = CubicSpline(s_, std::move(ys), end);
}

Point ContourSpline::at(double s) const {
  return {x_.value(s), y_.value(s)};
}

Point ContourSpline::tangent(double s) const {
  return {x_.slope(s), y_.slope(s)};
}

Point ContourSpline::second(double s) const {
  return {x_.curvature(s), y_.curvature(s)};
}

double distanceToPolyline(Point p, const std::vector<Point>& vertices) {
  assert(!vertices.empty());
  double best = std::hypot(p.x - vertices[0].x, p.y - vertices[0].y);
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const Point a = vertices[i - 1];
    const Point b = vertices[i];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double f = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    f = std::clamp(f, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - (a.x + f * dx), p.y - (a.y + f * dy)));
  }
  return best;
}

}  // namespace sections
