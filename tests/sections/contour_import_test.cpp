#include "sections/contour_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/run_error.h"
#include "sections/number_text.h"
#include "support/sections.h"

namespace {

using sections::ContourFormat;
using sections::ImportedSection;
using sections::importSection;
using sections::Point;
using test_support::naca0012Contour;
using test_support::pointLines;

// A symmetric input stays symmetric to the rounding of the arithmetic [% chord].
constexpr double kSameShape = 1e-9;

std::vector<Point> reversed(std::vector<Point> points) {
  std::reverse(points.begin(), points.end());
  return points;
}

std::vector<Point> transformed(const std::vector<Point>& points, double scale, double angle,
                               Point shift) {
  std::vector<Point> result;
  for (const Point& p : points) {
    result.push_back({scale * (p.x * std::cos(angle) - p.y * std::sin(angle)) + shift.x,
                      scale * (p.x * std::sin(angle) + p.y * std::cos(angle)) + shift.y});
  }
  return result;
}

// Lednicer layout of a Selig contour with a single nose point at `nose`.
std::string lednicerText(const std::vector<Point>& selig, std::size_t nose, bool countLine) {
  const std::vector<Point> upper = reversed({selig.begin(), selig.begin() + nose + 1});
  const std::vector<Point> lower(selig.begin() + nose, selig.end());
  std::string text = "LEDNICER NACA 0012\n";
  if (countLine) {
    text += std::to_string(upper.size()) + ".  " + std::to_string(lower.size()) + ".\n";
  }
  return text + "\n" + pointLines(upper) + "\n" + pointLines(lower);
}

struct LayoutCase {
  const char* what;
  std::string text;
  ContourFormat format;
  bool countLine;
  bool reversedOrder;
  bool repeatedLeadingEdge;
  bool perCent;
  const char* name;  // the profile name chosen (fallback "fallback")
  // Largest difference of an ordinate from the Selig file's [% chord]: the files are
  // written with 7 decimals, so a copy in per cent is exact, but a turned copy rounds
  // each point by up to 5e-8 of its units, i.e. 2.5e-6 % of a chord of 2.
  double tolerance = 1e-9;
};

TEST(ContourImport, LayoutsOfTheSamePointsGiveTheSameStations) {
  // Rounded to the 7 decimals the text will hold, so that the copy in per cent is exact.
  std::vector<Point> selig = naca0012Contour(30);  // nose at index 30
  for (Point& p : selig) p = {std::round(p.x * 1e7) / 1e7, std::round(p.y * 1e7) / 1e7};
  std::vector<Point> percent = transformed(selig, 100.0, 0.0, {0.0, 0.0});
  const std::vector<LayoutCase> cases = {
      {"Selig with a name line", "NACA 0012\n" + pointLines(selig), ContourFormat::kSelig, false,
       false, false, false, "NACA 0012"},
      {"no name line", pointLines(selig), ContourFormat::kSelig, false, false, false, false,
       "fallback"},
      {"per cent", "NACA 0012\n" + pointLines(percent), ContourFormat::kSelig, false, false, false,
       true, "NACA 0012"},
      {"clockwise", "NACA 0012\n" + pointLines(reversed(selig)), ContourFormat::kSelig, false, true,
       false, false, "NACA 0012"},
      {"Lednicer with its count line", lednicerText(selig, 30, true), ContourFormat::kLednicer,
       true, false, true, false, "LEDNICER NACA 0012"},
      {"Lednicer split by a blank line only", lednicerText(selig, 30, false),
       ContourFormat::kLednicer, false, false, true, false, "LEDNICER NACA 0012"},
      {"CR LF, tabs, a blank line and a second text line before the points",
       "NACA 0012\r\n\r\nsecond line\r\n" +
           [&] {
             std::string text;
             for (const Point& p : selig) {
               text += "\t" + sections::formatFixed(p.x, 7) + "\t" + sections::formatFixed(p.y, 7) +
                       "\r\n";
             }
             return text;
           }(),
       ContourFormat::kSelig, false, false, false, false, "NACA 0012"},
      {"turned by 5 deg, doubled and shifted",
       "NACA 0012\n" +
           pointLines(transformed(selig, 2.0, 5.0 * 3.141592653589793 / 180.0, {3.0, -2.0})),
       ContourFormat::kSelig, false, false, false, false, "NACA 0012", 1e-5},
  };
  const ImportedSection reference = importSection(cases[0].text, "", "fallback", 40);
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportedSection section = importSection(c.text, "", "fallback", 40);
    EXPECT_EQ(section.report.format, c.format);
    EXPECT_EQ(section.report.countLine, c.countLine);
    EXPECT_EQ(section.report.reversed, c.reversedOrder);
    EXPECT_EQ(section.report.repeatedLeadingEdge, c.repeatedLeadingEdge);
    EXPECT_EQ(section.report.perCent, c.perCent);
    EXPECT_TRUE(section.report.openTrailingEdge);
    EXPECT_EQ(section.profile.name, c.name);
    ASSERT_EQ(section.profile.upper.size(), 40u);
    ASSERT_EQ(section.profile.lower.size(), 40u);
    for (std::size_t k = 0; k < 40; ++k) {
      EXPECT_EQ(section.profile.upper[k].x, reference.profile.upper[k].x);
      EXPECT_NEAR(section.profile.upper[k].y, reference.profile.upper[k].y, c.tolerance) << k;
      EXPECT_NEAR(section.profile.lower[k].y, reference.profile.lower[k].y, c.tolerance) << k;
    }
  }
  EXPECT_EQ(importSection(cases[6].text, "", "x", 40).report.extraText,
            std::vector<std::string>{"second line"});
  // 5e-8 of rounding over a chord of 2 turns the chord line by up to 2.5e-8 rad.
  EXPECT_NEAR(importSection(cases[7].text, "", "x", 40).report.normalisation.rotation, -5.0, 3e-6);
}

