// The real database files: every one but the broken file becomes a coordinate file the
// program can take, Selig and Lednicer copies agree, and the shape survives the way out
// to Selig and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "sections/profile_limits.h"
#include "sections/profile_normalisation.h"
#include "support/sections.h"

namespace {

using sections::ContourFormat;
using sections::Point;

struct DatabaseFile {
  const char* file;
  ContourFormat format;
  bool openTrailingEdge;
  // Largest distance of an input point from the contour through 40 stations per surface,
  // as measured when the importer was written, with a margin [% chord]. The largest
  // errors sit between the nose and the first station (x = 0.154).
  double deviation;
};

const std::vector<DatabaseFile> kDatabaseFiles = {
    {"n0012.dat", ContourFormat::kSelig, true, 0.002},
    {"e387.dat", ContourFormat::kSelig, false, 0.01},
    {"e387-lednicer.dat", ContourFormat::kLednicer, false, 0.01},
    {"clarky.dat", ContourFormat::kSelig, true, 0.01},
    {"clarky-lednicer.dat", ContourFormat::kLednicer, true, 0.01},
    {"s1223.dat", ContourFormat::kSelig, false, 0.03},
    {"bacnlf.dat", ContourFormat::kSelig, true, 0.015},
    {"s1020.dat", ContourFormat::kSelig, false, 0.01},
};

// The coordinate file as written, read back as the program will read it.
sections::CoordinateFile writtenFile(const sections::SectionProfile& profile) {
  return sections::readCoordinateFile(sections::writeCoordinateFile(profile), "written");
}

TEST(DatabaseFiles, EveryFileMeetsTheProgramLimitsAfterImport) {
  for (const DatabaseFile& d : kDatabaseFiles) {
    for (int points : {sections::kDefaultSurfacePoints, sections::kMinSurfacePoints, 12,
                       sections::kMaxSurfacePoints}) {
      SCOPED_TRACE(std::string(d.file) + ", " + std::to_string(points) + " points per surface");
      const sections::ImportedSection section =
          sections::importSection(test_support::dataFile(d.file), "", "x", points);
      EXPECT_EQ(section.report.format, d.format);
      EXPECT_EQ(section.report.openTrailingEdge, d.openTrailingEdge);
      EXPECT_FALSE(section.report.perCent);
      const sections::CoordinateFile file = writtenFile(section.profile);
      EXPECT_EQ(file.NIN, 2 * points + 1);
      const std::vector<sections::ProfileLimitViolation> violations =
          sections::checkProfileLimits(file);
      EXPECT_TRUE(violations.empty()) << sections::describeViolations(violations);
      if (points == sections::kDefaultSurfacePoints) {
        EXPECT_LT(section.report.normalisation.maxDeviation, d.deviation);
      }
    }
  }
}

TEST(DatabaseFiles, SeligAndLednicerCopiesGiveTheSameCoordinateFile) {
  for (const auto& [selig, lednicer] : {std::pair{"e387.dat", "e387-lednicer.dat"},
                                        std::pair{"clarky.dat", "clarky-lednicer.dat"}}) {
    SCOPED_TRACE(selig);
    const sections::ImportedSection a =
        sections::importSection(test_support::dataFile(selig), "", "x", 40);
    const sections::ImportedSection b =
        sections::importSection(test_support::dataFile(lednicer), "", "x", 40);
    // The same points in the same order after joining the Lednicer runs and dropping
    // the repeated nose: the same arithmetic, byte for byte the same file.
    EXPECT_EQ(sections::writeCoordinateFile(a.profile), sections::writeCoordinateFile(b.profile));
  }
}

// Some public database files end with a note on the section after a blank line: it is
// reported and ignored, and the coordinate file is the one of the file without it.
TEST(DatabaseFiles, TrailingNoteIsReportedAndChangesNoByte) {
  for (const char* name : {"e387.dat", "clarky-lednicer.dat"}) {
    SCOPED_TRACE(name);
    const std::string plain = test_support::dataFile(name);
    const std::string noted = plain +
                              "\nSource: wind tunnel measurements, 1988.\n"
                              "1998 revision of the ordinates, see the report\n\n";
    const sections::ImportedSection a = sections::importSection(plain, "", "x", 40);
    const sections::ImportedSection b = sections::importSection(noted, "", "x", 40);
    EXPECT_EQ(sections::writeCoordinateFile(a.profile), sections::writeCoordinateFile(b.profile));
    const std::string report = sections::describeImport(b.report);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(plain.begin(), plain.end(), '\n'));
    EXPECT_NE(report.find("note after the coordinates ignored (line " + std::to_string(lines + 2) +
                          " on): \"Source: wind tunnel measurements, 1988.\" \"1998 revision"),
              std::string::npos)
        << report;
    EXPECT_EQ(sections::describeImport(a.report).find("note"), std::string::npos);
  }
}

