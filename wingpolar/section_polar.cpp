#include "wingpolar/section_polar.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/command_line.h"
#include "common/run_error.h"
#include "common/text_files.h"
#include "sections/number_text.h"

namespace wingpolar {

namespace {

// Polar files are a few kilobytes; a table this long is not one.
constexpr std::size_t kMaxPolarRows = 10000;
// No section reaches coefficients or angles beyond these; a value past them is a typing
// error, and would carry the wing's sums out of the range of numbers.
constexpr double kLargestCoefficient = 1000.0;
constexpr double kLargestAngle = 360.0;  // [deg]

[[noreturn]] void refuse(std::size_t line, const std::string& what) {
  throw common::RunError("line " + std::to_string(line) + ": " + what, common::kExitRefused);
}

// Blank-separated words of a table line (splitFields also splits at commas, which the
// XFOIL layout never holds).
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// CSV fields, with double quotes around fields that hold commas or quotes.
std::vector<std::string> csvFields(std::string_view line, std::size_t lineNumber) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) refuse(lineNumber, "a quoted field is not closed");
  return fields;
}

std::optional<std::size_t> columnOf(const std::vector<std::string>& header, std::string_view name) {
  const auto it = std::find(header.begin(), header.end(), name);
  if (it == header.end()) return std::nullopt;
  return static_cast<std::size_t>(it - header.begin());
}

double number(std::string_view text, std::size_t line, std::string_view column) {
  const std::optional<double> value = sections::parseReal(text);
  if (!value) {
    refuse(line, "column " + std::string(column) + ": '" + std::string(text) + "' is " +
                     sections::whyNotReal(text));
  }
  const bool angle = column == "alpha" || column == "ALFA";
  const bool reynolds = column == "RE";
  const double largest = angle ? kLargestAngle : kLargestCoefficient;
  if (!reynolds && std::abs(*value) > largest) {
    refuse(line, "column " + std::string(column) + ": " + std::string(text) + " is beyond " +
                     (angle ? "360 degrees" : "1000"));
  }
  return *value;
}

struct Row {
  double alpha = 0.0;
  bool values = false;  // false: an angle that did not converge
  double cl = 0.0, cd = 0.0, cm = 0.0;
  std::size_t line = 0;
};

// The table of `rows` sorted by angle; rows without values become gaps between their
// neighbours with values.
SectionPolar tableOf(std::vector<Row> rows, double RE, std::size_t lastLine) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.alpha < b.alpha; });
  SectionPolar polar;
  polar.RE = RE;
  bool pendingGap = false;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (k > 0 && rows[k].alpha == rows[k - 1].alpha) {
      refuse(rows[k].line,
             "the angle " + sections::formatFixed(rows[k].alpha, 3) + " is listed twice");
    }
    if (!rows[k].values) {
      pendingGap = !polar.alpha.empty();
      continue;
    }
    if (!polar.alpha.empty()) polar.gapAfter.push_back(pendingGap ? 1 : 0);
    pendingGap = false;
    polar.alpha.push_back(rows[k].alpha);
    polar.cl.push_back(rows[k].cl);
    polar.cd.push_back(rows[k].cd);
    polar.cm.push_back(rows[k].cm);
  }
  if (polar.alpha.size() < 2) refuse(lastLine, "fewer than two angles with values");
  return polar;
}

// " Mach =   0.000     Re =     1.000 e 6     Ncrit =   9.000": the Reynolds number.
double headerReynolds(std::string_view line) {
  const std::size_t at = line.find("Re =");
  if (at == std::string_view::npos) return 0.0;
  const std::vector<std::string_view> w = words(line.substr(at + 4));
  if (w.size() < 3 || w[1] != "e") return 0.0;
  const std::optional<double> mantissa = sections::parseReal(w[0]);
  const std::optional<double> exponent = sections::parseReal(w[2]);
  if (!mantissa || !exponent || std::abs(*exponent) > 30.0) return 0.0;
  return *mantissa * std::pow(10.0, *exponent);
}

SectionPolar readXfoilLayout(const std::vector<std::string_view>& lines) {
  double RE = 0.0;
  std::size_t k = 0;
  std::vector<std::string> header;
  for (; k < lines.size(); ++k) {
    if (RE == 0.0) RE = headerReynolds(lines[k]);
    const std::vector<std::string_view> w = words(lines[k]);
    if (!w.empty() && w[0] == "alpha") {
      header.assign(w.begin(), w.end());
      break;
    }
  }
  if (header.empty()) refuse(lines.size(), "no column header (alpha CL CD ...) found");
  const std::size_t headerLine = k + 1;
  std::size_t columns[4];
  const char* const names[4] = {"alpha", "CL", "CD", "CM"};
  for (int c = 0; c < 4; ++c) {
    const std::optional<std::size_t> at = columnOf(header, names[c]);
    if (!at) refuse(headerLine, std::string("no column ") + names[c] + " in the header");
    columns[c] = *at;
  }
  ++k;
  if (k < lines.size() && words(lines[k]).size() > 0 && words(lines[k])[0].substr(0, 2) == "--") {
    ++k;
  }
  std::vector<Row> rows;
  for (; k < lines.size(); ++k) {
    const std::vector<std::string_view> w = words(lines[k]);
    if (w.empty()) continue;
    if (w.size() != header.size()) {
      refuse(k + 1, std::to_string(w.size()) + " fields where the header names " +
                        std::to_string(header.size()));
    }
    if (rows.size() == kMaxPolarRows) refuse(k + 1, "more than 10000 rows");
    Row row;
    row.line = k + 1;
    row.values = true;
    row.alpha = number(w[columns[0]], k + 1, "alpha");
    row.cl = number(w[columns[1]], k + 1, "CL");
    row.cd = number(w[columns[2]], k + 1, "CD");
    row.cm = number(w[columns[3]], k + 1, "CM");
    rows.push_back(row);
  }
  return tableOf(std::move(rows), RE, lines.size());
}

