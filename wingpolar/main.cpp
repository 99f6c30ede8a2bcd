// wing-polar: a wing's polar by the nonlinear lifting line on its sections' polars (see
// --help).

#include <iostream>
#include <string>
#include <vector>

#include "wingpolar/wing_polar_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return wingpolar::runWingPolarCommand(args, std::cout, std::cerr);
}
