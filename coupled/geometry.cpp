#include "coupled/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "common/run_error.h"
#include "sections/contour_spline.h"
#include "sections/profile_normalisation.h"

namespace coupled {

namespace {

// Fine samples of the spline used to build the node density [count], and the passes of
// the (1 2 1)/4 filter smoothing it: 60 passes spread a spike over about +-5 samples
// (about 0.005 chord), so adjacent panels differ in length by a few per cent at most.
constexpr int kDensitySamples = 3000;
constexpr int kSmoothingPasses = 60;

double distanceSquared(sections::Point a, sections::Point b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Arc-length position of the spline point farthest from `t`: a scan on `samples`
// steps, then bisection within the best step.
double farthestPoint(const sections::ContourSpline& spline, sections::Point t, int samples) {
  const double length = spline.length();
  int best = 0;
  double bestD = -1.0;
  for (int k = 0; k <= samples; ++k) {
    const double d = distanceSquared(spline.at(length * k / samples), t);
    if (d > bestD) {
      bestD = d;
      best = k;
    }
  }
  // The distance is stationary where (p(s) - t).p'(s) changes sign from + to -: bisection
  // on that sign reaches full precision where a search on the distance itself would stop
  // at the square root of the rounding error.
  auto slope = [&](double s) {
    const sections::Point p = spline.at(s);
    const sections::Point d = spline.tangent(s);
    return (p.x - t.x) * d.x + (p.y - t.y) * d.y;
  };
  double a = length * std::max(best - 1, 0) / samples;
  double b = length * std::min(best + 1, samples) / samples;
  if (!(slope(a) > 0.0 && slope(b) < 0.0)) return length * best / samples;
  for (int it = 0; it < 200 && b - a > 1e-15 * length; ++it) {
    const double m = 0.5 * (a + b);
    (slope(m) > 0.0 ? a : b) = m;
  }
  return 0.5 * (a + b);
}

}  // namespace

Vec2 toChordFrame(const AirfoilGeometry& g, Vec2 p) {
  const double c = std::cos(g.rotation);
  const double s = std::sin(g.rotation);
  const double dx = (p.x - g.inputNose.x) / g.inputChord;
  const double dy = (p.y - g.inputNose.y) / g.inputChord;
  return {c * dx + s * dy, -s * dx + c * dy};
}

// Node placement. The nodes divide the integral of a density w(s) over the arc length s
// into equal parts, w being
//
//   w(s) = 1 + Ak sqrt(|kappa(s)| c) + At (exp(-s / (l c)) + exp(-(Stot - s) / (l c)))
//
// (kappa the contour curvature, c the chord, Ak = curvatureWeight, At = trailingEdgeWeight,
// l = trailingEdgeReach), smoothed by repeated (1 2 1)/4 filtering on fine samples. The
// panel length is thus proportional to 1/w: about (1 + Ak sqrt(c / r_LE)) times shorter at a
// nose of radius r_LE than on the flat middle of the surfaces, (1 + 2 At) times shorter at
// the trailing edge, with growth between them as smooth as w. The square root keeps
// the nose from taking most of the nodes on very sharp noses. The leading edge is a node;
// each surface gets a share of the N panels proportional to its part of the integral, so
// a symmetric contour gets mirror-image nodes.
namespace {

// Node density w on kDensitySamples + 1 samples uniform in arc length s along the contour
// (total [input units], chord [input units]): 1, plus a curvature term from the turning of
// the tangent and a trailing-edge term (weights and reach from options), smoothed by
// kSmoothingPasses passes of (1, 2, 1) / 4.
std::vector<double> nodeDensity(const sections::ContourSpline& spline, double total, double chord,
                                const PanelOptions& options) {
  const int m = kDensitySamples;
  std::vector<double> angle(static_cast<std::size_t>(m) + 1), w(angle.size());
  for (int k = 0; k <= m; ++k) {
    const sections::Point t = spline.tangent(total * k / m);
    angle[static_cast<std::size_t>(k)] = std::atan2(t.y, t.x);
  }
  for (int k = 1; k <= m; ++k) {  // unwrap
    double& a = angle[static_cast<std::size_t>(k)];
    const double prev = angle[static_cast<std::size_t>(k) - 1];
    while (a - prev > std::numbers::pi) a -= 2.0 * std::numbers::pi;
    while (a - prev < -std::numbers::pi) a += 2.0 * std::numbers::pi;
  }
  const double h = total / m;
  const double reach = options.trailingEdgeReach * chord;
  for (int k = 0; k <= m; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const std::size_t lo = k == 0 ? 0 : i - 1;
    const std::size_t hi = k == m ? i : i + 1;
    const double kappa = (angle[hi] - angle[lo]) / (h * static_cast<double>(hi - lo));
    const double s = h * k;
    w[i] = 1.0 + options.curvatureWeight * std::sqrt(std::abs(kappa) * chord) +
           options.trailingEdgeWeight * (std::exp(-s / reach) + std::exp(-(total - s) / reach));
  }
  std::vector<double> tmp(w.size());
  for (int pass = 0; pass < kSmoothingPasses; ++pass) {
    tmp = w;
    for (std::size_t i = 1; i + 1 < w.size(); ++i)
      w[i] = 0.25 * (tmp[i - 1] + 2.0 * tmp[i] + tmp[i + 1]);
  }
  return w;
}

// The cumulative integral W(s) of a density w sampled every h in arc length (trapezoidal,
// exact for w linear between samples) and its inverse.
class DensityIntegral {
 public:
  DensityIntegral(std::vector<double> w, double h) : w_(std::move(w)), h_(h), cum_(w_.size(), 0.0) {
    for (std::size_t i = 1; i < w_.size(); ++i)
      cum_[i] = cum_[i - 1] + 0.5 * h_ * (w_[i - 1] + w_[i]);
  }
  double at(double s) const {
    const int m = kDensitySamples;
    const double h = h_;
    const auto& w = w_;
    const auto& cum = cum_;
    const double u = std::clamp(s / h, 0.0, static_cast<double>(m));
    const std::size_t i = std::min(static_cast<std::size_t>(u), static_cast<std::size_t>(m) - 1);
    const double f = u - static_cast<double>(i);
    return cum[i] + f * h * (w[i] + 0.5 * f * (w[i + 1] - w[i]));  // exact for linear w
  }
  // Inverse of at, linear within a sample step.
  double arcAt(double target) const {
    const int m = kDensitySamples;
    const auto& cum = cum_;
    const auto it = std::upper_bound(cum.begin(), cum.end(), target);
    const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(it - cum.begin()), 1,
                                                  static_cast<std::size_t>(m)) -
                          1;
    const double f = std::clamp((target - cum[i]) / (cum[i + 1] - cum[i]), 0.0, 1.0);
    return h_ * (static_cast<double>(i) + f);
  }
  double total() const { return cum_.back(); }

