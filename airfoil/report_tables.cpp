// GERAL records of the run control. The layouts are the report's own, written in
// the layout notation and parsed once.

#include "airfoil/report_tables.h"

#include <string>

namespace airfoil {

namespace {

using common::Layout;

// Coefficients are printed as drag x 100 (F6.4); the product is formed in double
// from the stored value, so the printed digits are those of the exact product.
double percent(float coefficient) {
  return 100.0 * static_cast<double>(coefficient);
}

const Layout& titleFrame() {
  static const Layout kLayout(
      R"L("1", /, /, 5X, "|", 69("-"), "|", /, 5X, "|", 69X, "|", /,)L"
      R"L( 5X, "|  CALCULO DAS CARACTERISTICAS AERODINAMICAS DE UM PERFIL SUSTENTADOR |", /,)L"
      R"L( 5X, "|", 19X, "INTERACCAO  VISCOSA - INVISCIDA", 19X, "|", /,)L"
      R"L( 5X, "|", 69X, "|", /,)L"
      R"L( 5X, "|", 9X, "METODOS DE CALCULO", 42X, "|", /,)L"
      R"L( 5X, "|", 9X, "ESCOAMENTO POTENCIAL ", 9("."), " : L.HESS & SMITH", 13X, "|", /,)L"
      R"L( 5X, "|", 9X, "CAMADA LIMITE ", 16("."), " :", 28X, "|", /,)L"
      R"L( 5X, "|", 9X, "LAMINAR ", 22("."), " : THWAITES", 19X, "|", /,)L"
      R"L( 5X, "|", 9X, "TURBULENTA ", 19("."), " :", 28X, "|", /,)L"
      R"L( 5X, "|", 9X, "METODO INTEGRAL ", 14("."), " : HEAD", 23X, "|", /,)L"
      R"L( 5X, "|", 9X, "METODO DIFERENCIAL ", 11("."), " : SPALDING", 19X, "|", /,)L"
      R"L( 5X, "|", 9X, "PREVISAO DE TRANSICAO ", 8("."), " : CEBECCI & SMITH", 12X, "|", /,)L"
      R"L( 5X, "|", 40X, ": METODO H - REX", 13X, "|", /,)L"
      R"L( 5X, "|", 9X, "EVOLUCAO NA ZONA DE TRANSICAO  : COLES", 22X, "|", /,)L"
      R"L( 5X, "|", 69X, "|")L");
  return kLayout;
}

// Header of the coefficient table, also repeated by the final-values block.
const Layout& tableHeader() {
  static const Layout kLayout(
      R"L(/, 22X, "|", 18("-"), "|", 8("-"), "|", 7("-"), "|", /,)L"
      R"L( 22X, "|", 18X, "|", 8X, "|", 7X, "|", /,)L"
      R"L( 22X, "|", 3X, "ITERACAO ", I4, 2X, "|", 1X, "CD*100", 1X, "|", 3X, "CL", 2X, "|  ", /,)L"
      R"L( 22X, "|", 18X, "|", 8X, "|", 7X, "|", /,)L"
      R"L( 22X, "|", 18("-"), "|", 8("-"), "|", 7("-"), "|")L");
  return kLayout;
}

}  // namespace

void writeTitleBlock(common::ReportWriter& geral, const Text20& PERFIL, float RE, float ALFAdeg) {
  static const Layout kProfile(R"L(5X, "|", 21X, "PERFIL ", A20, 21X, "|")L");
  static const Layout kReynolds(
      R"L(5X, "|", 6X, "NUMERO DE REYNOLDS ", 22("."), " =   ", 1P, E9.3, 8X, "|")L");
  static const Layout kAngle(
      R"L(5X, "|", 6X, "ANGULO DE ATAQUE ", 24("."), " = ", F6.2, " GRAUS", 7X, "|")L");
  static const Layout kClose(R"L(5X, "|", 69X, "|", /, 5X, "|", 69("-"), "|")L");
  geral.write(titleFrame());
  geral.write(kProfile, {asView(PERFIL)});
  geral.write(kReynolds, {RE});
  geral.write(kAngle, {ALFAdeg});
  geral.write(kClose);
}

void writeCoefficientTable(common::ReportWriter& geral, int ITER, float CMC, float CLGAMMA,
                           float CDP, float CLP, float CDF, float CLF, float CDSY) {
  static const Layout kCirculation(R"L(22X, "| CMC , CL (GAMMA) | ", F6.3, " | ", F5.3, " |", /,)L"
                                   R"L( 22X, "|", 18X, "|", 8X, "|", 7X, "|")L");
  static const Layout kPressure(R"L(22X, "| INTEGRACAO DE CP | ", F6.4, " | ", F5.3, " |", /,)L"
                                R"L( 22X, "|", 18X, "|", 8X, "|", 7X, "|")L");
  static const Layout kFriction(R"L(22X, "| FORCA DE ATRITO  | ", F6.4, " | ", F5.3, " |", /,)L"
                                R"L( 22X, "|", 18X, "|", 8X, "|", 7X, "|")L");
  static const Layout kSquireYoung(
      R"L(22X, "| SQUIRE - YOUNG   | ", F6.4, " | ", "-----", " |", /,)L"
      R"L( 22X, "|", 18X, "|", 8X, "|", 7X, "|", /,)L"
      R"L( 22X, "|", 18("-"), "|", 8("-"), "|", 7("-"), "|")L");
  geral.write(tableHeader(), {ITER});
  geral.write(kCirculation, {CMC, CLGAMMA});
  geral.write(kPressure, {percent(CDP), CLP});
  geral.write(kFriction, {percent(CDF), CLF});
  geral.write(kSquireYoung, {percent(CDSY)});
}

void writePeakAndStagnation(common::ReportWriter& geral, float CPMIN, float XCPMIN, int PANCPMIN,
                            float XSTAG, int PANSTAG) {
  static const Layout kPeak(R"L(/, 24X, "O VALOR DO CP MINIMO E DE ", F7.3, /,)L"
                            R"L( 17X, "LOCALIZACAO APROXIMADA DO PONTO DE CP MINIMO  :", /,)L"
                            R"L( 17X, "X/C(%) = ", F6.3, 8X, "PAINEL NUMERO = ", I3)L");
  static const Layout kStagnation(
      R"L(/, 17X, "LOCALIZACAO APROXIMADA DO PONTO DE ESTAGNACAO :", /,)L"
      R"L( 17X, "X/C(%) = ", F6.3, 8X, "PAINEL NUMERO = ", I3)L");
  geral.write(kPeak, {CPMIN, XCPMIN, PANCPMIN});
  geral.write(kStagnation, {XSTAG, PANSTAG});
}

void writeFinalValues(common::ReportWriter& geral, int ITER, float CDSY, float CLGAMMA) {
  static const Layout kHeading(
      R"L(/, 13X, "VALORES FINAIS DAS CARACTERISTICAS AEORODINAMICAS COM", /,)L"
      R"L( 16X, "CORRECCOES DEVIDO A SEPARACAO DE CAMADA LIMITE")L");
  static const Layout kValues(R"L(22X, "|  VALORES FINAIS  | ", F6.4, " | ", F5.3, " |", /,)L"
                              R"L( 22X, "|", 18("-"), "|", 8("-"), "|", 7("-"), "|")L");
  geral.write(kHeading);
  geral.write(tableHeader(), {ITER});
  geral.write(kValues, {percent(CDSY), CLGAMMA});
}

void writeEndOfDeck(common::ReportWriter& geral) {
  static const Layout kLayout(
      R"L(/, 4X, " END OF FILE DURING READ ", /, " EXECUTION TERMINATED")L");
  geral.write(kLayout);
}

void writeEndOfCoordinates(common::ReportWriter& geral, const Text20& COORDFILE) {
  static const Layout kLayout(
      R"L(/, 4X, " END OF FILE DURING READ IN FILE ", A20, /, " EXECUTION TERMINATED")L");
  geral.write(kLayout, {asView(COORDFILE)});
}

void writeReynoldsTooLow(common::ReportWriter& geral) {
  static const Layout kLayout(R"L(/, 19X, "O NUMERO DE REYNOLDS PEDIDO E MUITO BAIXO !")L");
  geral.write(kLayout);
}

void writeCannotProceed(common::ReportWriter& geral) {
  static const Layout kLayout(R"L(/, 24X, "O CALCULO NAO PODE PROSSEGUIR !!!")L");
  geral.write(kLayout);
}

void writeProfileRefused(common::ReportWriter& geral, std::string_view message) {
  // The layout is built for the message's length, so the text is written whole;
  // this runs once, when the run is about to end.
  const std::string notation =
      "/, 1X, A" + std::to_string(message.size()) + ", /, \" EXECUTION TERMINATED\"";
  const Layout layout(notation);
  geral.write(layout, {message});
}

}  // namespace airfoil
