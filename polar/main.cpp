// polar: a polar of a profile by the airfoil analysis run in-process (see --help).

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "polar/polar_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The progress bar is for a person watching, not for a log or a pipe.
  const bool progressBar = isatty(STDERR_FILENO) == 1;
  return polar::runPolarCommand(args, std::cout, std::cerr, progressBar);
}