 private:
  std::vector<double> w_;
  double h_;
  std::vector<double> cum_;
};

// Nodes 0..g.N at equal steps of W, the leading-edge node g.leadingEdgeNode at sLe
// (placed at (0, 0)), in the chord frame of g; a closed trailing edge at (1, 0); the
// trailing-edge gap and the arc lengths S.
void placeNodes(const sections::ContourSpline& spline, double total, double sLe,
                const DensityIntegral& W, bool openTrailingEdge, AirfoilGeometry& g) {
  const int n = g.N;
  const int nUpper = g.leadingEdgeNode;
  const double wLe = W.at(sLe);
  const double wTot = W.total();
  g.X.resize(static_cast<std::size_t>(n) + 1);
  g.Y.resize(g.X.size());
  g.S.resize(g.X.size());
  for (int k = 0; k <= n; ++k) {
    double s;
    if (k == 0) {
      s = 0.0;
    } else if (k == n) {
      s = total;
    } else if (k == nUpper) {
      s = sLe;
    } else if (k < nUpper) {
      s = W.arcAt(wLe * k / nUpper);
    } else {
      s = W.arcAt(wLe + (wTot - wLe) * (k - nUpper) / (n - nUpper));
    }
    const sections::Point q = spline.at(s);
    const Vec2 c = toChordFrame(g, {q.x, q.y});
    g.X[static_cast<std::size_t>(k)] = c.x;
    g.Y[static_cast<std::size_t>(k)] = c.y;
  }
  g.X[static_cast<std::size_t>(nUpper)] = 0.0;
  g.Y[static_cast<std::size_t>(nUpper)] = 0.0;
  g.sharpTrailingEdge = !openTrailingEdge;
  if (g.sharpTrailingEdge) {
    g.X.front() = g.X.back() = 1.0;
    g.Y.front() = g.Y.back() = 0.0;
  }
  g.trailingEdgeGap = std::hypot(g.X.front() - g.X.back(), g.Y.front() - g.Y.back());
  g.S[0] = 0.0;
  for (std::size_t i = 1; i < g.S.size(); ++i) {
    g.S[i] = g.S[i - 1] + std::hypot(g.X[i] - g.X[i - 1], g.Y[i] - g.Y[i - 1]);
  }
}

}  // namespace

AirfoilGeometry repanel(std::span<const double> x, std::span<const double> y,
                        const PanelOptions& options) {
  if (x.size() != y.size()) {
    throw common::RunError("coordinate arrays of unequal length: " + std::to_string(x.size()) +
                           " abscissae, " + std::to_string(y.size()) + " ordinates");
  }
  if (options.panels < kMinPanelCount || options.panels > kMaxPanelCount) {
    throw common::RunError("panel count " + std::to_string(options.panels) + " outside " +
                           std::to_string(kMinPanelCount) + ".." + std::to_string(kMaxPanelCount));
  }
  std::vector<sections::Point> points(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) points[i] = {x[i], y[i]};
  const sections::PreparedContour prepared = sections::prepareContour(std::move(points), 5);
  const std::vector<sections::Point>& p = prepared.points;
  const sections::ContourSpline spline(p);
  const double total = spline.length();

  const sections::Point te{0.5 * (p.front().x + p.back().x), 0.5 * (p.front().y + p.back().y)};
  const double sLe = farthestPoint(spline, te, 400);
  const sections::Point nose = spline.at(sLe);

  AirfoilGeometry g;
  g.N = options.panels;
  g.inputNose = {nose.x, nose.y};
  g.inputChord = std::sqrt(distanceSquared(nose, te));
  g.rotation = std::atan2(te.y - nose.y, te.x - nose.x);
  const double chord = g.inputChord;

  const DensityIntegral W(nodeDensity(spline, total, chord, options), total / kDensitySamples);
  const double wLe = W.at(sLe);
  const double wTot = W.total();
  const int n = g.N;
  const int nUpper = std::clamp(static_cast<int>(std::lround(n * wLe / wTot)), 2, n - 2);
  g.leadingEdgeNode = nUpper;
  placeNodes(spline, total, sLe, W, prepared.openTrailingEdge, g);
  return g;
}

AirfoilGeometry inInputFrame(const AirfoilGeometry& geometry, double unit) {
  AirfoilGeometry g = geometry;
  const double c = std::cos(geometry.rotation);
  const double s = std::sin(geometry.rotation);
  const double scale = geometry.inputChord / unit;
  for (std::size_t i = 0; i < g.X.size(); ++i) {
    const double x = geometry.X[i];
    const double y = geometry.Y[i];
    g.X[i] = (geometry.inputNose.x + geometry.inputChord * (c * x - s * y)) / unit;
    g.Y[i] = (geometry.inputNose.y + geometry.inputChord * (s * x + c * y)) / unit;
  }
  for (double& arc : g.S) arc *= scale;
  g.trailingEdgeGap = geometry.trailingEdgeGap * scale;
  g.inputNose = {0.0, 0.0};
  g.inputChord = unit;
  g.rotation = 0.0;
  return g;
}

AirfoilGeometry repanel(const sections::CoordinateFile& file, const PanelOptions& options) {
  const std::vector<sections::Point> selig = sections::seligPointsOf(file);
  std::vector<double> x(selig.size()), y(selig.size());
  for (std::size_t i = 0; i < selig.size(); ++i) {
    x[i] = selig[i].x;
    y[i] = selig[i].y;
  }
  return repanel(x, y, options);
}

}  // namespace coupled
