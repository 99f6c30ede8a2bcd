#pragma once
// A polar's table in the polar-file layout of XFOIL (the peer program whose polar files
// users' scripts already read), one per Reynolds number.
//
// What fills the XFOIL columns:
//   CL       CLGAMMA, the circulation lift (reduced for separation when a point ended
//            with the final-values block)
//   CD       CDSY, the Squire-Young drag
//   CDp      CDSY - CDF, the Squire-Young drag less the friction drag
//   CM       the pressure moment about the quarter chord, nose up positive:
//            -(CMC + 0.25 CN), CN = COSA CLP + SINA CDP the force normal to the chord
//            (CMC is taken about mid-chord, counter-clockwise in the profile frame with
//            the nose on the left, that is nose-down positive)
//   Top_Xtr  x/c of transition on the EXTRADORSO as a fraction, 1 when it stays laminar
//   Bot_Xtr  the same on the INTRADORSO
// The blank lines of XFOIL's twelve header lines carry these notes, the points that
// ended early and the points with warnings (polar/point_warnings.h; the line stays blank
// when there are none), so that readers which skip twelve lines or look for the dashed
// line still find the table. Points that cannot proceed, and points of an interrupted
// sweep that never ran, have no row there.
//
// The coupled method's table (CL from the pressures, CD Squire-Young at the wake's end,
// CDp = CD - CDf, CM about the quarter chord) has rows for the converged points only and
// names the others in its notes line, and the points with warnings in the line before
// the column header.

#include <string>
#include <vector>

#include "polar/polar_sweep.h"

namespace polar {

// The XFOIL-layout table of the points of one Reynolds number (`points` in angle order).
std::string xfoilPolarText(const PolarRequest& request, double RE,
                           const std::vector<PolarPoint>& points);

}  // namespace polar