// The tables of polar.csv, one per Reynolds number in the order of increasing RE.
std::vector<SectionPolar> readPolarCsv(const std::vector<std::string_view>& lines) {
  const std::vector<std::string> header = csvFields(lines[0], 1);
  const bool classic = columnOf(header, "CLGAMMA").has_value();
  const char* const names[6] = {"RE",
                                "ALFA",
                                "status",
                                classic ? "CLGAMMA" : "CL",
                                classic ? "CDSY" : "CD",
                                classic ? "CM_QC" : "CM"};
  std::size_t columns[6];
  for (int c = 0; c < 6; ++c) {
    const std::optional<std::size_t> at = columnOf(header, names[c]);
    if (!at) refuse(1, std::string("no column ") + names[c] + " in the header");
    columns[c] = *at;
  }
  const std::string good = classic ? "completed" : "converged";
  std::vector<std::pair<double, std::vector<Row>>> groups;
  std::size_t count = 0;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (lines[k].find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::vector<std::string> f = csvFields(lines[k], k + 1);
    if (f.size() != header.size()) {
      refuse(k + 1, std::to_string(f.size()) + " fields where the header names " +
                        std::to_string(header.size()));
    }
    if (++count > kMaxPolarRows) refuse(k + 1, "more than 10000 rows");
    const double RE = number(f[columns[0]], k + 1, "RE");
    Row row;
    row.line = k + 1;
    row.alpha = number(f[columns[1]], k + 1, "ALFA");
    row.values = f[columns[2]] == good;
    if (row.values) {
      row.cl = number(f[columns[3]], k + 1, names[3]);
      row.cd = number(f[columns[4]], k + 1, names[4]);
      row.cm = number(f[columns[5]], k + 1, names[5]);
    }
    auto group =
        std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == RE; });
    if (group == groups.end()) group = groups.insert(groups.end(), {RE, {}});
    group->second.push_back(row);
  }
  if (groups.empty()) refuse(lines.size(), "no rows below the header");
  std::sort(groups.begin(), groups.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SectionPolar> tables;
  for (auto& [RE, rows] : groups) tables.push_back(tableOf(std::move(rows), RE, lines.size()));
  return tables;
}

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
  const std::vector<std::string_view> lines = common::splitLines(text);
  const bool blank = std::all_of(lines.begin(), lines.end(), [](std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
  });
  if (blank) refuse(1, "the file is empty");
  return lines;
}

// polar.csv starts with its header row, whose first fields are RE,ALFA.
bool isPolarCsv(const std::vector<std::string_view>& lines) {
  return lines[0].substr(0, 8) == "RE,ALFA,";
}

}  // namespace

double maxLift(const SectionPolar& polar) {
  return *std::max_element(polar.cl.begin(), polar.cl.end());
}

SectionPolar readSectionPolar(std::string_view text) {
  const std::vector<std::string_view> lines = nonEmptyLines(text);
  if (!isPolarCsv(lines)) return readXfoilLayout(lines);
  std::vector<SectionPolar> tables = readPolarCsv(lines);
  if (tables.size() > 1) {
    refuse(1, "rows of " + std::to_string(tables.size()) +
                  " Reynolds numbers; a section polar has one");
  }
  return std::move(tables.front());
}

std::vector<SectionPolar> readSectionPolarSet(std::string_view text) {
  const std::vector<std::string_view> lines = nonEmptyLines(text);
  if (!isPolarCsv(lines)) refuse(1, "not a polar.csv");
  return readPolarCsv(lines);
}

PolarValue evaluate(const SectionPolar& polar, double alpha) {
  PolarValue v;
  const std::size_t n = polar.alpha.size();
  if (alpha < polar.alpha.front() || alpha > polar.alpha.back()) {
    const std::size_t k = alpha < polar.alpha.front() ? 0 : n - 1;
    v.cl = polar.cl[k];
    v.cd = polar.cd[k];
    v.cm = polar.cm[k];
    v.where = alpha < polar.alpha.front() ? PolarPlace::kBelow : PolarPlace::kAbove;
    return v;
  }
  // The interval [alpha[k], alpha[k+1]] holding alpha (the last one for the last angle).
  const auto upper = std::upper_bound(polar.alpha.begin(), polar.alpha.end(), alpha);
  std::size_t k = static_cast<std::size_t>(upper - polar.alpha.begin());
  k = std::min(k == 0 ? 0 : k - 1, n - 2);
  const double h = polar.alpha[k + 1] - polar.alpha[k];
  const double t = (alpha - polar.alpha[k]) / h;
  v.cl = polar.cl[k] + t * (polar.cl[k + 1] - polar.cl[k]);
  v.cd = polar.cd[k] + t * (polar.cd[k + 1] - polar.cd[k]);
  v.cm = polar.cm[k] + t * (polar.cm[k + 1] - polar.cm[k]);
  v.slope = (polar.cl[k + 1] - polar.cl[k]) / h;
  v.where = polar.gapAfter[k] != 0 ? PolarPlace::kGap : PolarPlace::kInside;
  return v;
}

}  // namespace wingpolar
