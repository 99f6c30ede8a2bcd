// Placeholder: being built.
#include "airfoil/node_placement.h"

#include <stdexcept>

namespace airfoil {

void nodeStations(int, Table1<float, kHalf>&) {
  throw std::logic_error("node_placement: not built yet");
}
void fitNose(const ProfileCoordinates&, NoseFit&) {
  throw std::logic_error("node_placement: not built yet");
}
void splineSlopes(SurfaceSpline&, NodePlacementWork&) {
  throw std::logic_error("node_placement: not built yet");
}
void splineCoefficients(SurfaceSpline&) {
  throw std::logic_error("node_placement: not built yet");
}
float splineValue(float, const SurfaceSpline&, common::ReportWriter&) {
  throw std::logic_error("node_placement: not built yet");
}
float noseOrdinate(float, const NoseFit&, float, int, float, common::ReportWriter&) {
  throw std::logic_error("node_placement: not built yet");
}
void placeNodes(const ProfileCoordinates&, int, PanelGeometry&, NodePlacementWork&,
                common::ReportWriter&, common::ReportWriter&) {
  throw std::logic_error("node_placement: not built yet");
}

}  // namespace airfoil
