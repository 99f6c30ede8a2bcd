#include "sections/section_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/command_line.h"
#include "common/run_error.h"
#include "sections/number_text.h"
#include "sections/profile_normalisation.h"

namespace sections {

namespace {

constexpr double kPercent = 100.0;  // the file's chord [% chord]
// Bisections on the spline parameter: 80 halvings take a bracket of the contour's
// length (some 200 % chord) below the rounding of double.
constexpr int kBisections = 80;
// Stations at which t(x) and c(x) are sampled before their extremum is refined: the
// cosine spacing puts the largest of them 0.8 % chord apart, far inside the width of any
// section's maximum.
constexpr int kSearchStations = 400;
constexpr int kGoldenSteps = 80;
// Points closer than this [% chord] are the same point: the 1e-6 % chord of the file's
// six decimals.
constexpr double kSamePoint = 1e-6;
// A hinge this far [% chord] outside a surface is on it: the rounding of the file.
constexpr double kOnSurface = 1e-6;
// A camber below this [chord] is the rounding of a symmetric section's file (six
// decimals of % chord): its position means nothing.
constexpr double kNoCamber = 5e-8;
// Shortest interval next to a point of the knuckle, as a fraction of the surface's
// spacing at the hinge: a quarter keeps the spline's turn at the joint within the
// interval next to it.
constexpr double kKnuckleGap = 0.25;
// Samples along the closing surface when looking for the joint of its two parts.
constexpr int kJointSamples = 400;

double radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

double distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// 6u^5 - 15u^4 + 10u^3 on [0, 1], 0 before, 1 after: zero slope and curvature at both ends.
double quinticRamp(double u) {
  if (u <= 0.0) return 0.0;
  if (u >= 1.0) return 1.0;
  return u * u * u * (10.0 + u * (-15.0 + 6.0 * u));
}

// The section spline and the surfaces read off it at any abscissa [% chord].
class SectionShape {
 public:
  explicit SectionShape(const SectionProfile& profile)
      : points_(contourOf(profile)),
        spline_(points_, SplineEnd::kParabolicRunout),
        noseKnot_(spline_.knot(profile.upper.size())),
        upperEnd_(profile.upper.back().x),
        lowerEnd_(profile.lower.back().x) {}

  // The surface's ordinate at x, x clamped to the surface's range [% chord].
  double y(double x, bool upper) const {
    x = std::clamp(x, 0.0, upper ? upperEnd_ : lowerEnd_);
    // The upper surface runs from s = 0 (trailing edge) to the nose, x falling; the
    // lower from the nose to the end, x growing.
    double lo = upper ? 0.0 : noseKnot_;
    double hi = upper ? noseKnot_ : spline_.length();
    for (int k = 0; k < kBisections; ++k) {
      const double mid = 0.5 * (lo + hi);
      const bool ahead = spline_.at(mid).x < x;
      ((ahead == upper) ? hi : lo) = mid;
    }
    return spline_.at(0.5 * (lo + hi)).y;
  }
  double thickness(double x) const { return y(x, true) - y(x, false); }
  double camber(double x) const { return 0.5 * (y(x, true) + y(x, false)); }
  double end() const { return std::min(upperEnd_, lowerEnd_); }
  const ContourSpline& spline() const { return spline_; }
  double noseKnot() const { return noseKnot_; }
  const std::vector<Point>& points() const { return points_; }

 private:
  static std::vector<Point> contourOf(const SectionProfile& profile) {
    std::vector<Point> points(profile.upper.rbegin(), profile.upper.rend());
    points.push_back({0.0, 0.0});
    points.insert(points.end(), profile.lower.begin(), profile.lower.end());
    return points;
  }

