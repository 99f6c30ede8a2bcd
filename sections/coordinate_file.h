#pragma once
// The coordinate file of the airfoil program, and the Selig layout for other tools.
//
// Coordinate file: line 1 the count NIN; then the NIN abscissae, free-form over as many
// lines as needed; then the NIN ordinates, starting on a new line; then the profile name
// (the program uses its first 20 characters). Points: the INTRADORSO from its trailing
// edge to the leading edge, then the EXTRADORSO from the point after the leading edge to
// its trailing edge, in per cent of the chord.

#include <string>
#include <string_view>
#include <vector>

#include "sections/contour_spline.h"

namespace sections {

constexpr std::size_t kNameLength = 20;  // characters of the name line the program reads

// A profile in the program's frame: leading edge at (0, 0), chord 100.
struct SectionProfile {
  std::string name;
  std::vector<Point> lower;  // INTRADORSO, from the point next to the nose to the trailing edge
  std::vector<Point> upper;  // EXTRADORSO, same direction [% chord]
};

// The file as the program reads it: XIN(1..NIN), YIN(1..NIN) held 0-based.
struct CoordinateFile {
  int NIN = 0;
  std::vector<double> XIN;  // abscissae [% chord], as written
  std::vector<double> YIN;  // ordinates [% chord]
  std::string PERFIL;       // the whole name line as written
};

// The text of the coordinate file of `profile`: six decimals, LF line ends; the name is
// cut to 20 characters and any byte outside printable ASCII becomes '?'.
std::string writeCoordinateFile(const SectionProfile& profile);

// Reads a coordinate file with the program's line structure (each of the three reads
// starts on a new line and ignores the rest of its last line). Throws common::RunError
// naming `source` and the line for a missing or malformed value, a NIN that is not a
// whole number from 1 to 10000, or a missing name line.
CoordinateFile readCoordinateFile(std::string_view text, const std::string& source);

// The points of `file` in the Selig order (upper trailing edge, upper surface, leading
// edge, lower surface, lower trailing edge) as chord fractions: the file's list reversed
// and divided by 100.
std::vector<Point> seligPointsOf(const CoordinateFile& file);

// Selig text: the name line, then one "x y" line per point, seven decimals, LF ends.
std::string writeSelig(const std::string& name, const std::vector<Point>& fractions);

// The Selig points of a profile in the program's frame, as chord fractions.
std::vector<Point> seligPointsOf(const SectionProfile& profile);

// The name cut to the characters the program reads, with non-ASCII bytes replaced.
std::string programName(std::string_view name);

}  // namespace sections
