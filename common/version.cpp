#include "common/version.h"

#ifndef AERO_VERSION
#error "AERO_VERSION must give the project's version"
#endif

namespace common {

std::string projectVersion() {
  return AERO_VERSION;
}

}  // namespace common
