#pragma once
// The files of a wing polar:
//   wing_polar.csv    one row per requested angle, in the request's order:
//                     alpha [deg], status, CL, CDi, CDp, CD, CM (about the quarter chord of
//                     the mean aerodynamic chord, nose up positive), e = CL^2/(pi AR CDi),
//                     L_D = CL/CD, stall_y (the station closest to its own maximum lift
//                     [length unit]), stall_margin = 1 - cl/cl_max there; the values are
//                     empty unless the status is "converged" (e and L_D also when not
//                     defined: CDi not positive, CD zero)
//   wing_polar.jsonl  a metadata record (the wing, its planform and sections), then a
//                     record per angle with the same fields and "problem" (null when
//                     converged)
//   span_a<ALPHA>.csv for each converged or irregular-loading angle: y, chord, twist,
//                     re, alpha_eff, alpha_i, cl, cd, cm, cl_max at every station
// Reals are written in the shortest form that reads back to the same double.

#include <string>
#include <vector>

#include "wingpolar/nonlinear_lifting_line.h"
#include "wingpolar/section_data.h"
#include "wingpolar/wing_description.h"

namespace wingpolar {

constexpr const char* kWingPolarCsv = "wing_polar.csv";
constexpr const char* kWingPolarJsonl = "wing_polar.jsonl";

std::string wingPolarCsv(const std::vector<WingPoint>& points);

std::string wingPolarJsonLines(const WingDescription& wing, const WingStations& stations,
                               const std::vector<SectionData>& data,
                               const std::vector<WingPoint>& points);

// "span_a4.csv", "span_a-2.5.csv": ALPHA as the polar's distribution files spell it.
std::string spanFileName(double alpha);

// The stations of a converged point.
std::string spanCsv(const WingStations& stations, const WingPoint& point);

// The summary printed on standard output: S, AR, mean aerodynamic chord, CLmax and its
// angle, the angle and value of the best L/D, where the stall begins (stall_y at CLmax).
std::string wingSummary(const WingDescription& wing, const WingStations& stations,
                        const std::vector<WingPoint>& points);

}  // namespace wingpolar
