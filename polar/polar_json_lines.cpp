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

// The flap's settings for the metadata record: hinge [chord] and deflection [deg].
std::string flapMetadata(const PolarRequest& request) {
  if (!request.flap) return "";
  const sections::FlappedSection& f = *request.flap;
  return ",\"flap_x\":" + exact(f.hinge.x) + ",\"flap_y\":" + exact(f.hinge.y) +
         ",\"flap_deg\":" + exact(f.deflection);
}

std::string coupledJsonMetadata(const PolarRequest& request, const std::string& list) {
  const coupled::CoupledOptions& o = request.coupled;
  const auto forced = [](const std::optional<double>& x) {
    return x ? exact(*x / 100.0) : std::string("null");
  };
  return "{\"record\":\"polar\",\"program\":\"polar\",\"version\":" +
         jsonText(common::projectVersion()) + ",\"method\":\"coupled\"" +
         ",\"profile\":" + jsonText(request.profile.name) +
         ",\"origin\":" + jsonText(request.profile.origin) +
         ",\"source\":" + jsonText(sourceName(request.profile.source)) + list +
         ",\"ncrit\":" + exact(o.ncrit) + ",\"xtrf_upper\":" + forced(o.xtrUpper) +
         ",\"xtrf_lower\":" + forced(o.xtrLower) + ",\"panels\":" + std::to_string(o.panels) +
         ",\"mach\":" + exact(o.mach) + flapMetadata(request) +
         ",\"units\":{\"x/c\":\"chord fraction\",\"angles\":\"deg\"}}\n";
}

bool textColumn(std::string_view name) {
  return name == "status" || name == "method";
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
    record += ",\"" + std::string(column.name) + "\":";
    if (!column.value) {
      record += "null";
    } else if (textColumn(column.name)) {
      record += jsonText(*column.value);
    } else {
      record += *column.value;
    }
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
