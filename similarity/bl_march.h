#pragma once
// The integral boundary layer of the coupled method marched along a given edge speed
// (coupled::marchBoundaryLayer), written as a table: for studying the closures against
// measured layers, or against another method's edge speeds, without the viscous-inviscid
// coupling. docs/polar.md ("Flaps", where a flap's lift goes) has one such study.

#include <string>
#include <string_view>

#include "coupled/closures.h"

namespace similarity {

enum class MarchStart {
  kStagnation,  // a stagnation point at x = 0: the similarity solution at the first station
  kBlasius,     // a flat plate's leading edge at x = 0: Blasius's layer at the first station
};

struct MarchRequest {
  double re = 1.0e6;      // Reynolds number on the chord and the free-stream speed
  double ncrit = 9.0;     // critical amplification exponent of the e^N method
  double forcedX = -1.0;  // forced transition arc length [chord], < 0 for none
  MarchStart start = MarchStart::kStagnation;
  coupled::ClosureSet closures = coupled::kDefaultClosureSet;
};

struct MarchTable {
  std::string csv;     // header and one row a station
  bool solved = true;  // every station's local Newton converged
};

// The march along the stations of `input`: lines "x,ue" (arc length from the start [chord],
// edge speed [free-stream speed]); a first line that is not two numbers is a header, lines
// starting with '#' and blank lines are skipped. Columns of the result: x, Ue (as solved:
// where the layer separates the march prescribes H and the speed follows), theta, dstar, H,
// Cf (on the edge dynamic pressure), N_or_Ctau (N where laminar, C_tau where turbulent),
// turbulent (0 or 1), the names of the coupled method's boundary-layer files. Throws
// common::RunError naming the line for a row that is not two finite numbers, an x that is
// not positive or not increasing, a speed that is not positive, and for fewer than two
// stations.
MarchTable marchTable(std::string_view input, const MarchRequest& request);

}  // namespace similarity
