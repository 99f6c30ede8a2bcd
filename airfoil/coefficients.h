#pragma once
// Aerodynamic coefficients of a pass: pressure integration, stagnation point,
// velocity peak, position on the contour, friction coefficients.

#include "airfoil/run_state.h"

namespace airfoil {

struct ContourPoint {
  float xc;   // x/c [%]
  int panel;  // panel holding the point
};

// CLP, CDP (chord and free-stream dynamic pressure) and CMC (chord squared) from the panel
// pressures CP, summed panel by panel in 32 bits. CMC is taken about (50, 0) and is positive
// counter-clockwise in the profile frame (x to the trailing edge, y to the EXTRADORSO): a
// lift force ahead of mid-chord gives a negative CMC.
void integratePressure(const PanelGeometry& geometry, const PotentialSolution& solution,
                       AeroCoefficients& coefficients);
// SSTAG from the control-point velocities of KSTAG, KSTAG + 1 and Newton on the spline
// (at most 21 steps, each kept on the contour 0..SNODE(NN)). When KSTAG does not bracket a
// sign change of UE the last sign change of the list is used; with none at all, SSTAG is the
// control point of smallest |UE|. A step that is not finite (dU/ds = 0) ends the iteration.
void findStagnation(const PanelGeometry& geometry, const PotentialSolution& solution, int KSTAG,
                    const VelocitySpline& spline, AeroCoefficients& coefficients);
// CPMIN, SCPMIN from the zero of dUE/ds around the panel of largest |UE| (regula falsi with
// halving, at most 101 steps). A largest |UE| on the first or last panel is bracketed with its
// inner neighbours; a vanishing fa - fb ends the iteration at the current point.
void findVelocityPeak(const PanelGeometry& geometry, const PotentialSolution& solution,
                      const VelocitySpline& spline, AeroCoefficients& coefficients);
// Panel and x/c of the point at arc length s: the first panel whose end node has
// SNODE >= s (a node belongs to the panel it ends); the last panel for s beyond the contour.
ContourPoint locateOnContour(const PanelGeometry& geometry, float s);
// CDF, CLF from the friction force sums FX (along the chord) and FY (normal to it).
void frictionCoefficients(float FX, float FY, float COSA, float SINA, float& CDF, float& CLF);

}  // namespace airfoil
