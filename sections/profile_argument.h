#pragma once
// A profile argument, as a command line or a binding gives it, resolved to the text of
// the coordinate file the airfoil program reads: an existing file (the program's own
// coordinate file, or a Selig or Lednicer database file) or a NACA designation. The one
// home of this rule for every front end (the polar command, the Python binding).

#include <string>

namespace sections {

enum class ProfileSource {
  kCoordinateFile,  // the program's own format, used as it is
  kSelig,           // database file, imported and resampled
  kLednicer,        // database file, imported and resampled
  kNaca,            // NACA designation, generated
};

// A resolved profile: the text of the coordinate file every case reads.
struct ResolvedProfile {
  ProfileSource source = ProfileSource::kCoordinateFile;
  std::string origin;          // the argument it came from: a path or a designation
  std::string name;            // the name the program reads (PERFIL), trailing blanks cut
  std::string coordinateText;  // the coordinate file
  std::string description;     // what the import or the generation did, one item a line
};

// The profile named by `argument`: an existing file (the program's coordinate file when
// its first non-blank line is a single whole number, otherwise a Selig or Lednicer file,
// imported with `surfacePoints` stations per surface), or else a NACA designation such
// as "naca2412" or "NACA 23012". `name`, when not empty, replaces the profile's name
// for imported and generated profiles. Throws common::RunError when the file cannot be
// read or imported, when the argument is neither a file nor a designation, or when the
// coordinate file breaks the limits of the program's profile fit.
ResolvedProfile resolveProfile(const std::string& argument, const std::string& name,
                               int surfacePoints);

}  // namespace sections
