#include "polar/polar_output.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "common/text_files.h"
#include "common/version.h"
#include "polar/point_warnings.h"
#include "sections/number_text.h"

namespace polar {

namespace {

const char* methodText(Method method) {
  return method == Method::kCoupled ? "coupled" : "classic";
}

constexpr int kPanelsPerSurface = 40;  // panels 1..40 INTRADORSO, 41..80 EXTRADORSO
constexpr double kQuarterChord = 0.25;

std::string exact(float value) {
  return sections::formatShortest(value);
}
std::string exact(double value) {
  return sections::formatShortest(value);
}

// `value` in `decimals` decimals, right-aligned in `width` columns.
std::string field(double value, int width, int decimals) {
  std::string text = sections::formatFixed(value, decimals);
  if (text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// Profile names are ISO-8859-1 bytes; CSV and JSON are UTF-8.
std::string utf8(std::string_view latin1) {
  std::string text;
  for (char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

std::string csvText(std::string_view latin1) {
  const std::string text = utf8(latin1);
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string jsonText(std::string_view latin1) {
  return common::jsonString(utf8(latin1));
}

const char* sourceName(sections::ProfileSource source) {
  switch (source) {
    case sections::ProfileSource::kCoordinateFile:
      return "coordinate-file";
    case sections::ProfileSource::kSelig:
      return "selig";
    case sections::ProfileSource::kLednicer:
      return "lednicer";
    case sections::ProfileSource::kNaca:
      return "naca";
  }
  return "";
}

const char* transitionName(int ITRANS) {
  switch (ITRANS) {
    case 0:
      return "H-Rex method on both surfaces";
    case 2:
      return "imposed on the upper surface, Cebeci & Smith on the lower";
    case 3:
      return "imposed on the lower surface, Cebeci & Smith on the upper";
    case 4:
      return "imposed on both surfaces";
    default:
      return "Cebeci & Smith on both surfaces";
  }
}

bool upperImposed(const TransitionOption& t) {
  return t.ITRANS == 2 || t.ITRANS == 4;
}
bool lowerImposed(const TransitionOption& t) {
  return t.ITRANS == 3 || t.ITRANS == 4;
}

// Whether the point's run read its case: RE and ALFA are then those of the run.
bool caseRead(const PolarPoint& point) {
  return point.status != PointStatus::kRunFailed && point.status != PointStatus::kInterrupted;
}

bool hasValues(const PolarPoint& point) {
  return pointHasValues(point);
}

// Transition x/c as a fraction, 1 when the surface has no turbulent part.
double transitionFraction(float xc) {
  return xc == 0.0f ? 1.0 : static_cast<double>(xc) / 100.0;
}

// The columns of the CSV and of the point records, in order, with their values. A
// missing value (a point without final values) is nullopt.
struct Column {
  const char* name;
  std::optional<std::string> value;
  bool setting = false;  // the same for every point: in the metadata of the JSON Lines
};

std::vector<Column> pointColumns(const PolarRequest& request, const PolarPoint& point) {
  const airfoil::CaseSummary& s = point.summary;
  const bool values = hasValues(point);
  const bool ran = caseRead(point);
  const auto stored = [&](float v) {
    return values && std::isfinite(v) ? std::optional(exact(v)) : std::nullopt;
  };
  const auto derived = [&](double v) {
    return values && std::isfinite(v) ? std::optional(exact(v)) : std::nullopt;
  };
  return {
      {"RE", ran ? exact(s.RE) : exact(point.requestedRE)},
      {"ALFA", ran ? exact(s.ALFA) : exact(point.requestedALFA)},
      {"status", statusName(point.status)},
      {"ITER", ran ? std::optional(std::to_string(s.ITER)) : std::nullopt},
      {"CLGAMMA", stored(s.CLGAMMA)},
      {"CLP", stored(s.CLP)},
      {"CDP", stored(s.CDP)},
      {"CMC", stored(s.CMC)},
      {"CM_QC", derived(quarterChordMoment(s, point.COSA, point.SINA))},
      {"CDF", stored(s.CDF)},
      {"CLF", stored(s.CLF)},
      {"CDSY", stored(s.CDSY)},
      {"CDSY_CDF", derived(static_cast<double>(s.CDSY) - static_cast<double>(s.CDF))},
      {"CPMIN", stored(s.CPMIN)},
      {"XCPMIN", stored(s.XCPMIN)},
      {"XSTAG", stored(s.XSTAG)},
      {"XTR_UPPER", stored(s.XTRANSEXT)},
      {"XTR_LOWER", stored(s.XTRANSINT)},
      {"XSEP_UPPER", stored(s.XSEPEXT)},
      {"XSEP_LOWER", stored(s.XSEPINT)},
      {"ITRANS", std::to_string(request.transition.ITRANS), true},
      {"XTREXT",
       upperImposed(request.transition) ? std::optional(exact(request.transition.XTREXT))
                                        : std::nullopt,
       true},
      {"XTRINT",
       lowerImposed(request.transition) ? std::optional(exact(request.transition.XTRINT))
                                        : std::nullopt,
       true},
  };
}

// The columns after the profile and version (added later, so that every older column keeps
// its place): the laminar separation points (classic method only) and the warnings, "; "
// between reasons.
std::vector<Column> trailingColumns(const PolarRequest& request, const PolarPoint& point) {
  std::string warnings;
  for (const std::string& reason : pointWarnings(point)) {
    warnings += (warnings.empty() ? "" : "; ") + reason;
  }
  if (request.method == Method::kCoupled) return {{"warnings", warnings}};
  const bool values = hasValues(point);
  const auto stored = [&](float v) {
    return values && std::isfinite(v) ? std::optional(exact(v)) : std::nullopt;
  };
  return {
      {"XLSEP_UPPER", stored(point.summary.XLSEPEXT)},
      {"XLSEP_LOWER", stored(point.summary.XLSEPINT)},
      {"warnings", warnings},
  };
}

// The points of a table with warnings, for a blank header line; like the note below,
// no word of it is a column name.
std::string warningsNote(const std::vector<PolarPoint>& points) {
  std::string note;
  for (const PolarPoint& point : points) {
    const std::vector<std::string> reasons = pointWarnings(point);
    // A target beyond the maximum lift is named with its extreme in the notes line.
    if (reasons.empty() || point.status == PointStatus::kBeyondClmax) continue;
    const double angle = point.status == PointStatus::kConverged
                             ? (point.requestedCL ? point.coupled.alpha : point.requestedALFA)
                             : static_cast<double>(point.summary.ALFA);
    note += (note.empty() ? "  implausible values (warnings in polar.csv) at " : "; ") +
            sections::formatFixed(angle, 3) + ":";
    for (std::size_t k = 0; k < reasons.size(); ++k) note += (k == 0 ? " " : ", ") + reasons[k];
  }
  return note.empty() ? "  " : note;
}

// One line on the points of a table that ended early; no word of it is a column name,
// so that readers looking for the column header do not stop there.
std::string endedEarlyNote(const std::vector<PolarPoint>& points) {
  std::string separated, stopped, interrupted;
  for (const PolarPoint& point : points) {
    const std::string angle = sections::formatFixed(
        caseRead(point) ? static_cast<double>(point.summary.ALFA) : point.requestedALFA, 3);
    if (point.status == PointStatus::kSeparated) {
      separated += " " + angle + " (ITER " + std::to_string(point.summary.ITER) + ")";
    } else if (point.status == PointStatus::kInterrupted) {
      interrupted += " " + angle;
    } else if (!hasValues(point)) {
      stopped += " " + angle;
    }
  }
  if (separated.empty() && stopped.empty() && interrupted.empty()) {
    return "  every point ran its 21 passes";
  }
  std::string note = " ";
  if (!separated.empty()) {
    note += " " + std::string(airfoil::caseEndingText(airfoil::CaseEnding::kSeparated)) + " at" +
            separated + ";";
  }
  if (!stopped.empty()) note += " no values, not listed below, at" + stopped + ";";
  if (!interrupted.empty()) {
    note += " interrupted before it ran, not listed below, at" + interrupted + ";";
  }
  return note;
}

// The coupled method's columns, as pointColumns for the classic method: every value of
// a point that converged; iterations and residual of every point computed.
std::vector<Column> coupledColumns(const PolarRequest& request, const PolarPoint& point) {
  const coupled::PointResult& r = point.coupled;
  const bool values = point.status == PointStatus::kConverged;
  const bool ran = point.status != PointStatus::kInterrupted;
  const auto value = [&](double v) {
    return values && std::isfinite(v) ? std::optional(exact(v)) : std::nullopt;
  };
  const auto forced = [](const std::optional<double>& x) {
    return x ? std::optional(exact(*x / 100.0)) : std::nullopt;
  };
  const coupled::CoupledOptions& o = request.coupled;
  // A fixed loading gives each point its own Reynolds number, a target lift its angle:
  // both as the point ran, and only when it has values.
  const std::optional<std::string> RE =
      !request.fixedLoading ? std::optional(exact(point.requestedRE)) : value(r.re);
  const std::optional<std::string> ALFA =
      !point.requestedCL ? std::optional(exact(point.requestedALFA)) : value(r.alpha);
  std::vector<Column> columns = {
      {"RE", RE},
      {"ALFA", ALFA},
      {"method", std::string(methodText(request.method))},
      {"status", statusName(point.status)},
      {"iterations", ran ? std::optional(std::to_string(r.iterations)) : std::nullopt},
      {"residual",
       ran && std::isfinite(r.residual) ? std::optional(exact(r.residual)) : std::nullopt},
      {"CL", value(r.CL)},
      {"CD", value(r.CD)},
      {"CDp", value(r.CDp)},
      {"CDf", value(r.CDf)},
      {"CM", value(r.CM)},
      {"xtr_upper", value(r.xtrUpper)},
      {"xtr_lower", value(r.xtrLower)},
  };
  if (!request.lifts.empty()) {
    columns.push_back(
        {"CL_target", point.requestedCL ? std::optional(exact(*point.requestedCL)) : std::nullopt});
  }
  if (request.fixedLoading) columns.push_back({"RE_sqrt_CL", exact(point.requestedRE)});
  for (Column setting : std::initializer_list<Column>{
           {"ncrit", exact(o.ncrit), true},
           {"xtrf_upper", forced(o.xtrUpper), true},
           {"xtrf_lower", forced(o.xtrLower), true},
           {"panels", std::to_string(o.panels), true},
           {"mach", exact(o.mach), true},
       }) {
    columns.push_back(std::move(setting));
  }
  return columns;
}

// How the notes of a table name a point: its angle, or its target lift.
std::string pointLabel(const PolarPoint& point) {
  return point.requestedCL ? "CL " + sections::formatFixed(*point.requestedCL, 4)
                           : sections::formatFixed(point.requestedALFA, 3);
}

// With a deflected flap, the coupled method's hinge moment and the flap's settings.
std::vector<Column> flapColumns(const PolarRequest& request, const PolarPoint& point) {
  if (!request.flap) return {};
  const sections::FlappedSection& f = *request.flap;
  const bool values = point.status == PointStatus::kConverged && std::isfinite(point.coupled.CH);
  return {
      {"CH", values ? std::optional(exact(point.coupled.CH)) : std::nullopt},
      {"flap_x", exact(f.hinge.x), true},
      {"flap_y", exact(f.hinge.y), true},
      {"flap_deg", exact(f.deflection), true},
  };
}

std::vector<Column> columnsOf(const PolarRequest& request, const PolarPoint& point) {
  if (request.method != Method::kCoupled) return pointColumns(request, point);
  std::vector<Column> columns = coupledColumns(request, point);
  for (Column& column : flapColumns(request, point)) columns.push_back(std::move(column));
  return columns;
}

// The coupled table's note on the points without a row; no word of it is a column name.
std::string coupledNote(const std::vector<PolarPoint>& points) {
  std::string notConverged, supersonic, failed, interrupted, beyond;
  for (const PolarPoint& point : points) {
    const std::string angle = " " + pointLabel(point);
    switch (point.status) {
      case PointStatus::kBeyondClmax:
        beyond += angle + " (" + point.failure + ")";
        break;
      case PointStatus::kNotConverged:
        notConverged += angle;
        break;
      case PointStatus::kSupersonic:
        supersonic += angle;
        break;
      case PointStatus::kFailed:
        failed += angle;
        break;
      case PointStatus::kInterrupted:
        interrupted += angle;
        break;
      case PointStatus::kConverged:
      case PointStatus::kCompleted:
      case PointStatus::kSeparated:
      case PointStatus::kCannotProceed:
      case PointStatus::kRunFailed:
        break;
    }
  }
  if (notConverged.empty() && supersonic.empty() && failed.empty() && interrupted.empty() &&
      beyond.empty()) {
    return "  every point converged";
  }
  std::string note = " ";
  if (!beyond.empty()) note += " beyond the extreme of lift, not listed below, at" + beyond + ";";
  if (!notConverged.empty()) note += " not converged, not listed below, at" + notConverged + ";";
  if (!supersonic.empty()) note += " supersonic, not listed below, at" + supersonic + ";";
  if (!failed.empty()) note += " failed, not listed below, at" + failed + ";";
  if (!interrupted.empty()) {
    note += " interrupted before it ran, not listed below, at" + interrupted + ";";
  }
  return note;
}

std::string forcedText(const std::optional<double>& x) {
  return x ? "forced at x/c " + sections::formatFixed(*x / 100.0, 4) : std::string("e^N");
}

// The XFOIL-layout Reynolds number: "    3.000 e 6" as " Re =" takes it.
std::string reynoldsField(double RE) {
  int exponent = static_cast<int>(std::floor(std::log10(RE)));
  double mantissa = RE / std::pow(10.0, exponent);
  if (mantissa >= 9.9995) {
    mantissa /= 10.0;
    ++exponent;
  }
  return field(mantissa, 10, 3) + " e" + (exponent < 10 ? " " : "") + std::to_string(exponent);
}

std::string paddedName(const PolarRequest& request) {
  std::string name = request.profile.name;
  if (name.size() < 48) name += std::string(48 - name.size(), ' ');
  return name;
}

const char* const kTableColumns =
    "   alpha    CL        CD       CDp       CM     Top_Xtr  Bot_Xtr\n"
    "  ------ -------- --------- --------- -------- -------- --------\n";

std::string coupledPolarText(const PolarRequest& request, double RE,
                             const std::vector<PolarPoint>& points) {
  const coupled::CoupledOptions& o = request.coupled;
  std::string text;
  text +=
      "  coupled viscous-inviscid method in-process, boundary layer and panels solved"
      " together: CL = pressure integral" +
      std::string(request.fixedLoading
                      ? "; fixed loading: the Re below is Re*sqrt(CL), each point at Re/sqrt(CL)"
                      : "") +
      "\n";
  text += "       polar         Version " + common::projectVersion() + "\n";
  text +=
      "  CD = Squire-Young at the wake's end, CDp = CD - CDf (friction), CM = pressure moment"
      " about x/c = 0.25, nose up +\n";
  text += " Calculated polar for: " + paddedName(request) + "\n";
  text += "  Top_Xtr, Bot_Xtr: transition x/c, 1 when laminar to the trailing edge; upper " +
          forcedText(o.xtrUpper) + ", lower " + forcedText(o.xtrLower) + "\n";
  text += request.fixedLoading ? " 2 1 Reynolds number ~ 1/sqrt(CL)   Mach number fixed         \n"
                               : " 1 1 Reynolds number fixed          Mach number fixed         \n";
  text += coupledNote(points) + "\n";
  text += " xtrf =" + field(o.xtrUpper ? *o.xtrUpper / 100.0 : 1.0, 8, 3) + " (top)     " +
          field(o.xtrLower ? *o.xtrLower / 100.0 : 1.0, 8, 3) + " (bottom)  \n";
  text += " Mach =" + field(o.mach, 8, 3) + "     Re =" + reynoldsField(RE) +
          "     Ncrit =" + field(o.ncrit, 8, 3) + "\n";
  text += warningsNote(points) + "\n";
  text += kTableColumns;
  for (const PolarPoint& point : points) {
    if (point.status != PointStatus::kConverged) continue;
    const coupled::PointResult& r = point.coupled;
    text += field(point.requestedCL ? r.alpha : point.requestedALFA, 8, 3) + field(r.CL, 9, 4) +
            field(r.CD, 10, 5) + field(r.CDp, 10, 5) + field(r.CM, 9, 4) + field(r.xtrUpper, 9, 4) +
            field(r.xtrLower, 9, 4) + "\n";
  }
  return text;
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
}  // namespace

double quarterChordMoment(const airfoil::CaseSummary& s, float COSA, float SINA) {
  const double CN = static_cast<double>(COSA) * static_cast<double>(s.CLP) +
                    static_cast<double>(SINA) * static_cast<double>(s.CDP);
  return -(static_cast<double>(s.CMC) + kQuarterChord * CN);
}

std::string reynoldsTag(double RE) {
  int exponent = static_cast<int>(std::floor(std::log10(RE)));
  double mantissa = RE / std::pow(10.0, exponent);
  if (mantissa >= 9.9999995) {  // rounds up to the next decade in six digits
    mantissa /= 10.0;
    ++exponent;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", mantissa);
  return std::string(buffer) + "e" + std::to_string(exponent);
}

std::string groupTag(const PolarRequest& request, double value) {
  return (request.fixedLoading ? "resqrtcl" : "re") + reynoldsTag(value);
}

std::string angleTag(double ALFA) {
  std::string text = sections::formatFixed(ALFA, 4);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

const char* statusName(PointStatus status) {
  switch (status) {
    case PointStatus::kCompleted:
      return "completed";
    case PointStatus::kSeparated:
      return "separated";
    case PointStatus::kCannotProceed:
      return "cannot-proceed";
    case PointStatus::kRunFailed:
      return "run-failed";
    case PointStatus::kConverged:
      return "converged";
    case PointStatus::kNotConverged:
      return "not-converged";
    case PointStatus::kSupersonic:
      return "supersonic";
    case PointStatus::kFailed:
      return "failed";
    case PointStatus::kInterrupted:
      return "interrupted";
    case PointStatus::kBeyondClmax:
      return "beyond-clmax";
  }
  return "";
}

bool pointHasValues(const PolarPoint& point) {
  return point.status == PointStatus::kCompleted || point.status == PointStatus::kSeparated ||
         point.status == PointStatus::kConverged;
}

std::string xfoilPolarText(const PolarRequest& request, double RE,
                           const std::vector<PolarPoint>& points) {
  if (request.method == Method::kCoupled) return coupledPolarText(request, RE, points);
  const std::string name = paddedName(request);
  const TransitionOption& t = request.transition;
  const double topForced = upperImposed(t) ? t.XTREXT / 100.0 : 1.0;
  const double bottomForced = lowerImposed(t) ? t.XTRINT / 100.0 : 1.0;

  std::string text;
  text +=
      "  airfoil program in-process, one run of 21 viscous-inviscid passes a point:"
      " CL = CLGAMMA (circulation)\n";
  text += "       polar         Version " + common::projectVersion() + "\n";
  text +=
      "  CD = CDSY (Squire-Young), CDp = CDSY - CDF (friction), CM = pressure moment"
      " about x/c = 0.25, nose up +\n";
  text += " Calculated polar for: " + name + "\n";
  text += std::string(
              "  Top_Xtr, Bot_Xtr: transition x/c, 1 when laminar to the trailing edge;"
              " transition: ") +
          transitionName(t.ITRANS) + "\n";
  text += " 1 1 Reynolds number fixed          Mach number fixed         \n";
  text += endedEarlyNote(points) + "\n";
  text += " xtrf =" + field(topForced, 8, 3) + " (top)     " + field(bottomForced, 8, 3) +
          " (bottom)  \n";
  text += " Mach =" + field(0.0, 8, 3) + "     Re =" + reynoldsField(RE) + "\n";
  text += warningsNote(points) + "\n";
  text += kTableColumns;
  for (const PolarPoint& point : points) {
    if (!hasValues(point)) continue;
    const airfoil::CaseSummary& s = point.summary;
    text += field(s.ALFA, 8, 3) + field(s.CLGAMMA, 9, 4) + field(s.CDSY, 10, 5) +
            field(static_cast<double>(s.CDSY) - static_cast<double>(s.CDF), 10, 5) +
            field(quarterChordMoment(s, point.COSA, point.SINA), 9, 4) +
            field(transitionFraction(s.XTRANSEXT), 9, 4) +
            field(transitionFraction(s.XTRANSINT), 9, 4) + "\n";
  }
  return text;
}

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

namespace {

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

std::string pressureCsv(const PolarPoint& point) {
  std::string text = "RE,ALFA,panel,surface,XCP,YCP,CP\n";
  const std::string prefix = exact(point.summary.RE) + "," + exact(point.summary.ALFA) + ",";
  const Distributions& d = point.distributions;
  for (std::size_t i = 0; i < d.CP.size(); ++i) {
    const int panel = static_cast<int>(i) + 1;
    text += prefix + std::to_string(panel) + "," +
            (panel <= kPanelsPerSurface ? "lower" : "upper") + "," + exact(d.XCP[i]) + "," +
            exact(d.YCP[i]) + "," + exact(d.CP[i]) + "\n";
  }
  return text;
}

std::string boundaryLayerCsv(const PolarPoint& point) {
  std::string text = "RE,ALFA,surface,station,XC,CF,DSTAR,H,TETA,UED,YP3\n";
  const Distributions& d = point.distributions;
  if (!d.boundaryLayer) return text;
  const std::string prefix = exact(point.summary.RE) + "," + exact(point.summary.ALFA) + ",";
  for (const auto& [surface, stations] : {std::pair{"lower", &d.lower}, {"upper", &d.upper}}) {
    const SurfaceStations& s = *stations;
    for (std::size_t k = 0; k < s.XC.size(); ++k) {
      text += prefix + surface + "," + std::to_string(k + 1) + "," + exact(s.XC[k]) + "," +
              exact(s.CF[k]) + "," + exact(s.DSTAR[k]) + "," + exact(s.H[k]) + "," +
              exact(s.TETA[k]) + "," + exact(s.UED[k]) + "," + exact(s.YP3[k]) + "\n";
    }
  }
  return text;
}

}  // namespace polar

namespace polar {

std::string coupledPressureCsv(const PolarPoint& point, const coupled::AirfoilGeometry& geometry) {
  std::string text = "RE,ALFA,node,surface,x,y,Cp\n";
  const coupled::PointResult& r = point.coupled;
  const std::string prefix = exact(r.re) + "," + exact(r.alpha) + ",";
  for (std::size_t i = 0; i < r.cp.size() && i < geometry.Y.size(); ++i) {
    const bool upper = static_cast<int>(i) <= geometry.leadingEdgeNode;
    text += prefix + std::to_string(i) + "," + (upper ? "upper" : "lower") + "," + exact(r.cpX[i]) +
            "," + exact(geometry.Y[i]) + "," + exact(r.cp[i]) + "\n";
  }
  return text;
}

std::string coupledBoundaryLayerCsv(const PolarPoint& point) {
  std::string text = "RE,ALFA,surface,station,x,y,s,Ue,dstar,theta,H,Cf,N_or_Ctau,turbulent\n";
  const coupled::PointResult& r = point.coupled;
  const std::string prefix = exact(r.re) + "," + exact(r.alpha) + ",";
  for (const auto& [surface, layer] :
       {std::pair{"upper", &r.upper}, {"lower", &r.lower}, {"wake", &r.wake}}) {
    const coupled::LayerDistribution& d = *layer;
    for (std::size_t k = 0; k < d.x.size(); ++k) {
      text += prefix + surface + "," + std::to_string(k + 1) + "," + exact(d.x[k]) + "," +
              exact(d.y[k]) + "," + exact(d.s[k]) + "," + exact(d.ue[k]) + "," + exact(d.dstar[k]) +
              "," + exact(d.theta[k]) + "," + exact(d.H[k]) + "," + exact(d.cf[k]) + "," +
              exact(d.nOrCtau[k]) + "," + std::to_string(d.turbulent[k]) + "\n";
    }
  }
  return text;
}

}  // namespace polar
