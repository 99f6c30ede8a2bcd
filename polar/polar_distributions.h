#pragma once
// The per-angle distributions of a polar's points (--distributions): pressure and
// boundary layer, of the classic method's last passes or of the coupled method's
// converged solution.

#include <string>

#include "polar/polar_sweep.h"

namespace polar {

// Pressure of the last pass, one row per panel: RE, ALFA, panel, surface, XCP, YCP, CP.
std::string pressureCsv(const PolarPoint& point);

// Boundary-layer stations of pass 19, one row per station of each surface: RE, ALFA,
// surface, station, XC, CF, DSTAR, H, TETA, UED, YP3. Only the header when the case
// ended before pass 19.
std::string boundaryLayerCsv(const PolarPoint& point);

// Pressure at the airfoil nodes of the converged point: RE, ALFA, node (0 at the upper
// trailing edge, counter-clockwise), surface (upper to the leading-edge node), x, y
// [chord], Cp.
std::string coupledPressureCsv(const PolarPoint& point, const coupled::AirfoilGeometry& geometry);

// Boundary-layer stations of the converged point, upper and lower surface from the
// stagnation point to the trailing edge, then the wake: RE, ALFA, surface, station, x, y
// [chord], s (arc length from the stagnation point) [chord], Ue [fraction of V_inf],
// dstar, theta [chord], H, Cf, N_or_Ctau (N where laminar, C_tau where turbulent),
// turbulent (1 turbulent or wake, 0 laminar).
std::string coupledBoundaryLayerCsv(const PolarPoint& point);

}  // namespace polar
