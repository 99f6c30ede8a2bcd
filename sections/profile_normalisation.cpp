#include "sections/profile_normalisation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/run_error.h"

namespace sections {

namespace {

// Points closer than this fraction of the contour's size are the same point: far below
// the 5 to 7 digits of database files, far above the rounding of their conversion.
constexpr double kSamePointFraction = 1e-9;
// The first and last points must be trailing-edge points: closer to each other than
// this fraction of the chord, and at least this fraction of the longest nose distance
// away from the nose.
constexpr double kLargestTrailingEdgeGap = 0.25;
constexpr double kSmallestTrailingEdgeReach = 0.75;
// ... and the surfaces must leave them in nearly the same direction, as at a sharp or
// cut-off trailing edge: at a round nose they leave in opposite directions. Real
// trailing-edge wedges stay well below this angle [deg].
constexpr double kLargestTrailingEdgeWedge = 60.0;
constexpr double kWedgeReach = 0.02;  // [chord]
// Input points this close to the leading edge [% chord] are the leading edge itself.
constexpr double kAtTheNose = 1e-7;
// A trailing-edge midpoint this close to the x axis, as a fraction of the contour's
// size, is on it: the ordinates of the two trailing-edge points of a normalised profile
// cancel to the rounding of 7 written decimals.
constexpr double kLevelFraction = 1e-6;
constexpr double kNearKnot = 0.05;
// Samples of the spline per interval when measuring the distance to it: the chord of a
// sample misses the arc by below 1e-5 % chord at the nose of a 12 % thick section.
constexpr int kSamplesPerInterval = 64;

double distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

double contourSize(const std::vector<Point>& points) {
  double xMin = points[0].x, xMax = xMin, yMin = points[0].y, yMax = yMin;
  for (const Point& p : points) {
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  return std::max(xMax - xMin, yMax - yMin);
}

std::size_t farthestFrom(const std::vector<Point>& points, Point from) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (distance(points[i], from) > distance(points[best], from)) best = i;
  }
  return best;
}

double cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int sign(double v) {
  return (v > 0.0) - (v < 0.0);
}

bool onSegment(Point a, Point b, Point p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Segments ab and cd cross or touch.
bool segmentsMeet(Point a, Point b, Point c, Point d) {
  const int o1 = sign(cross(a, b, c));
  const int o2 = sign(cross(a, b, d));
  const int o3 = sign(cross(c, d, a));
  const int o4 = sign(cross(c, d, b));
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && onSegment(a, b, c)) || (o2 == 0 && onSegment(a, b, d)) ||
         (o3 == 0 && onSegment(c, d, a)) || (o4 == 0 && onSegment(c, d, b));
}

// Angle between the directions from the first and from the last point to the first
// points at least `reach` away along the contour [deg]. Measured over a few per cent of
// the chord, it is the wedge angle of a trailing edge, unaffected by the rounding of the
// last points, and well above it at a round nose.
double wedgeAngle(const std::vector<Point>& contour, double reach) {
  const std::size_t n = contour.size();
  std::size_t i = 1;
  while (i + 1 < n && distance(contour[i], contour[0]) < reach) ++i;
  std::size_t j = n - 2;
  while (j > 0 && distance(contour[j], contour[n - 1]) < reach) --j;
  const Point a{contour[i].x - contour[0].x, contour[i].y - contour[0].y};
  const Point b{contour[j].x - contour[n - 1].x, contour[j].y - contour[n - 1].y};
  return std::abs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y)) * 180.0 /
         std::numbers::pi;
}

std::string pointText(Point p) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "(%.6g, %.6g)", p.x, p.y);
  return buffer;
}

// Input points of one surface in the program's frame, from the leading edge outwards.
struct SurfaceTrace {
  std::vector<double> s;  // contour parameter
  std::vector<double> x;  // abscissa in the program's frame before stretching [% chord]
};

}  // namespace

Point programFrame(const NormalisationReport& report, Point p, bool upper) {
  const double dx = p.x - report.nose.x;
  const double dy = p.y - report.nose.y;
  const double ux = report.chordDirection.x;
  const double uy = report.chordDirection.y;
  const double scale = 100.0 / report.chord;
  const double stretch = upper ? report.upperStretch : report.lowerStretch;
  return {(dx * ux + dy * uy) * scale * stretch, (-dx * uy + dy * ux) * scale};
}