  std::vector<Point> points_;
  ContourSpline spline_;
  double noseKnot_;
  double upperEnd_;
  double lowerEnd_;
};

struct Extremum {
  double x = 0.0;
  double value = 0.0;
};

// The largest f(x) on [0, end]: the best of cosine-spaced stations, refined by golden
// section between its neighbours.
template <typename F>
Extremum largest(const F& f, double end) {
  std::vector<double> xs;
  std::vector<double> fs;
  for (int k = 0; k <= kSearchStations; ++k) {
    xs.push_back(0.5 * end * (1.0 - std::cos(std::numbers::pi * k / kSearchStations)));
    fs.push_back(f(xs.back()));
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < xs.size(); ++k) {
    if (fs[k] > fs[best]) best = k;
  }
  double a = xs[best == 0 ? 0 : best - 1];
  double b = xs[std::min(best + 1, xs.size() - 1)];
  const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int k = 0; k < kGoldenSteps; ++k) {
    const double c = b - ratio * (b - a);
    const double d = a + ratio * (b - a);
    if (f(c) > f(d)) {
      b = d;
    } else {
      a = c;
    }
  }
  Extremum e{0.5 * (a + b), f(0.5 * (a + b))};
  if (fs[best] > e.value) e = {xs[best], fs[best]};
  return e;
}

std::string numberText(double value, int decimals) {
  return formatFixed(value, decimals);
}

// p turned about `centre` by -angle [rad] (clockwise for angle > 0).
Point turned(Point p, Point centre, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dx = p.x - centre.x;
  const double dy = p.y - centre.y;
  return {centre.x + dx * c + dy * s, centre.y - dx * s + dy * c};
}

void appendDistinct(std::vector<Point>& points, Point p) {
  if (!points.empty() && distance(points.back(), p) <= kSamePoint) return;
  if (points.empty() && std::hypot(p.x, p.y) <= kSamePoint) return;  // the nose itself
  points.push_back(p);
}

}  // namespace

SectionProfile sectionProfileOf(const CoordinateFile& file, const std::string& source) {
  if (file.XIN.empty()) throw common::RunError(source + ": no points");
  const auto nose = static_cast<std::size_t>(std::min_element(file.XIN.begin(), file.XIN.end()) -
                                             file.XIN.begin());
  if (file.XIN[nose] != 0.0 || file.YIN[nose] != 0.0) {
    throw common::RunError(source +
                           ": the leading edge (the point of smallest abscissa) is not at (0, 0)");
  }
  SectionProfile profile;
  profile.name = file.PERFIL;
  while (!profile.name.empty() && (profile.name.back() == ' ' || profile.name.back() == '\t')) {
    profile.name.pop_back();
  }
  for (std::size_t i = nose; i-- > 0;) profile.lower.push_back({file.XIN[i], file.YIN[i]});
  for (std::size_t i = nose + 1; i < file.XIN.size(); ++i) {
    profile.upper.push_back({file.XIN[i], file.YIN[i]});
  }
  if (profile.lower.size() < 2 || profile.upper.size() < 2) {
    throw common::RunError(source +
                           ": a surface has fewer than two points besides the leading edge");
  }
  return profile;
}

SectionNumbers sectionNumbers(const SectionProfile& profile) {
  const SectionShape shape(profile);
  SectionNumbers n;
  const Extremum t = largest([&](double x) { return shape.thickness(x); }, shape.end());
  const Extremum cUp = largest([&](double x) { return shape.camber(x); }, shape.end());
  const Extremum cDown = largest([&](double x) { return -shape.camber(x); }, shape.end());
  const Extremum c = cUp.value >= cDown.value ? cUp : Extremum{cDown.x, -cDown.value};
  n.maxThickness = t.value / kPercent;
  n.maxThicknessX = t.x / kPercent;
  n.maxCamber = c.value / kPercent;
  n.maxCamberX = c.x / kPercent;

  // Curvature of a parametric curve: (x' y'' - y' x'') / (x'^2 + y'^2)^(3/2).
  const ContourSpline& spline = shape.spline();
  const Point d1 = spline.tangent(shape.noseKnot());
  const Point d2 = spline.second(shape.noseKnot());
  const double kappa = (d1.x * d2.y - d1.y * d2.x) / std::pow(d1.x * d1.x + d1.y * d1.y, 1.5);
  n.leadingEdgeRadius = 1.0 / std::abs(kappa) / kPercent;

  const std::vector<Point>& p = shape.points();
  n.trailingEdgeGap = distance(p.front(), p.back()) / kPercent;
  // Both surfaces' directions towards the trailing edge: the upper one against the
  // spline's parameter, the lower one along it.
  const Point up = spline.tangent(0.0);
  const Point low = spline.tangent(spline.length());
  const double cosine =
      (-up.x * low.x - up.y * low.y) / (std::hypot(up.x, up.y) * std::hypot(low.x, low.y));
  n.trailingEdgeAngle = degrees(std::acos(std::clamp(cosine, -1.0, 1.0)));
  return n;
}

