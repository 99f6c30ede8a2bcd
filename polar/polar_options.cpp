#include "polar/polar_options.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "common/command_line.h"
#include "common/run_error.h"
#include "coupled/closure_choice.h"
#include "sections/coordinate_file.h"
#include "sections/number_text.h"
#include "sections/profile_limits.h"
#include "sections/profile_normalisation.h"
#include "sections/starting_deck.h"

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

constexpr int kDefaultTransition = 1;  // Cebeci & Smith on both surfaces

void checkRange(const std::optional<double>& x, const std::string& key) {
  if (x && !(*x >= 0.0 && *x <= 100.0)) throw UsageError(key + " is 0 to 100 (% chord)");
}

void checkPosition(const std::optional<double>& x, const std::string& key, bool needed,
                   int ITRANS) {
  if (!needed) {
    if (x) throw UsageError(key + " goes with --transition 2, 3 or 4 only");
    return;
  }
  if (!x) throw UsageError("--transition " + std::to_string(ITRANS) + " needs " + key);
  checkRange(x, key);
}

// The options of one method given with the other.
void refuseOtherMethod(const PolarOptions& o) {
  const auto refuse = [&](bool given, const char* key, Method owner) {
    if (given && o.method != owner) {
      throw UsageError(std::string(key) + " goes with --method " + methodName(owner) + " only");
    }
  };
  refuse(o.transition.has_value(), "--transition", Method::kClassic);
  refuse(o.ncrit.has_value(), "--ncrit", Method::kCoupled);
  refuse(o.panels.has_value(), "--panels", Method::kCoupled);
  refuse(o.mach.has_value(), "--mach", Method::kCoupled);
  refuse(o.closures.has_value(), "--closures", Method::kCoupled);
  refuse(o.flap.has_value(), "--flap", Method::kCoupled);
  refuse(!o.lifts.empty(), "--cl", Method::kCoupled);
  refuse(!o.loadings.empty(), "--re-sqrt-cl", Method::kCoupled);
}

void checkFlap(const PolarOptions& o) {
  if (!o.flap) return;
  try {
    sections::checkFlapEdit(*o.flap);
  } catch (const UsageError& e) {
    throw UsageError(std::string("--flap: ") + e.what());
  }
}

// Deflects the flap of `flap` on the request's profile: its coordinate file becomes the
// flapped one, checked against the program's limits as any other.
void deflectFlap(PolarRequest& request, const sections::FlapEdit& flap) {
  const std::string& origin = request.profile.origin;
  const sections::SectionProfile section = sections::sectionProfileOf(
      sections::readCoordinateFile(request.profile.coordinateText, origin), origin);
  sections::FlappedSection flapped;
  try {
    flapped = sections::flapSection(section, flap);
  } catch (const common::RunError& e) {
    throw common::RunError("--flap: " + std::string(e.what()), common::kExitRefused);
  }
  flapped.profile.name = request.profile.name;
  request.profile.coordinateText = sections::writeCoordinateFile(flapped.profile);
  sections::acceptedProfileLimits(
      sections::readCoordinateFile(request.profile.coordinateText, origin),
      "--flap: the flapped profile", common::kExitRefused);
  request.profile.description += sections::describeFlap(flapped);
  request.flap = std::move(flapped);
}

void checkCoupledOptions(const PolarOptions& o) {
  if (o.ncrit && !(*o.ncrit > 0.0 && std::isfinite(*o.ncrit))) {
    throw UsageError("--ncrit takes a positive number");
  }
  if (o.panels && (*o.panels < coupled::kMinPanelCount || *o.panels > coupled::kMaxPanelCount)) {
    throw UsageError("--panels takes a whole number from " +
                     std::to_string(coupled::kMinPanelCount) + " to " +
                     std::to_string(coupled::kMaxPanelCount));
  }
  if (o.mach && !(*o.mach >= 0.0 && *o.mach < coupled::kMaxMach)) {
    throw UsageError("--mach is 0 or more and below " +
                     sections::formatFixed(coupled::kMaxMach, 2));
  }
  if (o.closures && !coupled::offeredClosureSet(*o.closures)) {
    throw UsageError("--closures " + coupled::notAnOfferedClosureSet(*o.closures));
  }
  checkRange(o.upperTransition, "--xtr-upper");
  checkRange(o.lowerTransition, "--xtr-lower");
}

}  // namespace

std::vector<double> listOption(const std::string& key, const std::string& text) {
  const bool angles = key == "--alpha" || key == "--distributions";
  const bool lifts = key == "--cl";
  assert(angles || lifts || key == "--re" || key == "--re-sqrt-cl");
  try {
    if (angles) return sections::parseAngleList(text);
    if (lifts) return sections::parseLiftList(text);
    std::vector<double> numbers;
    for (std::string_view item : sections::splitListItems(text)) {
      numbers.push_back(sections::optionReal(key, item));
    }
    return numbers;
  } catch (const UsageError&) {
    throw;  // optionReal's message names the option already
  } catch (const common::RunError& e) {
    throw UsageError(key + ": " + e.what());
  }
}