double signedArea(const std::vector<Point>& points) {
  double twice = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point a = points[i];
    const Point b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return 0.5 * twice;
}

bool isSurfacePointCount(double points) {
  return points == std::floor(points) && points >= kMinSurfacePoints && points <= kMaxSurfacePoints;
}

std::string surfacePointsRule(const std::string& option) {
  return option + " takes a whole number from " + std::to_string(kMinSurfacePoints) + " to " +
         std::to_string(kMaxSurfacePoints);
}

std::optional<std::pair<std::size_t, std::size_t>> findSelfCrossing(
    const std::vector<Point>& points) {
  const std::size_t segments = points.size() < 2 ? 0 : points.size() - 1;
  const bool closed =
      segments > 0 && points.front().x == points.back().x && points.front().y == points.back().y;
  for (std::size_t i = 0; i < segments; ++i) {
    const Point a = points[i], b = points[i + 1];
    for (std::size_t j = i + 2; j < segments; ++j) {
      if (closed && i == 0 && j == segments - 1) continue;
      const Point c = points[j], d = points[j + 1];
      if (std::max(c.x, d.x) < std::min(a.x, b.x) || std::min(c.x, d.x) > std::max(a.x, b.x) ||
          std::max(c.y, d.y) < std::min(a.y, b.y) || std::min(c.y, d.y) > std::max(a.y, b.y)) {
        continue;
      }
      if (segmentsMeet(a, b, c, d)) return std::pair{i, j};
    }
  }
  return std::nullopt;
}

PreparedContour prepareContour(std::vector<Point> points, std::size_t minPoints) {
  PreparedContour prepared;
  if (points.empty()) throw common::RunError("the file holds no coordinates");
  const double tolerance = kSamePointFraction * contourSize(points);
  double xMin = points[0].x;
  for (const Point& p : points) xMin = std::min(xMin, p.x);
  for (const Point& p : points) {
    if (!prepared.points.empty() && distance(prepared.points.back(), p) <= tolerance) {
      ++prepared.repeatsRemoved;
      if (p.x == xMin) prepared.repeatedLeadingEdge = true;
      continue;
    }
    prepared.points.push_back(p);
  }
  std::vector<Point>& contour = prepared.points;
  if (contour.size() >= 2 && distance(contour.front(), contour.back()) <= tolerance) {
    contour.back() = contour.front();
  } else {
    prepared.openTrailingEdge = true;
  }
  if (contour.size() < minPoints) {
    throw common::RunError("only " + std::to_string(contour.size()) +
                           " distinct points: a profile needs at least " +
                           std::to_string(minPoints));
  }
  const double area = signedArea(contour);
  const double size = contourSize(contour);
  if (!(std::abs(area) > 1e-9 * size * size)) {
    throw common::RunError("the points enclose no area: not a profile contour");
  }
  if (area < 0.0) {
    std::reverse(contour.begin(), contour.end());
    prepared.reversed = true;
  }

  const Point middle{0.5 * (contour.front().x + contour.back().x),
                     0.5 * (contour.front().y + contour.back().y)};
  const Point nose = contour[farthestFrom(contour, middle)];
  const double reach = distance(contour[farthestFrom(contour, nose)], nose);
  const double chord = distance(nose, middle);
  if (distance(contour.front(), contour.back()) > kLargestTrailingEdgeGap * chord ||
      distance(contour.front(), nose) < kSmallestTrailingEdgeReach * reach ||
      distance(contour.back(), nose) < kSmallestTrailingEdgeReach * reach ||
      wedgeAngle(contour, kWedgeReach * chord) > kLargestTrailingEdgeWedge) {
    throw common::RunError("the contour does not start and end at the trailing edge (first point " +
                           pointText(contour.front()) + ", last point " +
                           pointText(contour.back()) + ")");
  }

  if (const auto crossing = findSelfCrossing(contour)) {
    throw common::RunError("the contour crosses itself: the segment from " +
                           pointText(contour[crossing->first]) + " meets the segment from " +
                           pointText(contour[crossing->second]));
  }
  return prepared;
}

