#pragma once
// The files of a polar: a table in the polar-file layout of XFOIL (the peer program
// whose polar files users' scripts already read), and CSV and JSON Lines with every
// quantity of every point, and per-angle pressure and boundary-layer distributions.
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

#include <string>
#include <vector>

#include "polar/polar_sweep.h"

namespace polar {

// The quarter-chord moment of a point, nose up positive (see above).
double quarterChordMoment(const airfoil::CaseSummary& summary, float COSA, float SINA);

// "3e6", "1.5e6", "2.5e5": a Reynolds number for file names.
std::string reynoldsTag(double RE);
// "re3e6", or "resqrtcl5e5" for a fixed-loading polar (Re sqrt(CL) = 5e5): the group of
// `value` in file names (polar_<tag>.txt, cp_<tag>_a<ALFA>.csv).
std::string groupTag(const PolarRequest& request, double value);
// "4", "-2.5": an angle for file names.
std::string angleTag(double ALFA);

// "completed", "separated", "cannot-proceed", "run-failed" (classic), "converged",
// "not-converged", "supersonic", "failed" (coupled), "interrupted" (both).
const char* statusName(PointStatus status);

// Whether a point has values in the files: completed, separated (final values) or
// converged. The others have no table row and empty CSV fields.
bool pointHasValues(const PolarPoint& point);

// The XFOIL-layout table of the points of one Reynolds number (`points` in angle order).
std::string xfoilPolarText(const PolarRequest& request, double RE,
                           const std::vector<PolarPoint>& points);

// Every point, one CSV row each (LF ends), with the header row first.
std::string polarCsv(const PolarRequest& request, const std::vector<PolarPoint>& points);

// A metadata record, then one record per point (LF ends).
std::string polarJsonLines(const PolarRequest& request, const std::vector<PolarPoint>& points);
// The metadata record of polarJsonLines, and the record of one point (each a line).
std::string polarJsonMetadata(const PolarRequest& request);
std::string polarJsonRecord(const PolarRequest& request, const PolarPoint& point);

// Pressure of the last pass, one row per panel: RE, ALFA, panel, surface, XCP, YCP, CP.
std::string pressureCsv(const PolarPoint& point);

// Boundary-layer stations of pass 19, one row per station of each surface: RE, ALFA,
// surface, station, XC, CF, DSTAR, H, TETA, UED, YP3. Only the header when the case
// ended before pass 19.
std::string boundaryLayerCsv(const PolarPoint& point);

// The coupled method's files. The columns of polar.csv and of the point records differ
// from the classic method's (a polar is of one method; the records' "method" says which):
//   RE, ALFA       as requested [deg]
//   method         "coupled"
//   status         converged, not-converged, supersonic, failed or interrupted
//   iterations     Newton iterations of the point (empty when interrupted)
//   residual       RMS Newton change of the last iteration
//   CL             pressure integral; CD Squire-Young at the wake's end; CDf the skin-friction
//                  integral; CDp = CD - CDf; CM about the quarter chord, nose up
//   xtr_upper      transition x/c as a fraction, 1 when laminar to the trailing edge
//   xtr_lower      the same on the lower surface
//   ncrit, xtrf_upper, xtrf_lower (forced transition x/c, empty when free), panels, mach:
//                  the settings (in the metadata record of polar.jsonl)
//   warnings       after profile and version, as the classic method's (point_warnings.h)
// CL to xtr_lower are empty unless the point converged; the table has rows for the
// converged points only and names the others in its notes line, and the points with
// warnings in the line before the column header.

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
