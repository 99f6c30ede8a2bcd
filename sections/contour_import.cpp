#include "sections/contour_import.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/run_error.h"
#include "sections/number_text.h"

namespace sections {

namespace {

// A point as read, with its line for messages.
struct ReadPair {
  Point p;
  std::size_t line = 0;  // 1-based
};

// A chord above this in the file's units means per cent (fractions have about 1).
constexpr double kPerCentChord = 10.0;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A field that the writer of the file meant as a number, well formed or not: it starts
// with a digit, or a sign or point followed by a digit or point, or spells NaN/Inf.
bool startsLikeNumber(std::string_view field) {
  std::string_view rest = field;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  if (rest.empty()) return false;
  if (isDigit(rest.front())) return true;
  if (rest.front() == '.' && rest.size() > 1 && (isDigit(rest[1]) || rest[1] == '.')) return true;
  std::string lower;
  for (char c : rest.substr(0, 3)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower == "nan" || lower == "inf";
}

std::string lineError(std::size_t line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return "'" + shown + "'";
}

bool isCount(double v) {
  return v >= 2.0 && v == std::floor(v) && v <= 1e6;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

std::string fixed(double value, int decimals) {
  return formatFixed(value, decimals);
}

}  // namespace

ForeignContour parseForeignContour(std::string_view text) {
  ForeignContour contour;
  std::vector<ReadPair> pairs;
  std::vector<std::size_t> blankAfter;  // number of pairs read when a blank line came
  bool nameSeen = false;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.empty()) {
      if (!pairs.empty()) blankAfter.push_back(pairs.size());
      continue;
    }
    if (!startsLikeNumber(fields[0])) {
      if (!pairs.empty()) {
        // Text after a blank line that follows the last pair starts a note at the end of
        // the file (some database files carry their source there); anywhere else it is
        // text among the coordinates.
        const bool blankBefore = !blankAfter.empty() && blankAfter.back() == pairs.size();
        if (contour.noteLine == 0 && !blankBefore) {
          throw common::RunError(
              lineError(lineNumber, "text among the coordinates: " + quoted(trimmed(line))));
        }
        if (contour.noteLine == 0) contour.noteLine = lineNumber;
        contour.trailingNote.push_back(trimmed(line));
        continue;
      }
      (nameSeen ? contour.extraText.emplace_back() : contour.name) = trimmed(line);
      nameSeen = true;
      continue;
    }
    if (contour.noteLine != 0) {
      // A note line may start with a number ("1998 measurements"); a pair after the note
      // means the note stood among the coordinates.
      if (fields.size() != 2 || !parseReal(fields[0]) || !parseReal(fields[1])) {
        contour.trailingNote.push_back(trimmed(line));
        continue;
      }
      throw common::RunError(lineError(
          contour.noteLine, "text among the coordinates: " + quoted(contour.trailingNote.front())));
    }
    if (fields.size() != 2) {
      throw common::RunError(lineError(
          lineNumber, std::to_string(fields.size()) +
                          " values where x and y were expected: " + quoted(trimmed(line))));
    }
    double values[2] = {0.0, 0.0};
    for (std::size_t k = 0; k < 2; ++k) {
      const std::optional<double> value = parseReal(fields[k]);
      if (!value) {
        throw common::RunError(
            lineError(lineNumber, quoted(fields[k]) + " is " + whyNotReal(fields[k])));
      }
      values[k] = *value;
    }
    pairs.push_back({{values[0], values[1]}, lineNumber});
    if (pairs.size() > kMaxImportPoints + 1) {
      throw common::RunError("more than " + std::to_string(kMaxImportPoints) +
                             " points: not an airfoil coordinate file");
    }
  }
  if (pairs.empty()) throw common::RunError("the file holds no coordinates");

