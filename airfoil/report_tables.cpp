// Placeholder: being built.
#include "airfoil/report_tables.h"

#include <stdexcept>

namespace airfoil {

void writeTitleBlock(common::ReportWriter&, const Text20&, float, float) {
  throw std::logic_error("report_tables: not built yet");
}
void writeCoefficientTable(common::ReportWriter&, int, float, float, float, float, float, float,
                           float) {
  throw std::logic_error("report_tables: not built yet");
}
void writePeakAndStagnation(common::ReportWriter&, float, float, int, float, int) {
  throw std::logic_error("report_tables: not built yet");
}
void writeFinalValues(common::ReportWriter&, int, float, float) {
  throw std::logic_error("report_tables: not built yet");
}
void writeEndOfDeck(common::ReportWriter&) {
  throw std::logic_error("report_tables: not built yet");
}
void writeEndOfCoordinates(common::ReportWriter&, const Text20&) {
  throw std::logic_error("report_tables: not built yet");
}
void writeReynoldsTooLow(common::ReportWriter&) {
  throw std::logic_error("report_tables: not built yet");
}
void writeCannotProceed(common::ReportWriter&) {
  throw std::logic_error("report_tables: not built yet");
}

}  // namespace airfoil
