// Placeholder: being built.
#include "airfoil/potential_flow.h"

#include <stdexcept>

namespace airfoil {

int solvePotentialFlow(int, RunSettings&, const Table1<float, kPanelCapacity>&, bool, bool,
                       PanelGeometry&, InfluenceData&, PotentialSolution&,
                       const PotentialFlowReports&) {
  throw std::logic_error("potential_flow: not built yet");
}

}  // namespace airfoil
