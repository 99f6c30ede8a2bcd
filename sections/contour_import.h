#pragma once
// Coordinate files of the public airfoil databases, read with a line parser of our own:
//
//   Selig:    a name line, then "x y" lines from the trailing edge over the upper surface
//             to the leading edge and back over the lower surface.
//   Lednicer: a name line, a line with the two point counts written as reals ("61. 61."),
//             then the upper surface from the leading edge to the trailing edge and the
//             lower surface likewise, each usually after a blank line.
//
// Either may come in chord fractions or per cent, with several name lines or none,
// blank lines, a repeated leading-edge point, an open or closed trailing edge, and the
// points running either way round.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sections/contour_spline.h"
#include "sections/coordinate_file.h"
#include "sections/profile_normalisation.h"

namespace sections {

constexpr std::size_t kMinImportPoints = 7;     // three per surface and the nose
constexpr std::size_t kMaxImportPoints = 2000;  // database files hold a few hundred

enum class ContourFormat {
  kSelig,     // one run of points round the contour
  kLednicer,  // two runs from the leading edge, with or without the count line
};

struct ForeignContour {
  ContourFormat format = ContourFormat::kSelig;
  std::string name;                    // first text line, empty when there is none
  std::vector<std::string> extraText;  // further text lines before the coordinates
  // Text after the coordinates and a blank line, to the end of the file: a note on the
  // section, ignored. `noteLine` is its first line (1-based), 0 when there is none.
  std::vector<std::string> trailingNote;
  std::size_t noteLine = 0;
  bool countLine = false;      // Lednicer counts given on a line of their own
  std::size_t upperCount = 0;  // Lednicer: points of each run as read
  std::size_t lowerCount = 0;
  std::vector<Point> points;  // as read; Lednicer runs joined in Selig order
};

// Reads the text of a database file. A note after the coordinates (a blank line, then
// text to the end of the file) is kept apart and does not change the points. Throws
// common::RunError, naming the line, for a line that starts with a number but is not
// exactly two finite numbers, text among the coordinates (a note followed by more pairs
// included), a Lednicer count line that disagrees with the points that follow, no
// coordinates at all, or more than kMaxImportPoints points.
ForeignContour parseForeignContour(std::string_view text);

struct ImportReport {
  ContourFormat format = ContourFormat::kSelig;
  bool countLine = false;
  std::size_t upperCount = 0, lowerCount = 0;  // Lednicer runs
  std::vector<std::string> extraText;
  std::vector<std::string> trailingNote;  // note after the coordinates, ignored
  std::size_t noteLine = 0;
  std::size_t pointsRead = 0;
  bool perCent = false;     // chord above 10 in the file: coordinates in per cent
  double sizeInFile = 0.0;  // chord found, in the file's units
  bool reversed = false;    // the points ran clockwise and were turned round
  std::size_t repeatsRemoved = 0;
  bool repeatedLeadingEdge = false;
  bool openTrailingEdge = false;
  NormalisationReport normalisation;
};

struct ImportedSection {
  SectionProfile profile;
  ImportReport report;
};

// Reads, prepares, normalises and resamples a database file. The profile is named by
// `name` when it is not empty, otherwise by the file's name line, otherwise by
// `fallbackName`. Throws common::RunError for anything the steps refuse.
ImportedSection importSection(std::string_view text, const std::string& name,
                              const std::string& fallbackName, int surfacePoints);

// What the import found and changed, one item a line.
std::string describeImport(const ImportReport& report);

// The lines on normalisation and resampling shared by imports and NACA sections.
std::string describeNormalisation(const NormalisationReport& report);

}  // namespace sections
