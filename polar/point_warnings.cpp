#include "polar/point_warnings.h"

#include <algorithm>
#include <cmath>

#include "coupled/target_lift.h"
#include "sections/number_text.h"

namespace polar {

namespace {

const char* startText(coupled::BranchStart start) {
  switch (start) {
    case coupled::BranchStart::kBelow:
      return "from below";
    case coupled::BranchStart::kAbove:
      return "from above";
    case coupled::BranchStart::kCold:
      return "from a cold start";
  }
  return "";
}

std::vector<std::string> coupledWarnings(const PolarPoint& point) {
  std::vector<std::string> warnings;
  if (point.status != PointStatus::kConverged) return warnings;
  if (point.coupled.CD <= 0.0) warnings.emplace_back("drag not positive");
  // A fixed loading near zero or negative lift runs at the cap (coupled::reynoldsOf):
  // its Re sqrt(CL) is not the value asked for. Only a fixed loading's points run at a
  // Reynolds number other than the requested one.
  if (point.requestedRE > 0.0 &&
      point.coupled.re >= coupled::kMaxLoadingFactor * point.requestedRE) {
    warnings.emplace_back("Re held at 100 x Re*sqrt(CL)");
  }
  const coupled::BranchCheck& b = point.branch;
  if (b.otherFound) {
    warnings.push_back("another branch: CL " + sections::formatFixed(b.otherCL, 3) + " " +
                       startText(b.otherStart));
  } else if (b.offTrend) {
    warnings.push_back("off the trend: CL " + sections::formatFixed(b.expectedCL, 3) + " expected");
  } else if (b.steepStep != 0.0) {
    warnings.push_back("lift step " + sections::formatFixed(b.steepStep, 3) + " from " +
                       sections::formatShortest(b.steepFrom) + " deg");
  }
  return warnings;
}

}  // namespace

std::vector<std::string> pointWarnings(const PolarPoint& point) {
  std::vector<std::string> warnings;
  switch (point.status) {
    case PointStatus::kConverged:
    case PointStatus::kNotConverged:
    case PointStatus::kSupersonic:
    case PointStatus::kFailed:
      return coupledWarnings(point);
    case PointStatus::kBeyondClmax:
      // A target lift beyond the section's extreme of lift: the extreme reached
      // (coupled::extremeLiftWarning), its only number.
      if (!point.failure.empty()) warnings.push_back(point.failure);
      return warnings;
    case PointStatus::kCompleted:
    case PointStatus::kSeparated:
    case PointStatus::kCannotProceed:
    case PointStatus::kRunFailed:
    case PointStatus::kInterrupted:
      break;
  }
  if (point.status != PointStatus::kCompleted && point.status != PointStatus::kSeparated) {
    return warnings;
  }
  const airfoil::CaseSummary& s = point.summary;
  const double CLGAMMA = s.CLGAMMA;
  const double CLP = s.CLP;
  const double difference = std::fabs(CLGAMMA - CLP);
  if (difference > kLiftAgreement) {
    if ((CLGAMMA < 0.0) != (CLP < 0.0)) {
      warnings.emplace_back("lifts of opposite sign");
    } else if (difference > kLiftSpread * std::max(std::fabs(CLGAMMA), std::fabs(CLP))) {
      warnings.emplace_back("lifts far apart");
    }
  }
  if (s.XSTAG >= kTrailingEdgeStagnation) warnings.emplace_back("stagnation at the trailing edge");
  if (s.CDSY <= 0.0f) warnings.emplace_back("drag not positive");
  return warnings;
}

}  // namespace polar
