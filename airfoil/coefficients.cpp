// Placeholder: being built.
#include "airfoil/coefficients.h"

#include <stdexcept>

namespace airfoil {

void integratePressure(const PanelGeometry&, const PotentialSolution&, AeroCoefficients&) {
  throw std::logic_error("coefficients: not built yet");
}
void findStagnation(const PanelGeometry&, const PotentialSolution&, int, const VelocitySpline&,
                    AeroCoefficients&) {
  throw std::logic_error("coefficients: not built yet");
}
void findVelocityPeak(const PanelGeometry&, const PotentialSolution&, const VelocitySpline&,
                      AeroCoefficients&) {
  throw std::logic_error("coefficients: not built yet");
}
ContourPoint locateOnContour(const PanelGeometry&, float) {
  throw std::logic_error("coefficients: not built yet");
}
void frictionCoefficients(float, float, float, float, float&, float&) {
  throw std::logic_error("coefficients: not built yet");
}

}  // namespace airfoil
