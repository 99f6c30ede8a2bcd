#pragma once
// polar.csv: every quantity and status of every point of a polar, one row a point, in
// the columns of polar/point_columns.h, then the profile's name and the version, then
// the trailing columns.

#include <string>
#include <vector>

#include "polar/polar_sweep.h"

namespace polar {

// Every point, one CSV row each (LF ends), with the header row first.
std::string polarCsv(const PolarRequest& request, const std::vector<PolarPoint>& points);

}  // namespace polar
