#include "polar/polar_options.h"

#include <algorithm>

#include "common/command_line.h"
#include "sections/number_text.h"

namespace polar {

namespace {

using common::UsageError;

constexpr double kLowestReynolds = 100.0;  // the program refuses RE <= 100

bool imposedUpper(int ITRANS) {
  return ITRANS == 2 || ITRANS == 4;
}
bool imposedLower(int ITRANS) {
  return ITRANS == 3 || ITRANS == 4;
}

void checkPosition(const std::optional<double>& x, const std::string& key, bool needed,
                   int ITRANS) {
  if (!needed) {
    if (x) throw UsageError(key + " goes with --transition 2, 3 or 4 only");
    return;
  }
  if (!x) throw UsageError("--transition " + std::to_string(ITRANS) + " needs " + key);
  if (!(*x >= 0.0 && *x <= 100.0)) throw UsageError(key + " is 0 to 100 (% chord)");
}

}  // namespace

void checkPolarOptions(const PolarOptions& o) {
  if (o.profile.empty()) throw UsageError("no profile given");
  if (o.reynolds.empty()) throw UsageError("--re needs at least one Reynolds number");
  for (double RE : o.reynolds) {
    if (!(RE > kLowestReynolds)) {
      throw UsageError("--re: every Reynolds number must be above 100");
    }
  }
  if (o.reynolds.size() > kMaxReynolds) {
    throw UsageError("--re: more than " + std::to_string(kMaxReynolds) + " Reynolds numbers");
  }
  if (o.angles.empty()) throw UsageError("--alpha needs at least one angle");
  if (o.surfacePoints < sections::kMinSurfacePoints ||
      o.surfacePoints > sections::kMaxSurfacePoints) {
    throw UsageError("--points takes a whole number from " +
                     std::to_string(sections::kMinSurfacePoints) + " to " +
                     std::to_string(sections::kMaxSurfacePoints));
  }
  if (o.transition < 0 || o.transition > 5) {
    throw UsageError("--transition takes a whole number from 0 to 5");
  }
  checkPosition(o.upperTransition, "--xtr-upper", imposedUpper(o.transition), o.transition);
  checkPosition(o.lowerTransition, "--xtr-lower", imposedLower(o.transition), o.transition);
  for (double a : o.distributionAngles) {
    if (std::none_of(o.angles.begin(), o.angles.end(), [&](double b) { return sameAngle(a, b); })) {
      throw UsageError("--distributions: " + sections::formatFixed(a, 4) +
                       " is not one of the angles");
    }
  }
}

PolarRequest polarRequest(const PolarOptions& o) {
  checkPolarOptions(o);
  PolarRequest request;
  request.reynolds = o.reynolds;
  request.angles = o.angles;
  request.transition.ITRANS = o.transition;
  request.transition.XTREXT = o.upperTransition.value_or(0.0);
  request.transition.XTRINT = o.lowerTransition.value_or(0.0);
  request.distributionAngles = o.distributionAngles;
  try {
    request.profile = loadPolarProfile(o.profile, o.name, o.surfacePoints);
  } catch (const common::RunError& e) {
    throw common::RunError(e.what(), common::kExitRefused);
  }
  return request;
}

}  // namespace polar
