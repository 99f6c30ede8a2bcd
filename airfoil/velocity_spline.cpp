// Placeholder: being built.
#include "airfoil/velocity_spline.h"

#include <stdexcept>

namespace airfoil {

bool fitVelocitySpline(const Table1<float, 240>&, const Table1<float, 240>&, int, VelocitySpline&,
                       SplineFitWork&) {
  throw std::logic_error("velocity_spline: not built yet");
}
float evalBSpline(const VelocitySpline&, float, int, int) {
  throw std::logic_error("velocity_spline: not built yet");
}
float interpolantValue(const VelocitySpline&, float, int) {
  throw std::logic_error("velocity_spline: not built yet");
}

}  // namespace airfoil
