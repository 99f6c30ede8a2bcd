#pragma once
// Profile fitting and node placement: the input points become the 81 panel nodes,
// dense near the leading edge, with the leading edge exactly at (0, 0). Each surface
// is a clamped cubic spline through its input points; the nose between the leading
// edge and the first input point of each surface is a quartic fitted in the frame of
// the nose axis and inverted by Newton's method.

#include "airfoil/run_state.h"
#include "common/report_writer.h"

namespace airfoil {

// Node stations of one surface: XS(1) = 100 at the trailing edge, decreasing to the nose.
void nodeStations(int HALF, Table1<float, kHalf>& XS);

// Nose fit from the four input points around the leading edge (32-bit gaussSolve).
void fitNose(const ProfileCoordinates& profile, NoseFit& nose);

// Slopes m(2..n-1) of a clamped spline, given m(1) and m(n); then the interval coefficients.
void splineSlopes(SurfaceSpline& spline, NodePlacementWork& work);
void splineCoefficients(SurfaceSpline& spline);

// Ordinate of the spline at x; outside the knots writes the extrapolation warning to `console`.
float splineValue(float x, const SurfaceSpline& spline, common::ReportWriter& console);

// Nose-frame ordinate y' of the nose-curve point whose profile-frame abscissa is x,
// by Newton's method from y0; writes the non-convergence message to `geral`.
float noseOrdinate(float x, const NoseFit& nose, float y0, int maxSteps, float tolerance,
                   common::ReportWriter& geral);

// Fills geometry.XN, geometry.YN (1..NN) and sets NN, NP.
void placeNodes(const ProfileCoordinates& profile, int NN, PanelGeometry& geometry,
                NodePlacementWork& work, common::ReportWriter& geral,
                common::ReportWriter& console);

}  // namespace airfoil
