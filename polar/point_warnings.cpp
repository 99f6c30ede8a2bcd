#include "polar/point_warnings.h"

#include <algorithm>
#include <cmath>

namespace polar {

std::vector<std::string> pointWarnings(const PolarPoint& point) {
  std::vector<std::string> warnings;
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
