#include "polar/polar_json_lines.h"

#include "common/text_files.h"
#include "common/version.h"
#include "polar/point_columns.h"
#include "polar/point_warnings.h"

namespace polar {

namespace {

std::string jsonText(std::string_view latin1) {
  return common::jsonString(utf8FromLatin1(latin1));
}

bool textColumn(std::string_view name) {
  return name == "status" || name == "method" || name == "closures";
}

// A column's value in JSON: a text quoted, a missing value null.
std::string jsonValue(const Column& column) {
  if (!column.value) return "null";
  return textColumn(column.name) ? jsonText(*column.value) : *column.value;
}

// The coupled method's settings for the metadata record, from the setting columns (written
// once, in point_columns): Ncrit, forced transition, panels, Mach, closures, and a flap's
// hinge [chord] and deflection [deg].
std::string coupledSettings(const PolarRequest& request) {
  std::string fields;
  for (const Column& column : columnsOf(request, PolarPoint())) {
    if (column.setting) fields += ",\"" + std::string(column.name) + "\":" + jsonValue(column);
  }
  return fields;
}

std::string coupledJsonMetadata(const PolarRequest& request, const std::string& list) {
  return "{\"record\":\"polar\",\"program\":\"polar\",\"version\":" +
         jsonText(common::projectVersion()) + ",\"method\":\"coupled\"" +
         ",\"profile\":" + jsonText(request.profile.name) +
         ",\"origin\":" + jsonText(request.profile.origin) +
         ",\"source\":" + jsonText(sourceName(request.profile.source)) + list +
         coupledSettings(request) + ",\"units\":{\"x/c\":\"chord fraction\",\"angles\":\"deg\"}}\n";
}

// The trailing columns as fields of a point record; the warnings as a list of reasons,
// [] when there are none.
std::string trailingFields(const PolarRequest& request, const PolarPoint& point) {
  std::string fields;
  for (const Column& column : trailingColumns(request, point)) {
    if (std::string_view(column.name) == "warnings") continue;
    fields += ",\"" + std::string(column.name) + "\":" + column.value.value_or("null");
  }
  fields += ",\"warnings\":[";
  bool first = true;
  for (const std::string& reason : pointWarnings(point)) {
    fields += (first ? "" : ",") + jsonText(reason);
    first = false;
  }
  return fields + "]";
}

}  // namespace

std::string polarJsonMetadata(const PolarRequest& request) {
  const auto list = [](const std::vector<double>& values) {
    std::string text = "[";
    for (double v : values) {
      if (text.size() > 1) text += ',';
      text += exact(v);
    }
    return text + "]";
  };
  if (request.method == Method::kCoupled) {
    // A fixed loading's "reynolds" are the values Re sqrt(CL); a target-lift polar has
    // "lifts" and no angles.
    return coupledJsonMetadata(
        request, ",\"reynolds\":" + list(request.reynolds) + ",\"angles\":" + list(request.angles) +
                     (request.lifts.empty() ? "" : ",\"lifts\":" + list(request.lifts)) +
                     (request.fixedLoading ? ",\"fixed_loading\":true" : ""));
  }
  const TransitionOption& t = request.transition;
  std::string text =
      "{\"record\":\"polar\",\"program\":\"polar\",\"version\":" +
      jsonText(common::projectVersion()) + ",\"profile\":" + jsonText(request.profile.name) +
      ",\"origin\":" + jsonText(request.profile.origin) +
      ",\"source\":" + jsonText(sourceName(request.profile.source)) +
      ",\"reynolds\":" + list(request.reynolds) + ",\"angles\":" + list(request.angles) +
      ",\"ITRANS\":" + std::to_string(t.ITRANS) +
      ",\"transition\":" + jsonText(transitionName(t.ITRANS)) +
      ",\"XTREXT\":" + (upperImposed(t) ? exact(t.XTREXT) : "null") +
      ",\"XTRINT\":" + (lowerImposed(t) ? exact(t.XTRINT) : "null") +
      ",\"passes\":21,\"units\":{\"x/c\":\"% chord\",\"angles\":\"deg\"}}\n";
  return text;
}

std::string polarJsonRecord(const PolarRequest& request, const PolarPoint& point) {
  std::string record = "{\"record\":\"point\"";
  for (const Column& column : columnsOf(request, point)) {
    if (column.setting) continue;
    record += ",\"" + std::string(column.name) + "\":" + jsonValue(column);
  }
  record += ",\"failure\":" + (point.failure.empty() ? "null" : jsonText(point.failure));
  record += trailingFields(request, point);
  return record + "}\n";
}

std::string polarJsonLines(const PolarRequest& request, const std::vector<PolarPoint>& points) {
  std::string text = polarJsonMetadata(request);
  for (const PolarPoint& point : points) text += polarJsonRecord(request, point);
  return text;
}

}  // namespace polar
