#pragma once
// What a front end (the polar command line, a language binding) asks of a polar, as
// values, and its conversion to a PolarRequest: every check of the values lives here,
// so that each front end refuses the same things with the same messages.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "polar/polar_sweep.h"
#include "sections/profile_normalisation.h"
#include "sections/section_geometry.h"

namespace polar {

struct PolarOptions {
  Method method = Method::kClassic;
  // A coordinate file, a Selig or Lednicer database file, or a NACA designation (see
  // sections::resolveProfile).
  std::string profile;
  std::string name;  // replaces the name of imported and generated profiles; empty keeps it
  int surfacePoints = sections::kDefaultSurfacePoints;  // stations per surface of an import
  std::vector<double> reynolds;                         // above 100, at most kMaxReynolds
  std::vector<double> angles;                           // [deg]
  // The coupled method only: target lifts in place of the angles (coupled/target_lift.h),
  // and Re sqrt(CL) in place of the Reynolds numbers (a fixed-loading polar), each above 100.
  std::vector<double> lifts;
  std::vector<double> loadings;
  // The classic method only: ITRANS 0 to 5, 1 when not given.
  std::optional<int> transition;
  // Forced transition [% chord]. Classic: with transition 2 or 4 (upper), 3 or 4 (lower)
  // only. Coupled: either or both, each surface free (e^N) when not given.
  std::optional<double> upperTransition;
  std::optional<double> lowerTransition;
  // The coupled method only, its defaults when not given (coupled::CoupledOptions).
  std::optional<double> ncrit;             // critical amplification exponent of the e^N method, > 0
  std::optional<int> panels;               // airfoil panels after repanelling
  std::optional<double> mach;              // free-stream Mach number, 0 <= M < coupled::kMaxMach
  std::optional<std::string> closures;     // turbulent closures: coupled::offeredClosureSet
  std::vector<double> distributionAngles;  // among `angles`
  // The coupled method only: a plain flap deflected before the analysis (--flap).
  std::optional<sections::FlapEdit> flap;
};

constexpr std::size_t kMaxReynolds = 50;  // groups of a polar; more is a typo

// The text of a method on the command line ("classic", "coupled") and back; nullopt for
// a text that names no method.
const char* methodName(Method method);
std::optional<Method> methodNamed(std::string_view text);

// The values of the list option `key` as the polar command reads its text: --alpha and
// --distributions are angles [deg] and --cl lifts, each a list of values and
// first:last:step ranges (sections::parseAngleList); --re and --re-sqrt-cl are numbers
// a,b,c. Throws common::UsageError naming `key` for malformed text. Another key is a
// programming error.
std::vector<double> listOption(const std::string& key, const std::string& text);

// Sets the field of `options` that the single-value option `key` of the polar command
// ("--method", "--name", "--points", "--transition", "--xtr-upper", "--xtr-lower",
// "--ncrit", "--panels", "--mach", "--closures", "--flap") holds, from its text as the
// command reads it: whole numbers by sections::optionWhole, reals by sections::optionReal,
// names and the flap as texts. The value's range is checkPolarOptions's. Throws
// common::UsageError naming `key` for malformed text. Another key is a programming error.
void setOption(PolarOptions& options, const std::string& key, const std::string& text);

// Throws common::UsageError naming the command-line option of the first value that is
// out of its range or missing, or that belongs to the other method. Reads no file.
void checkPolarOptions(const PolarOptions& options);

// The request of `options`, checked (as checkPolarOptions) and with its profile loaded.
// Throws common::UsageError for a value out of range and common::RunError (exit
// status 1) for a profile that cannot be read, imported or generated.
PolarRequest polarRequest(const PolarOptions& options);

}  // namespace polar
