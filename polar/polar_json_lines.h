#pragma once
// polar.jsonl: a metadata record of the request (profile, lists, settings), then one
// record per point with the values of polar/point_columns.h (settings left to the
// metadata), its failure and its warnings as a list.

#include <string>
#include <vector>

#include "polar/polar_sweep.h"

namespace polar {

// A metadata record, then one record per point (LF ends).
std::string polarJsonLines(const PolarRequest& request, const std::vector<PolarPoint>& points);
// The metadata record of polarJsonLines, and the record of one point (each a line).
std::string polarJsonMetadata(const PolarRequest& request);
std::string polarJsonRecord(const PolarRequest& request, const PolarPoint& point);

}  // namespace polar
