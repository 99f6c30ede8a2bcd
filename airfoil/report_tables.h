#pragma once
// GERAL records of the run control: title block, coefficient table, pressure-minimum
// and stagnation records, final-values block, and the run-control messages.

#include <string_view>

#include "airfoil/run_state.h"
#include "common/report_writer.h"

namespace airfoil {

void writeTitleBlock(common::ReportWriter& geral, const Text20& PERFIL, float RE, float ALFAdeg);
void writeCoefficientTable(common::ReportWriter& geral, int ITER, float CMC, float CLGAMMA,
                           float CDP, float CLP, float CDF, float CLF, float CDSY);
void writePeakAndStagnation(common::ReportWriter& geral, float CPMIN, float XCPMIN, int PANCPMIN,
                            float XSTAG, int PANSTAG);
void writeFinalValues(common::ReportWriter& geral, int ITER, float CDSY, float CLGAMMA);

void writeEndOfDeck(common::ReportWriter& geral);  // END OF FILE DURING READ
void writeEndOfCoordinates(common::ReportWriter& geral, const Text20& COORDFILE);
void writeReynoldsTooLow(common::ReportWriter& geral);
void writeCannotProceed(common::ReportWriter& geral);  // O CALCULO NAO PODE PROSSEGUIR !!!
// A coordinate file the run cannot use, or any other reason the run ends with: an empty line, the
// message after one blank, then " EXECUTION TERMINATED".
void writeProfileRefused(common::ReportWriter& geral, std::string_view message);

}  // namespace airfoil