std::vector<double> cosineStations(int surfacePoints) {
  std::vector<double> stations;
  for (int k = 1; k <= surfacePoints; ++k) {
    stations.push_back(
        k == surfacePoints ? 100.0 : 50.0 * (1.0 - std::cos(std::numbers::pi * k / surfacePoints)));
  }
  return stations;
}

Deviation largestDeviation(const std::vector<Point>& reference, const SectionProfile& profile) {
  std::vector<Point> points = seligPointsOf(profile);
  for (Point& p : points) p = {100.0 * p.x, 100.0 * p.y};
  const ContourSpline spline(points);
  std::vector<Point> fine;
  for (std::size_t i = 0; i + 1 < spline.size(); ++i) {
    for (int j = 0; j < kSamplesPerInterval; ++j) {
      const double f = static_cast<double>(j) / kSamplesPerInterval;
      fine.push_back(spline.at((1.0 - f) * spline.knot(i) + f * spline.knot(i + 1)));
    }
  }
  fine.push_back(points.back());
  Deviation largest;
  for (const Point& p : reference) {
    const double d = distanceToPolyline(p, fine);
    if (d > largest.distance) largest = {d, p};
  }
  return largest;
}

std::vector<Point> withNosePoint(const std::vector<Point>& contour) {
  const std::size_t n = contour.size();
  const Point middle{0.5 * (contour.front().x + contour.back().x),
                     0.5 * (contour.front().y + contour.back().y)};
  const std::size_t farthest = farthestFrom(contour, middle);
  if (farthest == 0 || farthest + 1 == n) return contour;
  const double size = contourSize(contour);
  if (std::abs(contour[farthest].x) <= kSamePointFraction * size &&
      std::abs(contour[farthest].y) <= kSamePointFraction * size &&
      std::abs(middle.y) <= kLevelFraction * size) {
    return contour;
  }
  const ContourSpline spline(contour);

  // The nose maximises |P(s) - T|: a root of g(s) = (P(s) - T) . P'(s), where g goes from
  // positive to negative. Sample between the neighbours of the farthest point, then
  // bisect the sign change next to the best sample.
  const auto g = [&](double s) {
    const Point p = spline.at(s);
    const Point t = spline.tangent(s);
    return (p.x - middle.x) * t.x + (p.y - middle.y) * t.y;
  };
  const double from = spline.knot(farthest - 1);
  const double to = spline.knot(farthest + 1);
  constexpr int kNoseSamples = 64;
  double sNose = spline.knot(farthest);
  for (int j = 0; j <= kNoseSamples; ++j) {
    const double s = from + (to - from) * j / kNoseSamples;
    if (distance(spline.at(s), middle) > distance(spline.at(sNose), middle)) sNose = s;
  }
  const double step = (to - from) / kNoseSamples;
  double lo = std::max(from, sNose - step);
  double hi = std::min(to, sNose + step);
  if (g(lo) > 0.0 && g(hi) < 0.0) {
    for (int iteration = 0; iteration < 200; ++iteration) {
      const double mid = 0.5 * (lo + hi);
      if (mid <= lo || mid >= hi) break;
      (g(mid) > 0.0 ? lo : hi) = mid;
    }
    sNose = 0.5 * (lo + hi);
  }
  // Inserted between its neighbours, or in place of an input point that lies within a
  // twentieth of an interval: a point right next to another would leave the spline a
  // tiny interval, and with it a kink.
  const Point nose = spline.at(sNose);
  std::size_t next = farthest;
  while (next < n - 1 && spline.knot(next) < sNose) ++next;
  while (next > 1 && spline.knot(next - 1) > sNose) --next;
  const double before = sNose - spline.knot(next - 1);
  const double after = spline.knot(next) - sNose;
  const double interval = spline.knot(next) - spline.knot(next - 1);
  std::vector<Point> result = contour;
  if (before < kNearKnot * interval) {
    result[next - 1] = nose;
  } else if (after < kNearKnot * interval) {
    result[next] = nose;
  } else {
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(next), nose);
  }
  return result;
}

