#pragma once
// The hinge moment of a deflected flap from the pressures of a coupled solution.

#include <vector>

#include "coupled/geometry.h"
#include "sections/section_geometry.h"

namespace polar {

// CH = M_h / (q c_f^2): the moment about the hinge of the pressures on the flap (the
// contour behind the break of each surface, sections::onFlap, and the trailing-edge base
// of a blunt one), per dynamic pressure and flap chord squared, c_f = 1 - XH, trailing
// edge up > 0 (anticlockwise with x aft and y up). Friction is left out: it adds about
// 3e-4 (NACA 2412, 25 % flap at +10 deg, alpha 4 deg, Re 1e6; docs/polar.md). Cp varies linearly
// along each panel (as coupled::integratePressure). `geometry` in the frame of `flap` [chord]
// (coupled::inInputFrame), `cp` at its nodes.
double hingeMoment(const coupled::AirfoilGeometry& geometry, const std::vector<double>& cp,
                   const sections::FlappedSection& flap);

}  // namespace polar