// The profile of the Selig points (chord fractions, nose at (0, 0)) in per cent.
sections::SectionProfile profileOfSelig(const std::vector<Point>& points) {
  const auto nose =
      std::find_if(points.begin(), points.end(), [](Point p) { return p.x == 0.0 && p.y == 0.0; });
  sections::SectionProfile profile;
  for (auto p = nose; p != points.begin();) {
    --p;
    profile.upper.push_back({100.0 * p->x, 100.0 * p->y});
  }
  for (auto p = nose + 1; p != points.end(); ++p) {
    profile.lower.push_back({100.0 * p->x, 100.0 * p->y});
  }
  return profile;
}

TEST(DatabaseFiles, SeligToCoordinateFileToSeligKeepsTheShape) {
  for (const DatabaseFile& d : kDatabaseFiles) {
    SCOPED_TRACE(d.file);
    const std::string original = test_support::dataFile(d.file);
    const sections::ImportedSection section = sections::importSection(original, "", "x", 40);
    const sections::CoordinateFile file = writtenFile(section.profile);
    const std::string selig = sections::writeSelig(file.PERFIL, sections::seligPointsOf(file));
    const sections::ForeignContour back = sections::parseForeignContour(selig);
    ASSERT_EQ(back.points.size(), 81u);

    // The input points, placed as the import placed the stations (the turn, scale and
    // stretch of the normalisation stay; they are not undone on the way out).
    std::vector<Point> input = sections::parseForeignContour(original).points;
    const sections::NormalisationReport& n = section.report.normalisation;
    const auto noseIndex = static_cast<std::size_t>(
        std::min_element(input.begin(), input.end(),
                         [&](Point a, Point b) {
                           return std::hypot(a.x - n.nose.x, a.y - n.nose.y) <
                                  std::hypot(b.x - n.nose.x, b.y - n.nose.y);
                         }) -
        input.begin());
    std::vector<Point> reference;
    for (std::size_t i = 0; i < input.size(); ++i) {
      reference.push_back(sections::programFrame(n, input[i], i <= noseIndex));
    }
    const double roundTrip =
        sections::largestDeviation(reference, profileOfSelig(back.points)).distance;
    // Writing 6 decimals of per cent and 7 of fractions moves a point by at most 5e-6 %.
    constexpr double kWritingRounding = 1e-5;
    EXPECT_LT(roundTrip, n.maxDeviation + kWritingRounding);
    EXPECT_LT(roundTrip, d.deviation);
  }
}

TEST(DatabaseFiles, ImportingTheExportedSeligFileAgainChangesAlmostNothing) {
  for (const DatabaseFile& d : kDatabaseFiles) {
    SCOPED_TRACE(d.file);
    const sections::ImportedSection first =
        sections::importSection(test_support::dataFile(d.file), "", "x", 40);
    const std::string selig =
        sections::writeSelig(first.profile.name, sections::seligPointsOf(first.profile));
    const sections::ImportedSection second = sections::importSection(selig, "", "x", 40);
    const sections::NormalisationReport& n = second.report.normalisation;
    // Already level, at the origin and 1 long: the leading edge and the stations stay,
    // up to the 7 decimals of the Selig file (5e-6 % chord per point, which the spline
    // doubles at the first stations, where it bends round the nose).
    EXPECT_NEAR(n.rotation, 0.0, 1e-5);
    EXPECT_NEAR(n.chord, 1.0, 1e-7);
    EXPECT_NEAR(n.upperStretch, 1.0, 1e-7);
    EXPECT_NEAR(n.lowerStretch, 1.0, 1e-7);
    for (std::size_t k = 0; k < 40; ++k) {
      EXPECT_NEAR(second.profile.upper[k].y, first.profile.upper[k].y, 2e-5) << k;
      EXPECT_NEAR(second.profile.lower[k].y, first.profile.lower[k].y, 2e-5) << k;
    }
  }
}

}  // namespace
