// Placeholder: being built.
#include "airfoil/run_driver.h"

#include <stdexcept>

namespace airfoil {

RunOutcome runAirfoil(AirfoilRun&, common::FileSystem&, common::ReportWriter&) {
  throw std::logic_error("run_driver: not built yet");
}
void relaxTranspiration(int, bool, float, float, const PanelGeometry&,
                        Table1<float, kPanelCapacity>&, Table1<float, kPanelCapacity>&) {
  throw std::logic_error("run_driver: not built yet");
}

}  // namespace airfoil
