#pragma once
// Velocity induced by one straight panel carrying linearly varying source and vortex
// strengths (Katz & Plotkin, "Low-Speed Aerodynamics", 2nd ed., sec. 10.2.2 and 10.3.2,
// integrated in closed form in the panel frame).
//
// Panel from a to b, length L, unit tangent t = (b - a) / L, left normal n (90 deg
// anticlockwise from t). Field point in the panel frame (x, y) = ((p - a).t, (p - a).n),
// r1 = |p - a|, r2 = |p - b|, theta1 = atan2(y, x), theta2 = atan2(y, x - L). With
//   A0 = ln(r1 / r2),     B0 = theta2 - theta1,
//   A1 = x A0 - L + y B0, B1 = x B0 - y A0,
// a strength f(s') = fa (1 - s'/L) + fb s'/L (s' from a) gives
//   source  (sigma per unit length, outflow > 0): u = (fa (A0 - A1/L) + fb A1/L) / 2 pi,
//                                                 v = (fa (B0 - B1/L) + fb B1/L) / 2 pi
//   vortex  (gamma, anticlockwise > 0):           u = -(B terms) / 2 pi, v = (A terms) / 2 pi
// (u along t, v along n). A logarithm of a zero distance is taken as 0: at a node shared
// by two panels of a continuous sheet the two logarithms cancel, and this keeps their
// principal value. A point on the panel's own line takes the side given by `onLeftSide`
// (B0 = +pi between the ends, +pi/2 at an end, 0 beyond the ends).

#include "coupled/geometry.h"

namespace coupled {

// Velocities [per unit node strength] in the global frame.
struct PanelVelocity {
  Vec2 sourceA, sourceB;  // from unit source strength at a, at b
  Vec2 vortexA, vortexB;  // from unit vortex strength at a, at b
};

PanelVelocity panelVelocity(Vec2 p, Vec2 a, Vec2 b, bool onLeftSide = true);

}  // namespace coupled