  // A Lednicer count line: two whole numbers whose sum is the number of points after it.
  const Point head = pairs.front().p;
  std::size_t firstPoint = 0;
  if (isCount(head.x) && isCount(head.y)) {
    const auto upper = static_cast<std::size_t>(head.x);
    const auto lower = static_cast<std::size_t>(head.y);
    double largest = 0.0;
    for (std::size_t i = 1; i < pairs.size(); ++i) {
      largest = std::max(largest, std::abs(pairs[i].p.x));
    }
    if (upper + lower == pairs.size() - 1) {
      contour.format = ContourFormat::kLednicer;
      contour.countLine = true;
      contour.upperCount = upper;
      contour.lowerCount = lower;
      firstPoint = 1;
    } else if (largest <= 2.0) {
      throw common::RunError(lineError(
          pairs.front().line, "the point counts " + std::to_string(upper) + " and " +
                                  std::to_string(lower) + " do not match the " +
                                  std::to_string(pairs.size() - 1) + " points that follow"));
    }
  }
  if (!contour.countLine) {
    // Two runs split by a blank line, each from the nose (small x) to the trailing edge,
    // are a Lednicer file without its count line; a Selig run starts at the trailing edge.
    std::vector<std::size_t> splits;
    for (std::size_t at : blankAfter) {
      if (at > 0 && at < pairs.size() &&
          std::find(splits.begin(), splits.end(), at) == splits.end()) {
        splits.push_back(at);
      }
    }
    if (splits.size() == 1 && splits[0] >= 2 && pairs.size() - splits[0] >= 2 &&
        pairs.front().p.x < pairs[splits[0] - 1].p.x && pairs[splits[0]].p.x < pairs.back().p.x) {
      contour.format = ContourFormat::kLednicer;
      contour.upperCount = splits[0];
      contour.lowerCount = pairs.size() - splits[0];
    }
  }
  if (contour.format == ContourFormat::kLednicer) {
    const std::size_t upperEnd = firstPoint + contour.upperCount;
    for (std::size_t i = upperEnd; i-- > firstPoint;) contour.points.push_back(pairs[i].p);
    for (std::size_t i = upperEnd; i < pairs.size(); ++i) contour.points.push_back(pairs[i].p);
  } else {
    for (const ReadPair& pair : pairs) contour.points.push_back(pair.p);
  }
  if (contour.points.size() > kMaxImportPoints) {
    throw common::RunError("more than " + std::to_string(kMaxImportPoints) +
                           " points: not an airfoil coordinate file");
  }
  return contour;
}

ImportedSection importSection(std::string_view text, const std::string& name,
                              const std::string& fallbackName, int surfacePoints) {
  ForeignContour contour = parseForeignContour(text);
  ImportReport report;
  report.format = contour.format;
  report.countLine = contour.countLine;
  report.upperCount = contour.upperCount;
  report.lowerCount = contour.lowerCount;
  report.extraText = contour.extraText;
  report.trailingNote = contour.trailingNote;
  report.noteLine = contour.noteLine;
  report.pointsRead = contour.points.size();
  const PreparedContour prepared = prepareContour(std::move(contour.points), kMinImportPoints);
  report.reversed = prepared.reversed;
  report.repeatsRemoved = prepared.repeatsRemoved;
  report.repeatedLeadingEdge = prepared.repeatedLeadingEdge;
  report.openTrailingEdge = prepared.openTrailingEdge;
  const std::string& chosen =
      !name.empty() ? name : (!contour.name.empty() ? contour.name : fallbackName);
  NormalisedSection section =
      normaliseContour(withNosePoint(prepared.points), surfacePoints, chosen);
  report.normalisation = section.report;
  report.sizeInFile = section.report.chord;
  report.perCent = report.sizeInFile > kPerCentChord;
  return {std::move(section.profile), report};
}

std::string describeNormalisation(const NormalisationReport& r) {
  std::string text;
  text += "leading edge: the point farthest from the trailing-edge midpoint, (" +
          fixed(r.nose.x, 6) + ", " + fixed(r.nose.y, 6) + ") in the input, moved to (0, 0)\n";
  text += "chord line: turned by " + fixed(r.rotation, 4) + " deg to lie along x; chord " +
          fixed(r.chord, 6) + " scaled to 100\n";
  if (r.trailingEdgeGap > 0.0) {
    text += "trailing edge: open, gap " + fixed(r.trailingEdgeGap, 4) + " % chord";
  } else {
    text += "trailing edge: closed";
  }
  const auto stretched = [](double f) { return std::abs(f - 1.0) > 1e-9; };
  if (stretched(r.upperStretch) || stretched(r.lowerStretch)) {
    text += "; abscissae stretched by " + fixed(r.upperStretch, 6) + " (upper) and " +
            fixed(r.lowerStretch, 6) + " (lower) to end both surfaces at x = 100";
  }
  text += "\n";
  text += "resampled: " + std::to_string(r.surfacePoints) +
          " cosine-spaced stations per surface besides the leading edge (" +
          std::to_string(2 * r.surfacePoints + 1) +
          " points); largest distance of an input point from the new contour " +
          fixed(r.maxDeviation, 5) + " % chord, at (" + fixed(r.maxDeviationAt.x, 3) + ", " +
          fixed(r.maxDeviationAt.y, 3) + ")\n";
  return text;
}

std::string describeImport(const ImportReport& r) {
  std::string text;
  if (r.format == ContourFormat::kLednicer) {
    text += "format: Lednicer (upper and lower surfaces from the leading edge), " +
            std::to_string(r.upperCount) + " + " + std::to_string(r.lowerCount) + " points" +
            (r.countLine ? "" : ", split at the blank line (no count line)") + "\n";
  } else {
    text +=
        "format: Selig (one run round the contour), " + std::to_string(r.pointsRead) + " points\n";
  }
  for (const std::string& line : r.extraText) text += "text line ignored: \"" + line + "\"\n";
  if (!r.trailingNote.empty()) {
    text += "note after the coordinates ignored (line " + std::to_string(r.noteLine) + " on):";
    for (const std::string& line : r.trailingNote) text += " \"" + line + "\"";
    text += "\n";
  }
  text += std::string("units: ") +
          (r.perCent ? "per cent" : (r.sizeInFile <= 2.0 ? "chord fractions" : "the file's own")) +
          " (chord " + fixed(r.sizeInFile, 6) + " in the file)\n";
  text += std::string("order: ") +
          (r.reversed ? "clockwise (lower surface first), turned round"
                      : "anticlockwise (upper surface first)") +
          "\n";
  if (r.repeatsRemoved > 0) {
    text += "repeated points removed: " + std::to_string(r.repeatsRemoved) +
            (r.repeatedLeadingEdge ? " (among them the duplicated leading edge)" : "") + "\n";
  }
  text += describeNormalisation(r.normalisation);
  return text;
}

}  // namespace sections
