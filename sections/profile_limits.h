#pragma once
// The program's limits on a coordinate file, applied to a file as sections reads it. The
// limits themselves live with the program's profile fit (airfoil::profileLimitViolations).

#include <string>
#include <vector>

#include "airfoil/node_placement.h"
#include "sections/coordinate_file.h"

namespace sections {

using airfoil::ProfileLimit;
using airfoil::ProfileLimitViolation;

// The points of `file` as the program stores them: 32-bit reals, NIN as written, at
// most the 101 points its tables hold (a larger NIN is refused before anything else).
airfoil::ProfileCoordinates programCoordinates(const CoordinateFile& file);

// Every limit of the program's profile fit that `file` breaks, refusals and warnings.
std::vector<ProfileLimitViolation> checkProfileLimits(const CoordinateFile& file);

// Whether one of `violations` makes the program refuse the file.
bool refusedByProgram(const std::vector<ProfileLimitViolation>& violations);

// The limits `file` breaks, as checkProfileLimits, when the program takes it (only
// warnings, or none). Throws common::RunError with `exitStatus` (by default RunError's), "<subject>
// breaks the program's limits:" and the violations a line each, when it refuses it.
std::vector<ProfileLimitViolation> acceptedProfileLimits(const CoordinateFile& file,
                                                         const std::string& subject,
                                                         int exitStatus = 2);

// One line per violation, for messages: "  refused: MESSAGE (DETAIL)" or
// "  warning: MESSAGE (DETAIL)".
std::string describeViolations(const std::vector<ProfileLimitViolation>& violations);

}  // namespace sections