std::string describeSectionNumbers(const SectionNumbers& n) {
  return "maximum thickness: " + numberText(n.maxThickness, 5) +
         " chord at x = " + numberText(n.maxThicknessX, 4) + " chord\n" +
         (std::abs(n.maxCamber) < kNoCamber
              ? std::string("maximum camber: 0.00000 chord (a symmetric section)\n")
              : "maximum camber: " + numberText(n.maxCamber, 5) +
                    " chord at x = " + numberText(n.maxCamberX, 4) + " chord\n") +
         "leading-edge radius: " + numberText(n.leadingEdgeRadius, 5) + " chord\n" +
         "trailing-edge gap: " + numberText(n.trailingEdgeGap, 6) + " chord\n" +
         "trailing-edge angle: " + numberText(n.trailingEdgeAngle, 2) + " deg\n";
}

void checkShapeEdit(const ShapeEdit& edit) {
  using common::UsageError;
  if (!(edit.thicknessScale > 0.0) || !std::isfinite(edit.thicknessScale)) {
    throw UsageError("--thickness takes a scale above 0");
  }
  if (!std::isfinite(edit.camberScale)) throw UsageError("--camber takes a finite scale");
  if (edit.radiusScale) {
    if (!(*edit.radiusScale > 0.0) || !std::isfinite(*edit.radiusScale)) {
      throw UsageError("--le-radius takes a scale above 0");
    }
    if (!(edit.radiusBlend > 0.0 && edit.radiusBlend <= 1.0)) {
      throw UsageError("--le-radius takes a blend above 0 and at most 1 [chord]");
    }
  }
  if (edit.teGap) {
    if (!(*edit.teGap >= 0.0) || !std::isfinite(*edit.teGap)) {
      throw UsageError("--te-gap takes a gap of 0 or more [chord]");
    }
    if (!(edit.teBlend > 0.0 && edit.teBlend <= 1.0)) {
      throw UsageError("--te-gap takes a blend above 0 and at most 1 [chord]");
    }
  }
}

SectionProfile editSection(const SectionProfile& profile, const ShapeEdit& edit) {
  checkShapeEdit(edit);
  const SectionShape shape(profile);
  const double noseFactor = edit.radiusScale ? std::sqrt(*edit.radiusScale) : 1.0;
  // The factor on t(x) of the scale and the nose blend.
  const auto thicknessFactor = [&](double x) {
    double factor = edit.thicknessScale;
    if (edit.radiusScale) {
      factor *= 1.0 + (noseFactor - 1.0) * (1.0 - quinticRamp(x / (kPercent * edit.radiusBlend)));
    }
    return factor;
  };
  double gapChange = 0.0;
  if (edit.teGap) {
    gapChange = *edit.teGap * kPercent - thicknessFactor(kPercent) * shape.thickness(kPercent);
  }
  // Each point moves by the change of c(x) and half the change of t(x), so that a point
  // whose thickness and camber stay keeps its ordinate to the last bit.
  const auto edited = [&](Point p, bool upper) {
    const double other = shape.y(p.x, !upper);
    const double yu = upper ? p.y : other;
    const double yl = upper ? other : p.y;
    const double t = yu - yl;
    double dt = (thicknessFactor(p.x) - 1.0) * t;
    if (edit.teGap) {
      dt += gapChange *
            quinticRamp((p.x - kPercent * (1.0 - edit.teBlend)) / (kPercent * edit.teBlend));
    }
    if (t + dt < 0.0 && t + dt >= -kSamePoint) dt = -t;  // closed to the rounding
    if (t + dt < 0.0) {
      char where[64];
      std::snprintf(where, sizeof where, "%.4g", p.x / kPercent);
      throw common::RunError(std::string("the edit makes the surfaces cross at x = ") + where +
                             " chord");
    }
    const double dc = (edit.camberScale - 1.0) * 0.5 * (yu + yl);
    return Point{p.x, upper ? p.y + dc + 0.5 * dt : p.y + dc - 0.5 * dt};
  };
  SectionProfile result;
  result.name = profile.name;
  for (const Point& p : profile.upper) result.upper.push_back(edited(p, true));
  for (const Point& p : profile.lower) result.lower.push_back(edited(p, false));
  return result;
}

