// Section numbers, shape edits and flaps in the frame of the coordinate file.

#include "sections/section_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/run_error.h"
#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "sections/naca_sections.h"
#include "sections/profile_limits.h"
#include "sections/profile_normalisation.h"
#include "support/sections.h"

namespace {

using sections::Point;
using sections::SectionProfile;

SectionProfile imported(const std::string& file) {
  return sections::importSection(test_support::dataFile(file), "", file, 40).profile;
}

SectionProfile naca(const std::string& digits) {
  return sections::nacaProfile(sections::parseNacaDesignation(digits, false), 40).profile;
}

// Tolerances of the comparison with the independent computation.
constexpr double kSize = 1e-4;      // thickness and camber [chord]
constexpr double kPosition = 0.01;  // their positions [chord]
constexpr double kRadius = 0.05;    // relative, the nose radius
constexpr double kGap = 1e-5;       // [chord]
constexpr double kAngle = 2.0;      // [deg]

TEST(SectionNumbers, AgreeWithAnIndependentComputationOnDatabaseFiles) {
  // Reference: a numpy script on the files `profile import` and `profile naca` write
  // (40 stations per surface, the same x on both): thickness and camber from a parabola
  // through the three stations around the largest value, the nose radius and end
  // tangents from a spline of x and y over the chord length with M(0) = M(1) and
  // M(n-1) = M(n-2) solved as a dense system. The NACA 0012 nose radius of the
  // analytic section is 1.1019 t^2 = 0.01587: 40 stations a surface put the spline's
  // 7 % below it (5 % at 50 stations, 1 % at 100), the definition's own error.
  struct Case {
    const char* name;
    SectionProfile profile;
    sections::SectionNumbers expected;
  };
  const std::vector<Case> cases = {
      {"n0012.dat", imported("n0012.dat"), {0.120028, 0.3006, 0.0, 0.0, 0.014680, 0.00252, 15.972}},
      // In the import frame the chord line runs from the point farthest from the trailing
      // edge, 0.0016 c above the mean line's nose: the camber is 0.0191, not 0.02.
      {"NACA 2412",
       naca("2412"),
       {0.120061, 0.2998, 0.019057, 0.4197, 0.014753, 0.0025145, 15.940}},
      {"e387.dat",
       imported("e387.dat"),
       {0.090725, 0.3124, 0.037845, 0.4053, 0.006859, 0.0, 3.652}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sections::SectionNumbers n = sections::sectionNumbers(c.profile);
    EXPECT_NEAR(n.maxThickness, c.expected.maxThickness, kSize);
    EXPECT_NEAR(n.maxThicknessX, c.expected.maxThicknessX, kPosition);
    EXPECT_NEAR(n.maxCamber, c.expected.maxCamber, kSize);
    if (c.expected.maxCamber != 0.0) {
      EXPECT_NEAR(n.maxCamberX, c.expected.maxCamberX, kPosition);
    }
    EXPECT_NEAR(n.leadingEdgeRadius, c.expected.leadingEdgeRadius,
                kRadius * c.expected.leadingEdgeRadius);
    EXPECT_NEAR(n.trailingEdgeGap, c.expected.trailingEdgeGap, kGap);
    EXPECT_NEAR(n.trailingEdgeAngle, c.expected.trailingEdgeAngle, kAngle);
  }
  // The analytic NACA 0012: 12 % at 30 %, trailing-edge wedge 2 atan(0.1403) = 15.98 deg.
  const sections::SectionNumbers n0012 = sections::sectionNumbers(naca("0012"));
  EXPECT_NEAR(n0012.maxThickness, 0.12, kSize);
  EXPECT_NEAR(n0012.maxThicknessX, 0.30, kPosition);
  EXPECT_NEAR(n0012.trailingEdgeAngle, 15.98, kAngle);
}

TEST(SectionNumbers, ParabolicRunoutSplineEndsAreParabolas) {
  // v = t^2 is a parabola: the run-out spline reproduces it, second derivative 2 everywhere;
  // the natural one bends to zero at the ends.
  const std::vector<double> t = {0.0, 0.3, 1.0, 1.5, 2.5};
  std::vector<double> v;
  for (double x : t) v.push_back(x * x);
  const sections::CubicSpline runout(t, v, sections::SplineEnd::kParabolicRunout);
  const sections::CubicSpline natural(t, v);
  for (double x : {0.0, 0.1, 1.2, 2.5}) {
    EXPECT_NEAR(runout.value(x), x * x, 1e-12) << x;
    EXPECT_NEAR(runout.curvature(x), 2.0, 1e-12) << x;
  }
  EXPECT_EQ(natural.curvature(0.0), 0.0);
}

// The other surface's ordinate at each station: imported profiles share their stations.
void expectSameStations(const SectionProfile& p) {
  ASSERT_EQ(p.upper.size(), p.lower.size());
  for (std::size_t k = 0; k < p.upper.size(); ++k) ASSERT_EQ(p.upper[k].x, p.lower[k].x);
}

TEST(ShapeEdit, ScalesThicknessAndCamberAtTheSameStations) {
  const SectionProfile e387 = imported("e387.dat");
  expectSameStations(e387);
  const sections::SectionNumbers before = sections::sectionNumbers(e387);

  sections::ShapeEdit thicker;
  thicker.thicknessScale = 1.2;
  const sections::SectionNumbers after = sections::sectionNumbers(editSection(e387, thicker));
  EXPECT_NEAR(after.maxThickness, 1.2 * before.maxThickness, kSize);
  EXPECT_NEAR(after.maxThicknessX, before.maxThicknessX, 1e-3);
  EXPECT_NEAR(after.maxCamber, before.maxCamber, 1e-7);

  sections::ShapeEdit flat;
  flat.camberScale = 0.0;
  const SectionProfile symmetric = editSection(e387, flat);
  for (std::size_t k = 0; k < symmetric.upper.size(); ++k) {
    EXPECT_EQ(symmetric.upper[k].x, e387.upper[k].x);
    EXPECT_NEAR(symmetric.upper[k].y, -symmetric.lower[k].y, 1e-12) << k;
    EXPECT_NEAR(symmetric.upper[k].y - symmetric.lower[k].y, e387.upper[k].y - e387.lower[k].y,
                1e-12);
  }

  sections::ShapeEdit inverted;
  inverted.camberScale = -1.0;
  const SectionProfile upsideDown = editSection(e387, inverted);
  for (std::size_t k = 0; k < e387.upper.size(); ++k) {
    EXPECT_NEAR(upsideDown.upper[k].y, -e387.lower[k].y, 1e-12) << k;
  }
}

TEST(ShapeEdit, TrailingEdgeGapIsExactAtTheEndAndMovesNothingAheadOfTheBlend) {
  const SectionProfile e387 = imported("e387.dat");  // closed trailing edge
  for (const double gap : {0.0, 0.005, 0.02}) {
    sections::ShapeEdit edit;
    edit.teGap = gap;
    edit.teBlend = 0.2;
    const SectionProfile opened = editSection(e387, edit);
    EXPECT_NEAR(opened.upper.back().y - opened.lower.back().y, 100.0 * gap, 1e-12);
    for (std::size_t k = 0; k < e387.upper.size(); ++k) {
      if (e387.upper[k].x >= 80.0) continue;
      EXPECT_NEAR(opened.upper[k].y, e387.upper[k].y, 1e-12) << k;
      EXPECT_NEAR(opened.lower[k].y, e387.lower[k].y, 1e-12) << k;
    }
    EXPECT_NEAR(sections::sectionNumbers(opened).trailingEdgeGap, gap, kGap);
  }
}

TEST(ShapeEdit, NoseRadiusScalesWithTheSquareOfTheNoseThicknessFactor) {
  // The spline's radius follows the shape only to its 7 % error (see above), which
  // scales with it: the ratio holds to a few per cent.
  const SectionProfile n0012 = naca("0012");
  sections::ShapeEdit edit;
  edit.radiusScale = 2.0;
  edit.radiusBlend = 0.3;
  const SectionProfile blunter = editSection(n0012, edit);
  EXPECT_NEAR(sections::sectionNumbers(blunter).leadingEdgeRadius /
                  sections::sectionNumbers(n0012).leadingEdgeRadius,
              2.0, 0.1);
  for (std::size_t k = 0; k < n0012.upper.size(); ++k) {
    if (n0012.upper[k].x < 30.0) continue;
    EXPECT_EQ(blunter.upper[k].y, n0012.upper[k].y) << k;
  }
}

TEST(ShapeEdit, RefusesScalesAndGapsOutOfRange) {
  const auto refused = [](auto change) {
    sections::ShapeEdit edit;
    change(edit);
    EXPECT_THROW(sections::checkShapeEdit(edit), common::UsageError);
  };
  refused([](sections::ShapeEdit& e) { e.thicknessScale = 0.0; });
  refused([](sections::ShapeEdit& e) { e.thicknessScale = -1.0; });
  refused([](sections::ShapeEdit& e) { e.radiusScale = 0.0, e.radiusBlend = 0.1; });
  refused([](sections::ShapeEdit& e) { e.radiusScale = 2.0, e.radiusBlend = 0.0; });
  refused([](sections::ShapeEdit& e) { e.teGap = -0.001, e.teBlend = 0.1; });
  refused([](sections::ShapeEdit& e) { e.teGap = 0.001, e.teBlend = 1.5; });
}

// A point turned about `h` by -deg.
Point turnedBy(Point p, Point h, double deg) {
  const double a = deg * std::numbers::pi / 180.0;
  return {h.x + (p.x - h.x) * std::cos(a) + (p.y - h.y) * std::sin(a),
          h.y - (p.x - h.x) * std::sin(a) + (p.y - h.y) * std::cos(a)};
}

TEST(FlapSection, TurnsEveryPointBehindTheHingeExactlyAndClosesBothSides) {
  const SectionProfile n0012 = naca("0012");
  for (const double deg : {-15.0, 10.0, 30.0}) {
    SCOPED_TRACE(deg);
    sections::FlapEdit edit;
    edit.hingeX = 0.7;
    edit.height = sections::HingeHeight::kGiven;
    edit.hingeY = 0.0;
    edit.deflection = deg;
    const sections::FlappedSection flapped = sections::flapSection(n0012, edit);
    const Point hinge{70.0, 0.0};
    // The turned trailing edges, and every input point behind the hinge somewhere in the
    // result, turned exactly.
    for (const bool upper : {true, false}) {
      const std::vector<Point>& in = upper ? n0012.upper : n0012.lower;
      const std::vector<Point>& out = upper ? flapped.profile.upper : flapped.profile.lower;
      std::size_t found = 0, behind = 0;
      for (const Point& p : in) {
        if (p.x <= 72.0) continue;
        ++behind;
        const Point q = turnedBy(p, hinge, deg);
        for (const Point& r : out) found += std::hypot(r.x - q.x, r.y - q.y) < 1e-9;
      }
      EXPECT_EQ(found, behind) << upper;
      // No point twice, abscissae growing from the nose.
      for (std::size_t k = 1; k < out.size(); ++k) EXPECT_GT(out[k].x, out[k - 1].x) << k;
    }
    // The side that opens keeps its points ahead of the hinge and ends its arc at the
    // turned surface point above the hinge, on the circle about it.
    const std::vector<Point>& opening = deg > 0 ? flapped.profile.upper : flapped.profile.lower;
    const Point b = deg > 0 ? flapped.upperBreak : flapped.lowerBreak;
    EXPECT_NEAR(b.x, 0.7, 1e-12);
    for (const Point& p : opening) {
      if (p.x > 70.0 && p.x < 70.0 + 100.0 * std::abs(b.y) * std::sin(std::abs(deg) * 0.0175)) {
        EXPECT_NEAR(std::hypot(p.x - 70.0, p.y), 100.0 * std::abs(b.y), 1e-9);
      }
    }
    EXPECT_FALSE(sections::findSelfCrossing(sections::seligPointsOf(flapped.profile)));
    const sections::CoordinateFile file =
        sections::readCoordinateFile(sections::writeCoordinateFile(flapped.profile), "flapped");
    EXPECT_FALSE(sections::refusedByProgram(sections::checkProfileLimits(file)));
    // Behind the break on each side is the flap; the nose is not.
    EXPECT_TRUE(sections::onFlap(flapped, {0.99, 0.0}, true));
    EXPECT_FALSE(sections::onFlap(flapped, {0.3, 0.06}, true));
    EXPECT_FALSE(sections::onFlap(flapped, {0.3, -0.06}, false));
  }
}

TEST(FlapSection, RefusesAHingeOutsideTheSectionAndTooLargeADeflection) {
  const SectionProfile n2412 = naca("2412");
  sections::FlapEdit edit;
  edit.hingeX = 0.7;
  edit.height = sections::HingeHeight::kGiven;
  edit.hingeY = 0.2;
  edit.deflection = 10.0;
  EXPECT_THROW(sections::flapSection(n2412, edit), common::RunError);
  edit.height = sections::HingeHeight::kTop;  // on the surface is inside
  EXPECT_NO_THROW(sections::flapSection(n2412, edit));
  edit.deflection = 46.0;
  EXPECT_THROW(sections::checkFlapEdit(edit), common::UsageError);
  edit.deflection = 10.0;
  edit.hingeX = 1.0;
  EXPECT_THROW(sections::checkFlapEdit(edit), common::UsageError);
  sections::FlapEdit parsed;
  EXPECT_THROW(sections::parseHingeHeight("side", "--hinge", parsed), common::UsageError);
}

}  // namespace
