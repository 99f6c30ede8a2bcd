#pragma once
// What a front end (the polar command line, a language binding) asks of a polar, as
// values, and its conversion to a PolarRequest: every check of the values lives here,
// so that each front end refuses the same things with the same messages.

#include <optional>
#include <string>
#include <vector>

#include "polar/polar_sweep.h"
#include "sections/profile_normalisation.h"

namespace polar {

struct PolarOptions {
  // A coordinate file, a Selig or Lednicer database file, or a NACA designation (see
  // loadPolarProfile).
  std::string profile;
  std::string name;  // replaces the name of imported and generated profiles; empty keeps it
  int surfacePoints = sections::kDefaultSurfacePoints;  // stations per surface of an import
  std::vector<double> reynolds;                         // above 100, at most kMaxReynolds
  std::vector<double> angles;                           // [deg]
  int transition = 1;                                   // ITRANS, 0 to 5
  std::optional<double> upperTransition;                // [% chord], with transition 2 or 4 only
  std::optional<double> lowerTransition;                // [% chord], with transition 3 or 4 only
  std::vector<double> distributionAngles;               // among `angles`
};

constexpr std::size_t kMaxReynolds = 50;  // groups of a polar; more is a typo

// Throws common::UsageError naming the command-line option of the first value that is
// out of its range or missing. Reads no file.
void checkPolarOptions(const PolarOptions& options);

// The request of `options`, checked (as checkPolarOptions) and with its profile loaded.
// Throws common::UsageError for a value out of range and common::RunError (exit
// status 1) for a profile that cannot be read, imported or generated.
PolarRequest polarRequest(const PolarOptions& options);

}  // namespace polar
