#pragma once
// The project's version, as every program's --version prints it and every output that
// records its maker writes it: the one given to project() in the top CMakeLists.txt.

#include <string>

namespace common {

std::string projectVersion();

}  // namespace common
