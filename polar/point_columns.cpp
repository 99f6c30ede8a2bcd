#include "polar/point_columns.h"

#include <cmath>

#include "polar/point_warnings.h"
#include "polar/polar_options.h"
#include "sections/number_text.h"

namespace polar {

namespace {

constexpr double kQuarterChord = 0.25;

std::vector<Column> pointColumns(const PolarRequest& request, const PolarPoint& point) {
  const airfoil::CaseSummary& s = point.summary;
  const bool values = pointHasValues(point);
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
      {"method", std::string(methodName(request.method))},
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
           {"closures", std::string(coupled::closureSetName(o.closures)), true},
       }) {
    columns.push_back(std::move(setting));
  }
  return columns;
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

}  // namespace

std::string exact(float value) {
  return sections::formatShortest(value);
}
std::string exact(double value) {
  return sections::formatShortest(value);
}

std::string utf8FromLatin1(std::string_view latin1) {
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

bool caseRead(const PolarPoint& point) {
  return point.status != PointStatus::kRunFailed && point.status != PointStatus::kInterrupted;
}

double quarterChordMoment(const airfoil::CaseSummary& s, float COSA, float SINA) {
  const double CN = static_cast<double>(COSA) * static_cast<double>(s.CLP) +
                    static_cast<double>(SINA) * static_cast<double>(s.CDP);
  return -(static_cast<double>(s.CMC) + kQuarterChord * CN);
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

std::vector<Column> columnsOf(const PolarRequest& request, const PolarPoint& point) {
  if (request.method != Method::kCoupled) return pointColumns(request, point);
  std::vector<Column> columns = coupledColumns(request, point);
  for (Column& column : flapColumns(request, point)) columns.push_back(std::move(column));
  return columns;
}

std::vector<Column> trailingColumns(const PolarRequest& request, const PolarPoint& point) {
  std::string warnings;
  for (const std::string& reason : pointWarnings(point)) {
    warnings += (warnings.empty() ? "" : "; ") + reason;
  }
  if (request.method == Method::kCoupled) return {{"warnings", warnings}};
  const bool values = pointHasValues(point);
  const auto stored = [&](float v) {
    return values && std::isfinite(v) ? std::optional(exact(v)) : std::nullopt;
  };
  return {
      {"XLSEP_UPPER", stored(point.summary.XLSEPEXT)},
      {"XLSEP_LOWER", stored(point.summary.XLSEPINT)},
      {"warnings", warnings},
  };
}

}  // namespace polar