void parseHingeHeight(const std::string& text, const std::string& option, FlapEdit& flap) {
  if (text == "top") {
    flap.height = HingeHeight::kTop;
  } else if (text == "bottom") {
    flap.height = HingeHeight::kBottom;
  } else if (text == "mid") {
    flap.height = HingeHeight::kMiddle;
  } else if (const std::optional<double> y = parseReal(text)) {
    flap.height = HingeHeight::kGiven;
    flap.hingeY = *y;
  } else {
    throw common::UsageError(option + ": the hinge height '" + text +
                             "' is neither a number [chord] nor top, bottom or mid");
  }
}

namespace {

std::vector<std::string> commaItems(const std::string& text, const std::string& option) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (items.back().empty())
      throw common::UsageError(option + ": an empty item in '" + text + "'");
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

}  // namespace

void parseHinge(const std::string& text, const std::string& option, FlapEdit& flap) {
  const std::vector<std::string> items = commaItems(text, option);
  if (items.size() != 2) {
    throw common::UsageError(option + " takes XH,YH (YH a number, top, bottom or mid)");
  }
  flap.hingeX = optionReal(option, items[0]);
  parseHingeHeight(items[1], option, flap);
}

FlapEdit parseFlapSetting(const std::string& text, const std::string& option) {
  const std::vector<std::string> items = commaItems(text, option);
  if (items.size() != 3) {
    throw common::UsageError(option + " takes XH,YH,DEG (YH a number, top, bottom or mid)");
  }
  FlapEdit flap;
  flap.hingeX = optionReal(option, items[0]);
  parseHingeHeight(items[1], option, flap);
  flap.deflection = optionReal(option, items[2]);
  return flap;
}

void checkFlapEdit(const FlapEdit& flap) {
  if (!(flap.hingeX > 0.0 && flap.hingeX < 1.0)) {
    throw common::UsageError(
        "the flap's hinge abscissa must lie inside the chord, above 0 and below 1");
  }
  if (!std::isfinite(flap.hingeY))
    throw common::UsageError("the flap's hinge height is not finite");
  if (!(std::abs(flap.deflection) <= kMaxFlapDeflection)) {
    throw common::UsageError("the flap's deflection must be within +-" +
                             numberText(kMaxFlapDeflection, 0) + " deg");
  }
}

