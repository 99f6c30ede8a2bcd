#pragma once
// Aerodynamic coefficients of a pass: pressure integration, stagnation point,
// velocity peak, position on the contour, friction coefficients.

#include "airfoil/run_state.h"

namespace airfoil {

struct ContourPoint {
  float xc;   // x/c [%]
  int panel;  // panel holding the point
};

void integratePressure(const PanelGeometry& geometry, const PotentialSolution& solution,
                       AeroCoefficients& coefficients);
// SSTAG from the control-point velocities of KSTAG, KSTAG + 1 and Newton on the spline.
void findStagnation(const PanelGeometry& geometry, const PotentialSolution& solution, int KSTAG,
                    const VelocitySpline& spline, AeroCoefficients& coefficients);
// CPMIN, SCPMIN from the zero of dUE/ds around the panel of largest |UE|.
void findVelocityPeak(const PanelGeometry& geometry, const PotentialSolution& solution,
                      const VelocitySpline& spline, AeroCoefficients& coefficients);
ContourPoint locateOnContour(const PanelGeometry& geometry, float s);
void frictionCoefficients(float FX, float FY, float COSA, float SINA, float& CDF, float& CLF);

}  // namespace airfoil
