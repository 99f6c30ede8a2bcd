#include "polar/polar_csv.h"

#include "common/version.h"
#include "polar/point_columns.h"

namespace polar {

namespace {

std::string csvText(std::string_view latin1) {
  const std::string text = utf8FromLatin1(latin1);
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string polarCsv(const PolarRequest& request, const std::vector<PolarPoint>& points) {
  std::string text;
  const PolarPoint empty;
  for (const Column& column : columnsOf(request, empty)) {
    text += column.name;
    text += ',';
  }
  text += "profile,version";
  for (const Column& column : trailingColumns(request, empty)) {
    text += ',';
    text += column.name;
  }
  text += '\n';
  std::string tail = ",";
  tail += csvText(request.profile.name);
  tail += ',';
  tail += common::projectVersion();
  for (const PolarPoint& point : points) {
    std::string row;
    for (const Column& column : columnsOf(request, point)) {
      row += column.value.value_or("");
      row += ',';
    }
    row.pop_back();
    row += tail;
    for (const Column& column : trailingColumns(request, point)) {
      row += ',';
      row += csvText(column.value.value_or(""));
    }
    text += row + '\n';
  }
  return text;
}

}  // namespace polar
