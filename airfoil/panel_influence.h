#pragma once
// Panels and influence coefficients of the source-panel method (after Hess and Smith)
// with the circulation carried by one vortex sheet along the mean line, whose density
// grows as the 0.4th power of the distance from the trailing edge, and the Kutta row.
//
// Frame: profile frame, lengths in per cent of the chord, velocities over the
// free-stream speed. Nodes run clockwise (INTRADORSO trailing edge, leading edge,
// EXTRADORSO trailing edge), so the left-hand normal of each panel points out of the
// profile. A positive source density is outflow; a positive vortex strength is
// counter-clockwise circulation.

#include "airfoil/run_state.h"

namespace airfoil {

struct SegmentVelocity {
  float u;  // along the segment
  float v;  // normal component with its sign reversed (negative on the left-hand side)
};

// Velocity of a unit source density on a straight segment, in the segment's frame.
// (dx1, dy1) = field point - point 1, (dx2, dy2) = field point - point 2.
//   u = ln(r1^2 / r2^2) / (4 pi),  v = atan2(cross, dot) / (2 pi)
// of the two distance vectors (v in (-1/2, 1/2]). `pi` is passed by the caller (kPi32).
// The field point must not be an end point of the segment.
SegmentVelocity segmentVelocity(float dx1, float dx2, float dy1, float dy2, float pi);

// From XN, YN (1..NN): NP = NN - 1, control points at the panel mid-points, arc lengths
// SNODE (SNODE(1) = 0) and SCP, outward unit normals NX, NY.
void buildPanels(PanelGeometry& geometry);

// AN and AT, rows and columns 1..NP: normal and tangential velocity at control point i
// of panel j at unit source density; AN(j, j) = 0.5, AT(j, j) = 0; ATV cleared.
void sourceInfluence(const PanelGeometry& geometry, InfluenceData& influence);

// Mean-line points XM, YM (1..NP/2 + 1, trailing edge to leading edge), the unit
// vortex's normal velocities AN(., NN) and tangential velocities ATV, its circulation
// GUNIT, and the Kutta row AN(NN, .). Needs sourceInfluence first (the Kutta row reads
// AT).
void vortexInfluence(const PanelGeometry& geometry, InfluenceData& influence);

}  // namespace airfoil
