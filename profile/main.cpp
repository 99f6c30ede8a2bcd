// profile: coordinate files and starting decks for the airfoil program (see --help).

#include <iostream>
#include <string>
#include <vector>

#include "profile/profile_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return profile::runProfileCommand(args, std::cout, std::cerr);
}
