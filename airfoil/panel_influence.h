#pragma once
// Panels and influence coefficients of the source-panel method with a mean-line
// vortex sheet (density growing as the 0.4th power of the distance from the
// trailing edge) and the Kutta row.

#include "airfoil/run_state.h"

namespace airfoil {

struct SegmentVelocity {
  float u;  // along the segment
  float v;  // normal component with its sign reversed (negative on the left-hand side)
};

// Velocity of a unit source density on a straight segment, in the segment's frame.
// (dx1, dy1) = field point - point 1, (dx2, dy2) = field point - point 2.
SegmentVelocity segmentVelocity(float dx1, float dx2, float dy1, float dy2, float pi);

void buildPanels(PanelGeometry& geometry);
void sourceInfluence(const PanelGeometry& geometry, InfluenceData& influence);
void vortexInfluence(const PanelGeometry& geometry, InfluenceData& influence);

}  // namespace airfoil