TEST(ContourImport, SymmetricSectionStaysSymmetricAndLevel) {
  const ImportedSection section = importSection(pointLines(naca0012Contour(30)), "", "x", 40);
  EXPECT_NEAR(section.report.normalisation.rotation, 0.0, 1e-9);
  for (std::size_t k = 0; k < 40; ++k) {
    EXPECT_NEAR(section.profile.upper[k].y, -section.profile.lower[k].y, kSameShape) << k;
  }
}

TEST(ContourImport, ClosedTrailingEdgeIsReportedAndKeptClosed) {
  std::vector<Point> points = naca0012Contour(30);
  points.front() = {1.0, 0.0};
  points.back() = {1.0, 0.0};
  const ImportedSection section = importSection(pointLines(points), "", "x", 40);
  EXPECT_FALSE(section.report.openTrailingEdge);
  EXPECT_EQ(section.profile.upper.back().x, 100.0);
  EXPECT_NEAR(section.profile.upper.back().y, 0.0, 1e-12);
  EXPECT_NEAR(section.profile.lower.back().y, 0.0, 1e-12);
}

std::string repeated(const std::string& line, std::size_t count) {
  std::string text;
  text.reserve(line.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

struct RefusalCase {
  const char* what;
  std::string text;
  const char* message;  // part of the error message
};

TEST(ContourImport, RefusesWhatIsNotAProfile) {
  const std::vector<Point> good = naca0012Contour(30);
  std::vector<Point> crossing = good;  // the lower surface aft of mid-chord flipped up
  for (std::size_t i = 31; i < crossing.size(); ++i) {
    if (crossing[i].x > 0.5) crossing[i].y = -crossing[i].y + 0.01;
  }
  std::vector<Point> hooked = good;  // the upper point at x = 0.5 lifted and moved forward
  hooked[15] = {hooked[16].x - 0.005, hooked[15].y + 0.02};
  std::vector<Point> fromNose(good.begin() + 30, good.end());
  fromNose.insert(fromNose.end(), good.begin(), good.begin() + 30);
  const std::vector<RefusalCase> cases = {
      {"empty file", "", "no coordinates"},
      {"no numbers", "an airfoil\nwithout coordinates\n", "no coordinates"},
      {"fewer than a handful of points", "few\n1 0\n0.5 0.05\n0 0\n0.5 -0.05\n1 0\n",
       "only 5 distinct points"},
      {"NaN", "NACA 0012\n" + pointLines({good.begin(), good.begin() + 10}) + "0.3 nan\n",
       "line 12: 'nan' is not a finite number"},
      {"a million points", "big\n" + repeated("0.5 0.01\n", 1000000), "more than 2000 points"},
      {"placeholder dots and parenthesised values (naca23021.dat)",
       test_support::dataFile("naca23021.dat"), "line 2: '......' is not a number"},
      {"a parenthesised value", "x\n1.0 (0.0022)\n", "line 2: '(0.0022)' is not a number"},
      {"text among the coordinates", "x\n1.0 0.0\n0.5 0.06\nend of data\n",
       "line 4: text among the coordinates"},
      {"three values on a line", "x\n1.0 0.0 7\n", "line 2: 3 values"},
      {"a note among the coordinates",
       "NACA 0012\n" + pointLines({good.begin(), good.begin() + 30}) + "\nwind tunnel data\n" +
           pointLines({good.begin() + 30, good.end()}),
       "line 33: text among the coordinates: 'wind tunnel data'"},
      {"a count line that disagrees with the points", "x\n61. 61.\n\n" + pointLines(good),
       "do not match the 61 points"},
      {"a self-crossing contour", pointLines(crossing), "crosses itself"},
      {"a surface that turns back", pointLines(hooked), "upper surface turns back"},
      {"points on one line",
       "flat\n" +
           pointLines({{1, 0}, {0.8, 0}, {0.6, 0}, {0.4, 0}, {0.2, 0}, {0, 0}, {0.5, 0}, {1, 0}}),
       "no area"},
      {"starting at the leading edge", pointLines(fromNose),
       "does not start and end at the trailing edge"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      importSection(c.text, "", "x", 40);
      ADD_FAILURE() << "accepted";
    } catch (const common::RunError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(NumberText, AcceptsOnlyWholeFiniteNumbers) {
  const std::vector<std::pair<const char*, std::optional<double>>> cases = {
      {"-.0042603", -0.0042603},
      {"1.0000", 1.0},
      {"+5.", 5.0},
      {"1.0D-3", 1e-3},
      {"2.5e+01", 25.0},
      {"nan", {}},
      {"-inf", {}},
      {"1e999", {}},
      {"(0.0022)", {}},
      {"......", {}},
      {"1.2.3", {}},
      {"0x10", {}},
      {"", {}},
      {"-", {}},
      {"12abc", {}},
      {".", {}},
  };
  for (const auto& [token, expected] : cases) {
    EXPECT_EQ(sections::parseReal(token), expected) << token;
  }
  EXPECT_EQ(sections::whyNotReal("NaN"), "not a finite number");
  EXPECT_EQ(sections::whyNotReal("abc"), "not a number");
}

TEST(NumberText, WholeOptionRefusesFractionsAndHoldsHugeValuesAtTheEndsOfAnInt) {
  const struct {
    const char* text;
    int expected;
  } whole[] = {
      {"42", 42},
      {"3e0", 3},
      {"-7", -7},
      {"1e12", std::numeric_limits<int>::max()},
      {"-1e12", std::numeric_limits<int>::min()},
  };
  for (const auto& [text, expected] : whole) {
    EXPECT_EQ(sections::optionWhole("--points", text), expected) << text;
  }
  const struct {
    const char* text;
    const char* message;
  } refused[] = {
      {"2.5", "--points takes a whole number"},
      {"x", "--points 'x' is not a number"},
      {"nan", "--points 'nan' is not a finite number"},
      {"", "--points '' is not a number"},
  };
  for (const auto& [text, message] : refused) {
    try {
      sections::optionWhole("--points", text);
      ADD_FAILURE() << text << " was read";
    } catch (const common::UsageError& e) {
      EXPECT_STREQ(e.what(), message) << text;
      EXPECT_EQ(e.exitStatus(), common::kExitUsage) << text;
    }
  }
}

TEST(NumberText, FixedNotationHasNoNegativeZero) {
  EXPECT_EQ(sections::formatFixed(-1e-9, 6), "0.000000");
  EXPECT_EQ(sections::formatFixed(-0.0, 2), "0.00");
  EXPECT_EQ(sections::formatFixed(-0.126, 6), "-0.126000");
  EXPECT_EQ(sections::formatFixed(100.0, 6), "100.000000");
}

}  // namespace
