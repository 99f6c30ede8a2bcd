#include "sections/profile_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "sections/coordinate_file.h"

namespace {

using sections::CoordinateFile;
using sections::ProfileLimit;

CoordinateFile fileOf(std::vector<double> x, std::vector<double> y, std::string name = "TEST") {
  CoordinateFile file;
  file.NIN = static_cast<int>(x.size());
  file.XIN = std::move(x);
  file.YIN = std::move(y);
  file.PERFIL = std::move(name);
  return file;
}

std::set<ProfileLimit> rulesBroken(const CoordinateFile& file) {
  std::set<ProfileLimit> rules;
  for (const sections::ProfileLimitViolation& v : sections::checkProfileLimits(file)) {
    rules.insert(v.limit);
  }
  return rules;
}

struct LimitCase {
  const char* what;
  std::vector<double> x;
  std::vector<double> y;
  std::set<ProfileLimit> broken;
};

TEST(ProfileLimits, EachBrokenLimitIsNamed) {
  // Four knots on each side; the nose axis leans a little (TNOSE = 1/30).
  const std::vector<double> x = {100, 50, 4, 1, 0, 1, 4, 50, 100};
  const std::vector<double> y = {-0.1, -3, -2, -0.7, 0, 1, 2.5, 5, 0.1};
  const auto with = [](std::vector<double> v, std::size_t i, double value) {
    v[i] = value;
    return v;
  };
  const auto reversed = [](std::vector<double> v) {
    std::reverse(v.begin(), v.end());
    return v;
  };
  std::vector<double> wideX = {0.0}, wideY = {0.0};  // 51 knots per side: 103 points
  for (int k = 1; k <= 51; ++k) {
    wideX.insert(wideX.begin(), k == 51 ? 100.0 : 100.0 * k / 51.0);
    wideY.insert(wideY.begin(), -1.0 - k);
    wideX.push_back(k == 51 ? 100.0 : 100.0 * k / 51.0);
    wideY.push_back(2.0 + k);
  }
  const std::vector<LimitCase> cases = {
      {"a profile the program can take", x, y, {}},
      {"the leading edge off the origin (a warning)",
       x,
       with(y, 4, 0.01),
       {ProfileLimit::kLeadingEdgeOffOrigin}},
      {"a repeated leading edge: the second is the first EXTRADORSO knot, on the nose axis",
       with(x, 3, 0.0),
       with(y, 3, 0.0),
       {ProfileLimit::kNoseFit}},
      {"an EXTRADORSO point behind its neighbour",
       with(x, 6, 0.9),
       y,
       {ProfileLimit::kUpperAbscissae}},
      {"abscissae that differ only beyond 32-bit precision",
       with(x, 7, 99.999999),
       y,
       {ProfileLimit::kUpperAbscissae}},
      {"an INTRADORSO ending before x = 100 (a warning)",
       with(x, 0, 99.9),
       y,
       {ProfileLimit::kTrailingEdgeNot100}},
      {"two points on the INTRADORSO (enough for the nose fit, not for the spline)",
       {100, 1, 0, 1, 4, 50, 100},
       {-0.1, -0.7, 0, 1, 2.5, 5, 0.1},
       {ProfileLimit::kTooFewKnots}},
      {"fitting points on the nose axis",
       x,
       {-0.1, -3, -2, 0, 0, 0, 2, 5, 0.1},
       {ProfileLimit::kNoseFit}},
      {"two fitting points with the same nose-frame ordinate",
       {100, 50, 4, 1, 0, 1.5, 5, 50, 100},
       {-0.1, -3, -2, -0.5, 0, -0.5, 1, 5, 0.1},
       {ProfileLimit::kNoseFit}},
      {"more than 101 points", wideX, wideY, {ProfileLimit::kPointCount}},
      {"the points in reverse order", x, reversed(y), {ProfileLimit::kWrongWayRound}},
  };
  for (const LimitCase& c : cases) {
    EXPECT_EQ(rulesBroken(fileOf(c.x, c.y)), c.broken) << c.what;
  }
  // Only the refusals make the program refuse: the warnings leave it the file.
  EXPECT_FALSE(
      sections::refusedByProgram(sections::checkProfileLimits(fileOf(x, with(y, 4, 0.01)))));
  EXPECT_TRUE(sections::refusedByProgram(sections::checkProfileLimits(fileOf(x, reversed(y)))));
}

TEST(CoordinateFile, WritesTheProgramLayout) {
  sections::SectionProfile profile;
  profile.name = "A NAME LONGER THAN TWENTY CHARACTERS";
  profile.lower = {{1.5, -0.25}, {50, -2.0}, {100, -1e-9}};
  profile.upper = {{1.5, 0.5}, {50, 6.0}, {100, 0.126}};
  EXPECT_EQ(sections::writeCoordinateFile(profile),
            "7\n"
            "  100.000000   50.000000    1.500000    0.000000    1.500000   50.000000\n"
            "  100.000000\n"
            "    0.000000   -2.000000   -0.250000    0.000000    0.500000    6.000000\n"
            "    0.126000\n"
            "A NAME LONGER THAN T\n");
}

TEST(CoordinateFile, ReadsWithTheProgramsLineStructure) {
  // Five abscissae over two lines, ordinates on one line after a comment on the last
  // abscissa line, then the name: each read starts on a new line.
  const CoordinateFile file = sections::readCoordinateFile(
      "5   points\n100 1 0\n1 100   rest ignored\n"
      "-1 -0.5 0 0.5 1\r\nNAME\n",
      "f");
  EXPECT_EQ(file.NIN, 5);
  EXPECT_EQ(file.XIN, (std::vector<double>{100, 1, 0, 1, 100}));
  EXPECT_EQ(file.YIN, (std::vector<double>{-1, -0.5, 0, 0.5, 1}));
  EXPECT_EQ(file.PERFIL, "NAME");

  const std::vector<std::pair<std::string, const char*>> refused = {
      {"", "no count of points"},
      {"2.5\n1 2\n3 4\nN\n", "not a count of points"},
      {"20000\n", "not a count of points"},
      {"3\n1 2 3\n4 5\n", "ends after 2 of the 3 ordinates"},
      {"3\n1 2 x\n4 5 6\nN\n", "line 2: 'x' is not a number"},
      {"3\n1 2 3\n4 5 nan\nN\n", "not a finite number"},
      {"3\n1 2 3\n4 5 6\n", "name line is missing"},
  };
  for (const auto& [text, message] : refused) {
    try {
      sections::readCoordinateFile(text, "f");
      ADD_FAILURE() << text << " accepted";
    } catch (const common::RunError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