void setOption(PolarOptions& o, const std::string& key, const std::string& text) {
  if (key == "--method") {
    const std::optional<Method> method = methodNamed(text);
    if (!method) throw UsageError("--method is classic or coupled, not '" + text + "'");
    o.method = *method;
  } else if (key == "--name") {
    o.name = text;
  } else if (key == "--points") {
    o.surfacePoints = sections::optionWhole(key, text);
  } else if (key == "--transition") {
    o.transition = sections::optionWhole(key, text);
  } else if (key == "--xtr-upper") {
    o.upperTransition = sections::optionReal(key, text);
  } else if (key == "--xtr-lower") {
    o.lowerTransition = sections::optionReal(key, text);
  } else if (key == "--ncrit") {
    o.ncrit = sections::optionReal(key, text);
  } else if (key == "--panels") {
    o.panels = sections::optionWhole(key, text);
  } else if (key == "--mach") {
    o.mach = sections::optionReal(key, text);
  } else if (key == "--closures") {
    o.closures = text;
  } else if (key == "--flap") {
    o.flap = sections::parseFlapSetting(text, key);
  } else {
    assert(false && "not a single-value option of the polar command");
    throw std::invalid_argument("no single-value option " + key);
  }
}

const char* methodName(Method method) {
  switch (method) {
    case Method::kClassic:
      return "classic";
    case Method::kCoupled:
      return "coupled";
  }
  return "";
}

std::optional<Method> methodNamed(std::string_view text) {
  for (Method method : {Method::kClassic, Method::kCoupled}) {
    if (text == methodName(method)) return method;
  }
  return std::nullopt;
}

void checkPolarOptions(const PolarOptions& o) {
  if (o.profile.empty()) throw UsageError("no profile given");
  if (!o.lifts.empty() && !o.angles.empty()) {
    throw UsageError("--cl and --alpha do not go together: give the angles or the lifts");
  }
  if (!o.loadings.empty() && !o.reynolds.empty()) {
    throw UsageError("--re and --re-sqrt-cl do not go together: give one of them");
  }
  const bool loading = !o.loadings.empty();
  const std::string reKey = loading ? "--re-sqrt-cl" : "--re";
  const std::vector<double>& groups = loading ? o.loadings : o.reynolds;
  if (groups.empty()) throw UsageError("--re is required");
  for (double RE : groups) {
    if (!(RE > kLowestReynolds)) {
      throw UsageError(reKey + ": every " + (loading ? "value" : "Reynolds number") +
                       " must be above 100");
    }
  }
  if (groups.size() > kMaxReynolds) {
    throw UsageError(reKey + ": more than " + std::to_string(kMaxReynolds) + " values");
  }
  if (o.angles.empty() && o.lifts.empty()) throw UsageError("--alpha is required");
  for (double CL : o.lifts) {
    if (!std::isfinite(CL)) throw UsageError("--cl: every lift must be a finite number");
  }
  if (!sections::isSurfacePointCount(o.surfacePoints)) {
    throw UsageError(sections::surfacePointsRule("--points"));
  }
  refuseOtherMethod(o);
  if (o.method == Method::kCoupled) {
    checkCoupledOptions(o);
    checkFlap(o);
  } else {
    const int ITRANS = o.transition.value_or(kDefaultTransition);
    if (ITRANS < 0 || ITRANS > 5) {
      throw UsageError("--transition takes a whole number from 0 to 5");
    }
    checkPosition(o.upperTransition, "--xtr-upper", imposedUpper(ITRANS), ITRANS);
    checkPosition(o.lowerTransition, "--xtr-lower", imposedLower(ITRANS), ITRANS);
  }
  if (!o.lifts.empty() && !o.distributionAngles.empty()) {
    throw UsageError("--distributions goes with --alpha only");
  }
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
  request.reynolds = o.loadings.empty() ? o.reynolds : o.loadings;
  request.fixedLoading = !o.loadings.empty();
  request.angles = o.angles;
  request.lifts = o.lifts;
  request.method = o.method;
  if (o.method == Method::kCoupled) {
    if (o.ncrit) request.coupled.ncrit = *o.ncrit;
    if (o.panels) request.coupled.panels = *o.panels;
    if (o.mach) request.coupled.mach = *o.mach;
    if (o.closures) request.coupled.closures = *coupled::offeredClosureSet(*o.closures);
    request.coupled.xtrUpper = o.upperTransition;
    request.coupled.xtrLower = o.lowerTransition;
  } else {
    request.transition.ITRANS = o.transition.value_or(kDefaultTransition);
    request.transition.XTREXT = o.upperTransition.value_or(0.0);
    request.transition.XTRINT = o.lowerTransition.value_or(0.0);
  }
  request.distributionAngles = o.distributionAngles;
  try {
    request.profile = sections::resolveProfile(o.profile, o.name, o.surfacePoints);
    if (o.flap) deflectFlap(request, *o.flap);
    // The coupled method's repanelling has rules of its own: checked before any work.
    if (o.method == Method::kCoupled) coupledGeometry(request);
  } catch (const common::RunError& e) {
    throw common::RunError(e.what(), common::kExitRefused);
  }
  return request;
}

}  // namespace polar
