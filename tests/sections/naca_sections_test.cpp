#include "sections/naca_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "sections/coordinate_file.h"
#include "sections/profile_limits.h"
#include "sections/profile_normalisation.h"

namespace {

using sections::NacaSection;
using sections::parseNacaDesignation;

TEST(NacaSections, Naca0012HalfThicknessMatchesThePublishedOrdinates) {
  // Abbott & von Doenhoff, appendix I, NACA 0012: {x, y} [% chord].
  const std::vector<std::pair<double, double>> published = {
      {1.25, 1.894}, {2.5, 2.615}, {5, 3.555},  {7.5, 4.200}, {10, 4.683}, {15, 5.345},
      {20, 5.737},   {25, 5.941},  {30, 6.002}, {40, 5.803},  {50, 5.294}, {60, 4.563},
      {70, 3.664},   {80, 2.623},  {90, 1.448}, {95, 0.807},  {100, 0.126}};
  // The table is rounded to 0.001 and was worked out from a slightly different fit near
  // the nose; the formula stays within 6e-4 of it.
  constexpr double kTableAgreement = 6e-4;
  const NacaSection section = parseNacaDesignation("0012", false);
  for (const auto& [x, y] : published) {
    EXPECT_NEAR(100.0 * sections::nacaHalfThickness(section, x / 100.0), y, kTableAgreement) << x;
    const sections::Point upper = sections::nacaSurfacePoint(section, x / 100.0, true);
    EXPECT_DOUBLE_EQ(upper.x, x / 100.0);  // no camber: the offset is vertical
  }
  // Largest thickness 12 % of the chord, at 30 % of the chord.
  double largest = 0.0, at = 0.0;
  for (int i = 0; i <= 100000; ++i) {
    const double x = i / 100000.0;
    if (2.0 * sections::nacaHalfThickness(section, x) > largest) {
      largest = 2.0 * sections::nacaHalfThickness(section, x);
      at = x;
    }
  }
  EXPECT_NEAR(100.0 * largest, 12.0, 0.01);
  EXPECT_NEAR(100.0 * at, 30.0, 0.5);
  // The closed trailing edge ends at zero thickness.
  EXPECT_NEAR(sections::nacaHalfThickness(parseNacaDesignation("0012", true), 1.0), 0.0, 1e-15);
}

TEST(NacaSections, Naca0012FileHoldsTheFormulaAtEveryStation) {
  const NacaSection section = parseNacaDesignation("0012", false);
  const sections::NormalisedSection normalised = sections::nacaProfile(section, 40);
  const sections::CoordinateFile file =
      sections::readCoordinateFile(sections::writeCoordinateFile(normalised.profile), "naca0012");
  ASSERT_EQ(file.NIN, 81);
  EXPECT_EQ(file.PERFIL, "NACA 0012");
  EXPECT_EQ(file.XIN[40], 0.0);
  EXPECT_EQ(file.YIN[40], 0.0);
  EXPECT_EQ(file.XIN[0], 100.0);
  EXPECT_EQ(file.YIN[0], -0.126);
  EXPECT_EQ(file.XIN[80], 100.0);
  EXPECT_EQ(file.YIN[80], 0.126);
  // Six written decimals (5e-7) and the spline through the 400 points it is built from.
  constexpr double kFileAgreement = 2e-6;  // [% chord]
  double thickest = 0.0;
  for (std::size_t i = 41; i < 81; ++i) {
    const double expected = 100.0 * sections::nacaHalfThickness(section, file.XIN[i] / 100.0);
    EXPECT_NEAR(file.YIN[i], expected, kFileAgreement) << file.XIN[i];
    EXPECT_NEAR(file.YIN[80 - i], -expected, kFileAgreement) << file.XIN[i];
    thickest = std::max(thickest, file.YIN[i] - file.YIN[80 - i]);
  }
  // The stations next to x = 30 are 27.3 and 30.9: the thickest is within 0.01 of 12.
  EXPECT_NEAR(thickest, 12.0, 0.01);
}

TEST(NacaSections, FiveDigitMeanLinesPeakAtTheirPositionWithDesignLiftThree) {
  for (int position = 1; position <= 5; ++position) {
    SCOPED_TRACE(position);
    const NacaSection section = parseNacaDesignation("2" + std::to_string(position) + "012", false);
    double peak = 0.0, at = 0.0;
    for (int i = 0; i <= 100000; ++i) {
      const double x = i / 100000.0;
      if (sections::nacaCamber(section, x).yc > peak) {
        peak = sections::nacaCamber(section, x).yc;
        at = x;
      }
    }
    // The junction r was chosen to put the peak at 0.05 P; r is tabulated to 4 digits.
    EXPECT_NEAR(at, 0.05 * position, 2e-4);
    // Thin-aerofoil theory, lift at the ideal angle: cl = 2 * integral over 0..pi of
    // dyc/dx cos(theta) dtheta with x = (1 - cos(theta)) / 2. k1 was chosen for 0.3; the
    // tabulated k1 of the 210 line gives 0.308.
    constexpr int kSteps = 20000;
    double cl = 0.0;
    for (int i = 0; i < kSteps; ++i) {
      const double theta = (i + 0.5) * std::numbers::pi / kSteps;
      const double slope = sections::nacaCamber(section, 0.5 * (1.0 - std::cos(theta))).slope;
      cl += 2.0 * slope * std::cos(theta) * std::numbers::pi / kSteps;
    }
    EXPECT_NEAR(cl, 0.3, 0.01);
  }
}

TEST(NacaSections, FourDigitMeanLinePeaksAtTheDesignatedCamberAndPosition) {
  for (const auto& [digits, camber, position] :
       {std::tuple{"2412", 0.02, 0.4}, std::tuple{"4415", 0.04, 0.4}, std::tuple{"6409", 0.06, 0.4},
        std::tuple{"2312", 0.02, 0.3}}) {
    const NacaSection section = parseNacaDesignation(digits, false);
    EXPECT_DOUBLE_EQ(sections::nacaCamber(section, position).yc, camber) << digits;
    EXPECT_DOUBLE_EQ(sections::nacaCamber(section, position).slope, 0.0) << digits;
    EXPECT_NEAR(sections::nacaCamber(section, 1.0).yc, 0.0, 1e-15) << digits;
  }
}

TEST(NacaSections, EverySectionMeetsTheProgramLimitsAfterNormalisation) {
  for (const char* digits : {"0012", "0006", "2412", "4415", "6409", "23012", "23021", "21006"}) {
    for (bool closed : {false, true}) {
      SCOPED_TRACE(std::string(digits) + (closed ? " closed" : " open"));
      const NacaSection section = parseNacaDesignation(digits, closed);
      const sections::NormalisedSection normalised = sections::nacaProfile(section, 40);
      const sections::CoordinateFile file =
          sections::readCoordinateFile(sections::writeCoordinateFile(normalised.profile), "naca");
      const std::vector<sections::ProfileLimitViolation> violations =
          sections::checkProfileLimits(file);
      EXPECT_TRUE(violations.empty()) << sections::describeViolations(violations);
      const sections::NormalisationReport& r = normalised.report;
      const bool cambered = section.fiveDigit || section.camber > 0.0;
      // Camber puts the nose ahead of and above the mean line's start, and the chord
      // line from there to the trailing edge is turned against the x axis.
      if (cambered) {
        EXPECT_LT(r.nose.x, 0.0);
        EXPECT_GT(std::abs(r.rotation), 0.01);
      } else {
        EXPECT_NEAR(r.rotation, 0.0, 1e-12);
      }
      EXPECT_EQ(r.trailingEdgeGap > 0.0, !closed);
      // The contour through the stations stays near the formulas' contour, turned and
      // scaled like them: within 0.02 % chord, the resampling error of 40 stations at the
      // sharpest of these noses (21006).
      std::vector<sections::Point> analytic;
      for (int i = 0; i <= 300; ++i) {
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * i / 300.0));
        analytic.push_back(
            sections::programFrame(r, sections::nacaSurfacePoint(section, x, true), true));
        analytic.push_back(
            sections::programFrame(r, sections::nacaSurfacePoint(section, x, false), false));
      }
      EXPECT_LT(sections::largestDeviation(analytic, normalised.profile).distance, 0.02);
    }
  }
}

TEST(NacaSections, DesignationsAreReadOrRefusedWithAReason) {
  const std::vector<std::pair<const char*, const char*>> accepted = {
      {"2412", "2412"}, {"NACA 2412", "2412"}, {"naca23012", "23012"}, {"NACA-0012", "0012"}};
  for (const auto& [text, digits] : accepted) {
    EXPECT_EQ(parseNacaDesignation(text, false).designation, digits) << text;
  }
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"241", "not a NACA designation"},
      {"123456", "not a NACA designation"},
      {"24x2", "not a NACA designation"},
      {"2012", "position of largest camber"},
      {"23112", "reflexed"},
      {"26012", "mean lines 210, 220, 230, 240 and 250"},
      {"03012", "mean lines 210, 220, 230, 240 and 250"},
      {"44012", "mean lines 210, 220, 230, 240 and 250"},
      {"33012", "5-digit"},
      {"2400", "thickness"},
  };
  for (const auto& [text, message] : refused) {
    try {
      parseNacaDesignation(text, false);
      ADD_FAILURE() << text << " accepted";
    } catch (const common::RunError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
