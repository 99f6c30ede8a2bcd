#pragma once
// The wing description file (TOML): a straight wing with an unswept quarter-chord line,
// given by two or more sections from the root (y = 0) to the tip (y = semi_span), chord
// and twist linear between them, each section with a profile (computed by the coupled
// method) or a polar file (used as it is).
//
//   name = "tapered 2412"
//   semi_span = 5.0                 # same length unit as the chords
//   speed = 30.0                    # [m/s]   } or re_root = 2.0e6, the Reynolds number of
//   kinematic_viscosity = 1.5e-5    # [m^2/s] }    the root chord (one of the two forms)
//   mach = 0.0                      # optional, default 0
//   ncrit = 9.0                     # optional, default 9
//   closures = "lowre"              # optional, a set of polar --closures, its default
//   [[section]]
//   y = 0.0
//   chord = 1.0
//   twist = 0.0                     # [deg], nose up positive
//   profile = "naca2412"            # a coordinate file (relative to this file) or NACA
//   [[section]]
//   y = 5.0
//   chord = 0.5
//   twist = -2.0
//   polar = "tip.pol"               # instead of profile: a section polar file
//
// With speed and viscosity the chords are read in metres. Every key not listed is
// refused, sweep and dihedral by name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coupled/closures.h"
#include "wingpolar/section_polar.h"

namespace wingpolar {

struct WingSection {
  double y = 0.0;      // spanwise position from the root [length unit of the file]
  double chord = 0.0;  // [length unit], > 0
  double twist = 0.0;  // [deg], nose up positive
  // The profile argument (the path resolved against the description's folder when such
  // a file exists, otherwise the text as given: a NACA designation); empty with a polar.
  std::string profile;
  std::string polarFile;  // the polar file as named in the description; empty with a profile
  SectionPolar polar;     // the polar file's table (polarFile only)
  int line = 0;           // line of the section's [[section]] header, 1-based
};

struct WingDescription {
  std::string file;                          // the description's path, for messages
  std::string name;                          // the wing's name; empty when not given
  double semiSpan = 0.0;                     // b/2 [length unit], the last section's y
  std::optional<double> speed;               // free-stream speed [m/s] (with viscosity)
  std::optional<double> kinematicViscosity;  // [m^2/s]
  std::optional<double> reRoot;              // Reynolds number of the root chord
  double mach = 0.0;                         // passed to the coupled method
  double ncrit = 9.0;                        // passed to the coupled method
  coupled::ClosureSet closures = coupled::kDefaultClosureSet;  // passed to the coupled method
  std::vector<WingSection> sections;                           // root first, y strictly increasing

  // Chord and twist, linear between sections [length unit], [deg]; y in [0, semiSpan].
  double chordAt(double y) const;
  double twistAt(double y) const;
  // Chord Reynolds number of a chord [length unit]: speed chord / viscosity, or re_root
  // scaled with the chord; 0 when the description gives neither form (polars only).
  double reynoldsOf(double chord) const;
};

// Reads a polar file named by a description (the path as resolved); throws
// common::RunError when it cannot be read.
using PolarFileReader = std::function<std::string(const std::string& path)>;

// Parses the description `text` read from `path`. Relative profile and polar paths are
// resolved against the folder of `path`; polar files are read through `readPolar` and
// parsed. Throws common::RunError (exit status 1) with the single line
// "PATH:LINE: KEY: WHAT" for the first fault: TOML syntax, an unknown key (sweep and
// dihedral among them), a value of the wrong type or out of range, fewer than two
// sections, y not increasing from 0 to semi_span, a chord not positive, both Reynolds
// forms or neither while a section names a profile, a section with both or neither of
// profile and polar, a polar file that cannot be read or parsed.
WingDescription parseWingDescription(std::string_view text, const std::string& path,
                                     const PolarFileReader& readPolar);

// The same for the file at `path`, read from the file system.
WingDescription readWingDescription(const std::string& path);

// Reads a whole file as text; throws common::RunError (exit status 1) when it cannot.
std::string readTextFile(const std::string& path);

}  // namespace wingpolar
