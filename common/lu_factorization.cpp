// Placeholder: the LU factorisation is being built.
#include "common/lu_factorization.h"

#include <stdexcept>

namespace common {

void luFactor(float*, int, int, int*, int&) {
  throw std::logic_error("luFactor not built yet");
}
void luSolve(const float*, int, int, const int*, float*) {
  throw std::logic_error("luSolve not built yet");
}
int indexOfMaxMagnitude(const float*, int) {
  throw std::logic_error("not built yet");
}
void scaleVector(int, float, float*) {
  throw std::logic_error("not built yet");
}
void addMultiple(int, float, const float*, float*) {
  throw std::logic_error("not built yet");
}

}  // namespace common
