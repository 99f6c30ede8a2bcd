#include "sections/profile_limits.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace sections {

namespace {

double stored(double value) {
  return static_cast<double>(static_cast<float>(value));
}

std::string pointText(std::size_t index0, double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "point %zu (x = %.6g)", index0 + 1, x);
  return buffer;
}

void checkNoseFit(const std::vector<double>& x, const std::vector<double>& y, std::size_t ile,
                  std::vector<LimitViolation>& violations) {
  const std::size_t fit[4] = {ile - 2, ile - 1, ile + 1, ile + 2};
  const double run = (x[fit[0]] - x[fit[1]]) + (x[fit[3]] - x[fit[2]]);
  const double rise = (y[fit[0]] - y[fit[1]]) + (y[fit[3]] - y[fit[2]]);
  if (run == 0.0) {
    violations.push_back({LimitRule::kNoseFit, "the nose axis of the fitting points " +
                                                   std::to_string(ile - 1) + " to " +
                                                   std::to_string(ile + 3) + " is vertical"});
    return;
  }
  const double angle = std::atan(rise / run);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  double ordinate[4];
  for (int j = 0; j < 4; ++j) {
    const std::size_t k = fit[j];
    ordinate[j] = -s * x[k] + c * y[k];
    if (ordinate[j] == 0.0) {
      violations.push_back({LimitRule::kNoseFit, pointText(k, x[k]) + " lies on the nose axis"});
    }
    for (int i = 0; i < j; ++i) {
      if (ordinate[i] == ordinate[j]) {
        violations.push_back({LimitRule::kNoseFit, pointText(fit[i], x[fit[i]]) + " and " +
                                                       pointText(k, x[k]) +
                                                       " have the same nose-frame ordinate"});
      }
    }
  }
}

}  // namespace

std::vector<LimitViolation> checkProfileLimits(const CoordinateFile& file) {
  std::vector<LimitViolation> violations;
  std::vector<double> x, y;
  for (std::size_t i = 0; i < file.XIN.size() && i < file.YIN.size(); ++i) {
    x.push_back(stored(file.XIN[i]));
    y.push_back(stored(file.YIN[i]));
  }
  const std::size_t n = x.size();
  if (n > static_cast<std::size_t>(kMaxFilePoints)) {
    violations.push_back({LimitRule::kPointCount, std::to_string(n) + " points, at most " +
                                                      std::to_string(kMaxFilePoints)});
  }
  if (file.PERFIL.find_first_not_of(" \t\r") == std::string::npos) {
    violations.push_back({LimitRule::kName, "the profile name line is blank"});
  }
  if (n == 0) return violations;

  std::size_t ile = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (x[i] < x[ile]) ile = i;
  }
  if (x[ile] != 0.0 || y[ile] != 0.0) {
    violations.push_back(
        {LimitRule::kLeadingEdge, pointText(ile, x[ile]) + " is the leading edge but not (0, 0)"});
  }

  const std::size_t lowerKnots = ile;
  const std::size_t upperKnots = n - 1 - ile;
  for (const auto& [name, knots] :
       {std::pair{"INTRADORSO", lowerKnots}, std::pair{"EXTRADORSO", upperKnots}}) {
    if (knots < static_cast<std::size_t>(kMinSurfaceKnots) ||
        knots > static_cast<std::size_t>(kMaxSurfaceKnots)) {
      violations.push_back(
          {LimitRule::kSurfaceKnots, std::string(name) + ": " + std::to_string(knots) +
                                         " points besides the leading edge, 3 to 51 allowed"});
    }
  }

  // Away from the nose: the INTRADORSO runs ile-1 down to 0, the EXTRADORSO ile+1 up.
  for (std::size_t k = ile; k-- > 0;) {
    if (!(x[k] > x[k + 1])) {
      violations.push_back(
          {LimitRule::kGrowingAbscissae,
           "INTRADORSO: " + pointText(k, x[k]) + " is not behind " + pointText(k + 1, x[k + 1])});
    }
  }
  for (std::size_t k = ile + 1; k < n; ++k) {
    if (!(x[k] > x[k - 1])) {
      violations.push_back(
          {LimitRule::kGrowingAbscissae,
           "EXTRADORSO: " + pointText(k, x[k]) + " is not behind " + pointText(k - 1, x[k - 1])});
    }
  }

  if (lowerKnots > 0 && x[0] != 100.0) {
    violations.push_back({LimitRule::kTrailingEdge,
                          "INTRADORSO ends at " + pointText(0, x[0]) + ", not at x = 100"});
  }
  if (upperKnots > 0 && x[n - 1] != 100.0) {
    violations.push_back({LimitRule::kTrailingEdge,
                          "EXTRADORSO ends at " + pointText(n - 1, x[n - 1]) + ", not at x = 100"});
  }

  if (lowerKnots >= 2 && upperKnots >= 2) {
    checkNoseFit(x, y, ile, violations);
  } else {
    violations.push_back({LimitRule::kNoseFit, "fewer than two points on a side of the nose"});
  }
  return violations;
}

std::string describeViolations(const std::vector<LimitViolation>& violations) {
  std::string text;
  for (const LimitViolation& v : violations) text += "  " + v.detail + "\n";
  return text;
}

}  // namespace sections
