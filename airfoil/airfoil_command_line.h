#pragma once
// The command line of the airfoil program: none, or --help or --version.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace airfoil {

// Nothing when `args` (without the program name) is empty and the run goes on as it
// always has; otherwise the exit status, having written the help or the version to
// `out` or a usage error to `err` (common::parseBareCommandLine). Opens no file.
std::optional<int> airfoilCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                      std::ostream& err);

}  // namespace airfoil
