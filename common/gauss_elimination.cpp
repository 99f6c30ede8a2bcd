// Placeholder: the Gauss elimination is being built.
#include "common/gauss_elimination.h"

#include <stdexcept>

namespace common {

void gaussSolve(float*, float*, int) {
  throw std::logic_error("gaussSolve not built yet");
}
void gaussSolve(double*, double*, int) {
  throw std::logic_error("gaussSolve not built yet");
}

}  // namespace common