NormalisedSection normaliseContour(const std::vector<Point>& contour, int surfacePoints,
                                   const std::string& name) {
  const std::size_t n = contour.size();
  const Point middle{0.5 * (contour.front().x + contour.back().x),
                     0.5 * (contour.front().y + contour.back().y)};
  const std::size_t farthest = farthestFrom(contour, middle);
  if (farthest == 0 || farthest + 1 == n) {
    throw common::RunError("no leading edge: the trailing edge is the point farthest from itself");
  }
  const ContourSpline spline(contour);
  const double sNose = spline.knot(farthest);

  NormalisationReport report;
  report.nose = contour[farthest];
  report.chord = distance(report.nose, middle);
  report.surfacePoints = surfacePoints;
  report.chordDirection = {(middle.x - report.nose.x) / report.chord,
                           (middle.y - report.nose.y) / report.chord};
  report.rotation =
      -std::atan2(report.chordDirection.y, report.chordDirection.x) * 180.0 / std::numbers::pi;
  report.trailingEdgeGap = distance(contour.front(), contour.back()) * 100.0 / report.chord;
  // Turned and scaled only: the stretch of each surface follows once its end is known.
  const NormalisationReport unstretched = report;
  const auto frame = [&unstretched](Point p) { return programFrame(unstretched, p, true); };

  // The upper surface holds the input points before the nose (the contour runs
  // anticlockwise from the upper trailing edge), the lower surface those after it.
  SurfaceTrace upper{{sNose}, {0.0}};
  SurfaceTrace lower{{sNose}, {0.0}};
  std::vector<std::pair<SurfaceTrace*, std::size_t>> order;
  for (std::size_t i = farthest; i-- > 0;) order.push_back({&upper, i});
  for (std::size_t i = farthest + 1; i < n; ++i) order.push_back({&lower, i});
  for (const auto& [trace, i] : order) {
    const double x = frame(contour[i]).x;
    if (x > trace->x.back()) {
      trace->s.push_back(spline.knot(i));
      trace->x.push_back(x);
    } else if (trace->x.size() > 1 || x < -kAtTheNose) {
      throw common::RunError(std::string(trace == &upper ? "the upper" : "the lower") +
                             " surface turns back at " + pointText(contour[i]) +
                             ": its abscissae must grow from the nose to the trailing edge");
    }
  }
  if (upper.s.size() < 2 || lower.s.size() < 2) {
    throw common::RunError("the leading edge found is an end of the contour");
  }

  const std::vector<double> stations = cosineStations(surfacePoints);
  NormalisedSection section;
  section.profile.name = name;
  std::vector<Point> reference;
  for (SurfaceTrace* trace : {&upper, &lower}) {
    const double trailingX = trace->x.back();
    const double stretch = 100.0 / trailingX;
    (trace == &upper ? report.upperStretch : report.lowerStretch) = stretch;
    std::vector<Point>& surface = trace == &upper ? section.profile.upper : section.profile.lower;
    std::size_t j = 0;  // bracket: x(j) < target <= x(j + 1)
    for (double station : stations) {
      if (station == 100.0) {
        surface.push_back({100.0, frame(spline.at(trace->s.back())).y});
        continue;
      }
      const double target = station / stretch;
      while (trace->x[j + 1] < target) ++j;
      double sBelow = trace->s[j];
      double sAbove = trace->s[j + 1];
      for (int iteration = 0; iteration < 200; ++iteration) {
        const double mid = 0.5 * (sBelow + sAbove);
        if (mid == sBelow || mid == sAbove) break;
        (frame(spline.at(mid)).x < target ? sBelow : sAbove) = mid;
      }
      surface.push_back({station, frame(spline.at(0.5 * (sBelow + sAbove))).y});
    }
    for (std::size_t k = 1; k < trace->s.size(); ++k) {
      const Point p = frame(spline.at(trace->s[k]));
      reference.push_back({p.x * stretch, p.y});
    }
  }
  reference.push_back({0.0, 0.0});
  const Deviation deviation = largestDeviation(reference, section.profile);
  report.maxDeviation = deviation.distance;
  report.maxDeviationAt = deviation.at;
  section.report = report;
  return section;
}

}  // namespace sections
