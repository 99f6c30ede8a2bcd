#pragma once
// The profile command line: import a database file, generate a NACA section, export to
// Selig, check a coordinate file, write a starting deck. The executable only forwards
// its arguments here, so the whole command runs in the tests.

#include <ostream>
#include <string>
#include <vector>

namespace profile {

// Runs `profile` with `args` (without the program name). The report goes to `out`,
// messages to `err`. Returns the exit status: 0 done, 1 refused input or a file that
// cannot be read or written, 2 a usage error.
int runProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of `profile --help`.
std::string profileUsage();

}  // namespace profile
