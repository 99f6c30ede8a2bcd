#include "polar/polar_table.h"

#include <cmath>
#include <optional>

#include "common/version.h"
#include "polar/point_columns.h"
#include "polar/point_warnings.h"
#include "sections/number_text.h"
#include "sections/section_geometry.h"

namespace polar {

namespace {

// `value` in `decimals` decimals, right-aligned in `width` columns.
std::string field(double value, int width, int decimals) {
  std::string text = sections::formatFixed(value, decimals);
  if (text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// Transition x/c as a fraction, 1 when the surface has no turbulent part.
double transitionFraction(float xc) {
  return xc == 0.0f ? 1.0 : static_cast<double>(xc) / 100.0;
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
    } else if (!pointHasValues(point)) {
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

// How the notes of a table name a point: its angle, or its target lift.
std::string pointLabel(const PolarPoint& point) {
  return point.requestedCL ? "CL " + sections::formatFixed(*point.requestedCL, 4)
                           : sections::formatFixed(point.requestedALFA, 3);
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

// The turbulent closures when they are not the default: the peer's layout has no field
// for them, so they join the free text of the first line (the default's stays as it was).
std::string closuresNote(coupled::ClosureSet closures) {
  if (closures == coupled::kDefaultClosureSet) return "";
  return std::string("; turbulent closures ") + coupled::closureSetName(closures);
}

// The flap of a flapped section likewise: the table of a deflected flap names it.
std::string flapNote(const PolarRequest& request) {
  if (!request.flap) return "";
  std::string text = sections::describeFlap(*request.flap);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return "; " + text;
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
      closuresNote(o.closures) + flapNote(request) + "\n";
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

}  // namespace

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
    if (!pointHasValues(point)) continue;
    const airfoil::CaseSummary& s = point.summary;
    text += field(s.ALFA, 8, 3) + field(s.CLGAMMA, 9, 4) + field(s.CDSY, 10, 5) +
            field(static_cast<double>(s.CDSY) - static_cast<double>(s.CDF), 10, 5) +
            field(quarterChordMoment(s, point.COSA, point.SINA), 9, 4) +
            field(transitionFraction(s.XTRANSEXT), 9, 4) +
            field(transitionFraction(s.XTRANSINT), 9, 4) + "\n";
  }
  return text;
}

}  // namespace polar
