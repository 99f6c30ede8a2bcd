#pragma once
// The parts of a polar's file names: polar_<group>.txt, cp_<group>_a<ALFA>.csv.

#include <string>

#include "polar/polar_sweep.h"

namespace polar {

// "3e6", "1.5e6", "2.5e5": a Reynolds number for file names.
std::string reynoldsTag(double RE);
// "re3e6", or "resqrtcl5e5" for a fixed-loading polar (Re sqrt(CL) = 5e5): the group of
// `value` in file names (polar_<tag>.txt, cp_<tag>_a<ALFA>.csv).
std::string groupTag(const PolarRequest& request, double value);
// "4", "-2.5": an angle for file names.
std::string angleTag(double ALFA);

}  // namespace polar
