#pragma once
// Options of a coupled viscous-inviscid analysis (Drela & Giles, AIAA J. 25(10), 1987):
// transition criterion, forced transition, panelling and free-stream Mach number.

#include <optional>

#include "coupled/closures.h"
#include "coupled/geometry.h"

namespace coupled {

// Options of a coupled analysis.
struct CoupledOptions {
  double ncrit = 9.0;                        // critical amplification exponent of the e^N method
  std::optional<double> xtrUpper;            // forced transition on the upper surface [% chord]
  std::optional<double> xtrLower;            // same, lower surface [% chord]
  int panels = kDefaultPanelCount;           // airfoil panels after repanelling
  double mach = 0.0;                         // free-stream Mach number (Karman-Tsien), 0 <= M < 1
  ClosureSet closures = kDefaultClosureSet;  // closures of the turbulent layer
};

}  // namespace coupled
