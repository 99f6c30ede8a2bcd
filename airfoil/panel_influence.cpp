// Placeholder: being built.
#include "airfoil/panel_influence.h"

#include <stdexcept>

namespace airfoil {

SegmentVelocity segmentVelocity(float, float, float, float, float) {
  throw std::logic_error("panel_influence: not built yet");
}
void buildPanels(PanelGeometry&) {
  throw std::logic_error("panel_influence: not built yet");
}
void sourceInfluence(const PanelGeometry&, InfluenceData&) {
  throw std::logic_error("panel_influence: not built yet");
}
void vortexInfluence(const PanelGeometry&, InfluenceData&) {
  throw std::logic_error("panel_influence: not built yet");
}

}  // namespace airfoil
