// Placeholder: being built.
#include "airfoil/boundary_layer.h"

#include <stdexcept>

namespace airfoil {

void computeBoundaryLayer(BoundaryLayerContext&) {
  throw std::logic_error("boundary_layer: not built yet");
}

}  // namespace airfoil