FlappedSection flapSection(const SectionProfile& profile, const FlapEdit& flap) {
  checkFlapEdit(flap);
  const SectionShape shape(profile);
  const double xh = flap.hingeX * kPercent;
  if (!(xh < shape.end())) {
    throw common::RunError("the hinge lies behind the trailing edge");
  }
  const double yu = shape.y(xh, true);
  const double yl = shape.y(xh, false);
  double yh = 0.0;
  switch (flap.height) {
    case HingeHeight::kGiven:
      yh = flap.hingeY * kPercent;
      break;
    case HingeHeight::kTop:
      yh = yu;
      break;
    case HingeHeight::kBottom:
      yh = yl;
      break;
    case HingeHeight::kMiddle:
      yh = 0.5 * (yu + yl);
      break;
  }
  if (yh > yu + kOnSurface || yh < yl - kOnSurface) {
    throw common::RunError("the hinge (" + numberText(flap.hingeX, 4) + ", " +
                           numberText(yh / kPercent, 4) +
                           ") lies outside the section: at that abscissa it spans y = " +
                           numberText(yl / kPercent, 4) + " to " + numberText(yu / kPercent, 4));
  }
  yh = std::clamp(yh, yl, yu);
  const Point hinge{xh, yh};
  const double angle = radians(flap.deflection);

  FlappedSection result;
  result.hinge = {xh / kPercent, yh / kPercent};
  result.deflection = flap.deflection;
  result.profile.name = profile.name;
  // Surfaces as given, from the nose to the trailing edge.
  // Points of a surface that come to lie next to the knuckle's own points (the ends of
  // the arc, the joint) closer than kKnuckleGap of the surface's spacing there are
  // dropped: so short an interval would put a kink into the spline through the contour.
  std::vector<Point> anchors;
  const auto rebuild = [&](bool upper, std::vector<Point>& out, Point& breakPoint,
                           std::size_t arcBudget) {
    const std::vector<Point>& points = upper ? profile.upper : profile.lower;
    const Point atHinge{xh, upper ? yu : yl};
    // Trailing edge down turns the flap clockwise: the upper side opens.
    const bool opens = angle == 0.0 || (angle > 0.0) == upper;
    if (opens) {
      for (const Point& p : points) {
        if (p.x < xh - kSamePoint) appendDistinct(out, p);
      }
      appendDistinct(out, atHinge);
      breakPoint = atHinge;
      anchors = {atHinge, turned(atHinge, hinge, angle)};
      // The arc about the hinge through the surface at the hinge, with points about as
      // far apart as the surface's own there.
      const double radius = distance(atHinge, hinge);
      const auto after =
          std::find_if(points.begin(), points.end(), [&](const Point& p) { return p.x > xh; });
      const double spacing = after == points.end() || after == points.begin()
                                 ? radius * std::abs(angle)
                                 : distance(*after, *(after - 1));
      std::size_t inner = 0;
      if (spacing > 0.0 && radius * std::abs(angle) > spacing) {
        inner = static_cast<std::size_t>(std::ceil(radius * std::abs(angle) / spacing)) - 1;
      }
      inner = std::min(inner, arcBudget);
      for (std::size_t k = 1; k <= inner + 1; ++k) {
        appendDistinct(out,
                       turned(atHinge, hinge,
                              angle * static_cast<double>(k) / static_cast<double>(inner + 1)));
      }
      for (const Point& p : points) {
        if (p.x > xh + kSamePoint) appendDistinct(out, turned(p, hinge, angle));
      }
      return;
    }
    // The side that closes: the turned surface starts inside the fixed part and leaves
    // it through the fixed surface ahead of the hinge; that crossing is the joint.
    const auto along = [&](double x) { return turned({x, shape.y(x, upper)}, hinge, angle); };
    const auto inside = [&](double x) {
      const Point q = along(x);
      const double fixed = shape.y(q.x, upper);
      return upper ? q.y < fixed : q.y > fixed;
    };
    const double end = upper ? profile.upper.back().x : profile.lower.back().x;
    double x0 = xh;
    if (distance(atHinge, hinge) > kOnSurface && inside(xh)) {
      double lo = xh, hi = xh;
      bool found = false;
      for (int k = 1; k <= kJointSamples; ++k) {
        const double x = xh + (end - xh) * k / kJointSamples;
        if (!inside(x) || along(x).x > xh) {
          lo = xh + (end - xh) * (k - 1) / kJointSamples;
          hi = x;
          found = true;
          break;
        }
      }
      if (!found) throw common::RunError("the flap's surfaces do not meet ahead of the hinge");
      for (int k = 0; k < kBisections; ++k) {
        const double mid = 0.5 * (lo + hi);
        (inside(mid) && along(mid).x <= xh ? lo : hi) = mid;
      }
      x0 = 0.5 * (lo + hi);
    }
    const Point joint = along(x0);
    anchors = {joint};
    for (const Point& p : points) {
      if (p.x < joint.x - kSamePoint) appendDistinct(out, p);
    }
    appendDistinct(out, joint);
    breakPoint = joint;
    for (const Point& p : points) {
      if (p.x > x0 + kSamePoint) appendDistinct(out, turned(p, hinge, angle));
    }
  };
  const bool upperOpens = angle >= 0.0;
  // The side that closes first: the arc of the other takes what the file's 101 points leave.
  constexpr std::size_t kMostPoints = 2 * kMaxSurfacePoints;  // besides the leading edge
  std::vector<Point>& closing = upperOpens ? result.profile.lower : result.profile.upper;
  std::vector<Point>& opening = upperOpens ? result.profile.upper : result.profile.lower;
  Point& closingBreak = upperOpens ? result.lowerBreak : result.upperBreak;
  Point& openingBreak = upperOpens ? result.upperBreak : result.lowerBreak;
  const auto thinned = [&](bool upper, std::vector<Point>& out) {
    const std::vector<Point>& points = upper ? profile.upper : profile.lower;
    const auto after =
        std::find_if(points.begin(), points.end(), [&](const Point& p) { return p.x > xh; });
    if (after == points.begin() || after == points.end()) return;
    const double gap = kKnuckleGap * distance(*after, *(after - 1));
    std::vector<Point> kept;
    for (std::size_t k = 0; k < out.size(); ++k) {
      const bool anchor = std::any_of(anchors.begin(), anchors.end(),
                                      [&](const Point& a) { return distance(a, out[k]) == 0.0; });
      const bool near = std::any_of(anchors.begin(), anchors.end(),
                                    [&](const Point& a) { return distance(a, out[k]) < gap; });
      if (anchor || !near || k + 1 == out.size()) kept.push_back(out[k]);
    }
    out = std::move(kept);
  };
  rebuild(!upperOpens, closing, closingBreak, 0);
  thinned(!upperOpens, closing);
  const std::size_t openingPoints = (upperOpens ? profile.upper.size() : profile.lower.size()) + 2;
  const std::size_t used = closing.size() + openingPoints;
  const std::size_t budget = used < kMostPoints ? kMostPoints - used : 0;
  rebuild(upperOpens, opening, openingBreak, budget);
  thinned(upperOpens, opening);
  if (closing.size() + opening.size() > kMostPoints) {
    throw common::RunError(
        "the flapped section needs " + std::to_string(closing.size() + opening.size() + 1) +
        " points, more than a coordinate file takes: use fewer points per surface");
  }
  for (Point* p : {&result.upperBreak, &result.lowerBreak}) *p = {p->x / kPercent, p->y / kPercent};

  const std::vector<Point> contour = seligPointsOf(result.profile);
  if (const auto crossing = findSelfCrossing(contour)) {
    throw common::RunError("the flapped contour crosses itself near x = " +
                           numberText(contour[crossing->first].x, 4) + " chord");
  }
  return result;
}

std::string describeFlap(const FlappedSection& flapped) {
  return "flap hinged at (" + numberText(flapped.hinge.x, 4) + ", " +
         numberText(flapped.hinge.y, 4) + ") chord, deflected " +
         numberText(flapped.deflection, 2) + " deg (trailing edge down > 0)\n";
}

bool onFlap(const FlappedSection& flapped, Point p, bool upper) {
  const Point h = flapped.hinge;
  const Point b = upper ? flapped.upperBreak : flapped.lowerBreak;
  Point d{b.x - h.x, b.y - h.y};
  if (std::hypot(d.x, d.y) <= kSamePoint / kPercent) d = {0.0, upper ? 1.0 : -1.0};
  const std::vector<Point>& surface = upper ? flapped.profile.upper : flapped.profile.lower;
  const Point te{surface.back().x / kPercent, surface.back().y / kPercent};
  const auto side = [&](Point q) { return d.x * (q.y - h.y) - d.y * (q.x - h.x); };
  return side(p) * side(te) > 0.0;
}

}  // namespace sections
