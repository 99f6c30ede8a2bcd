#include "sections/profile_limits.h"

#include <algorithm>

#include "common/run_error.h"

namespace sections {

airfoil::ProfileCoordinates programCoordinates(const CoordinateFile& file) {
  airfoil::ProfileCoordinates profile;
  profile.NIN = file.NIN;
  const int count = std::min({file.NIN, airfoil::kInputCapacity, static_cast<int>(file.XIN.size()),
                              static_cast<int>(file.YIN.size())});
  for (int i = 1; i <= count; ++i) {
    profile.XIN(i) = static_cast<float>(file.XIN[static_cast<std::size_t>(i - 1)]);
    profile.YIN(i) = static_cast<float>(file.YIN[static_cast<std::size_t>(i - 1)]);
  }
  return profile;
}

std::vector<ProfileLimitViolation> checkProfileLimits(const CoordinateFile& file) {
  return airfoil::profileLimitViolations(programCoordinates(file));
}

bool refusedByProgram(const std::vector<ProfileLimitViolation>& violations) {
  return std::any_of(violations.begin(), violations.end(),
                     [](const ProfileLimitViolation& v) { return v.refused; });
}

std::string describeViolations(const std::vector<ProfileLimitViolation>& violations) {
  std::string text;
  for (const ProfileLimitViolation& v : violations) {
    text += v.refused ? "  refused: " : "  warning: ";
    text += v.message;
    if (!v.detail.empty()) text += " (" + v.detail + ")";
    text += "\n";
  }
  return text;
}

std::vector<ProfileLimitViolation> acceptedProfileLimits(const CoordinateFile& file,
                                                         const std::string& subject,
                                                         int exitStatus) {
  std::vector<ProfileLimitViolation> violations = checkProfileLimits(file);
  if (refusedByProgram(violations)) {
    throw common::RunError(
        subject + " breaks the program's limits:\n" + describeViolations(violations), exitStatus);
  }
  return violations;
}

}  // namespace sections
