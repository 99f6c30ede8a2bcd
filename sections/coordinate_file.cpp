#include "sections/coordinate_file.h"

#include <cmath>

#include "common/run_error.h"
#include "common/text_files.h"
#include "sections/number_text.h"

namespace sections {

namespace {

constexpr int kDecimals = 6;       // 1e-6 % chord: below the program's 32-bit resolution at x = 100
constexpr int kValuesPerLine = 6;  // the program reads free-form, so only readability decides
constexpr int kSeligDecimals = 7;  // the usual precision of database files
constexpr int kLargestReadableCount = 10000;  // bigger counts are not coordinate files

void appendValues(std::string& text, const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string field = formatFixed(values[i], kDecimals);
    text += std::string(field.size() < 11 ? 12 - field.size() : 1, ' ') + field;
    if ((i + 1) % kValuesPerLine == 0 || i + 1 == values.size()) text += '\n';
  }
}

// Reads `count` reals starting on line `next`, over as many lines as needed; leaves
// `next` at the line after the last one used.
std::vector<double> readValues(const std::vector<std::string_view>& lines, std::size_t& next,
                               std::size_t count, const std::string& source, const char* what) {
  std::vector<double> values;
  values.reserve(count);
  while (values.size() < count) {
    if (next >= lines.size()) {
      throw common::RunError(source + ": the file ends after " + std::to_string(values.size()) +
                             " of the " + std::to_string(count) + " " + what);
    }
    for (std::string_view field : splitFields(lines[next])) {
      if (values.size() == count) break;
      const std::optional<double> value = parseReal(field);
      if (!value) {
        throw common::RunError(source + ", line " + std::to_string(next + 1) + ": '" +
                               std::string(field) + "' is " + whyNotReal(field));
      }
      values.push_back(*value);
    }
    ++next;
  }
  return values;
}

}  // namespace

std::string programName(std::string_view name) {
  std::string result;
  for (char c : name.substr(0, kNameLength)) {
    const auto byte = static_cast<unsigned char>(c);
    result += byte >= 0x20 && byte < 0x7f ? c : '?';
  }
  return result;
}

std::string writeCoordinateFile(const SectionProfile& profile) {
  std::vector<double> xs, ys;
  for (auto p = profile.lower.rbegin(); p != profile.lower.rend(); ++p) {
    xs.push_back(p->x);
    ys.push_back(p->y);
  }
  xs.push_back(0.0);
  ys.push_back(0.0);
  for (const Point& p : profile.upper) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  std::string text = std::to_string(xs.size()) + "\n";
  appendValues(text, xs);
  appendValues(text, ys);
  text += programName(profile.name) + "\n";
  return text;
}

CoordinateFile readCoordinateFile(std::string_view text, const std::string& source) {
  const std::vector<std::string_view> lines = common::splitLines(text);
  std::size_t next = 0;
  while (next < lines.size() && splitFields(lines[next]).empty()) ++next;
  if (next >= lines.size()) throw common::RunError(source + ": the file holds no count of points");
  const std::vector<std::string_view> first = splitFields(lines[next]);
  const std::optional<double> count = parseReal(first.front());
  if (!count || *count != std::floor(*count) || *count < 1 || *count > kLargestReadableCount) {
    throw common::RunError(source + ", line " + std::to_string(next + 1) + ": '" +
                           std::string(first.front()) +
                           "' is not a count of points (a whole number from 1 to " +
                           std::to_string(kLargestReadableCount) + ")");
  }
  ++next;
  CoordinateFile file;
  file.NIN = static_cast<int>(*count);
  const auto n = static_cast<std::size_t>(file.NIN);
  file.XIN = readValues(lines, next, n, source, "abscissae");
  file.YIN = readValues(lines, next, n, source, "ordinates");
  if (next >= lines.size()) throw common::RunError(source + ": the profile name line is missing");
  file.PERFIL = std::string(lines[next]);
  return file;
}

std::vector<Point> seligPointsOf(const CoordinateFile& file) {
  std::vector<Point> points;
  for (std::size_t i = file.XIN.size(); i-- > 0;) {
    points.push_back({file.XIN[i] / 100.0, file.YIN[i] / 100.0});
  }
  return points;
}

std::vector<Point> seligPointsOf(const SectionProfile& profile) {
  std::vector<Point> points;
  for (auto p = profile.upper.rbegin(); p != profile.upper.rend(); ++p) {
    points.push_back({p->x / 100.0, p->y / 100.0});
  }
  points.push_back({0.0, 0.0});
  for (const Point& p : profile.lower) points.push_back({p.x / 100.0, p.y / 100.0});
  return points;
}

std::string writeSelig(const std::string& name, const std::vector<Point>& fractions) {
  std::string text = name + "\n";
  for (const Point& p : fractions) {
    text += formatFixed(p.x, kSeligDecimals) + " " + formatFixed(p.y, kSeligDecimals) + "\n";
  }
  return text;
}

}  // namespace sections
