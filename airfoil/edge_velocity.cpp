// Placeholder: being built.
#include "airfoil/edge_velocity.h"

#include <stdexcept>

namespace airfoil {

void prepareEdgeVelocity(int, const PanelGeometry&, PotentialSolution&, int&, EdgeVelocityWork&,
                         VelocitySpline&, SplineFitWork&) {
  throw std::logic_error("edge_velocity: not built yet");
}

}  // namespace airfoil
