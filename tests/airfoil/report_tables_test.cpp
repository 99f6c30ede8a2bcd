#include "airfoil/report_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The report as lines; every line must end with CR LF.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "last line without CR LF";
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

airfoil::Text20 text20(const std::string& s) {
  airfoil::Text20 t;
  t.fill(' ');
  for (std::size_t i = 0; i < s.size() && i < t.size(); ++i) t[i] = s[i];
  return t;
}

class ReportTablesTest : public ::testing::Test {
 protected:
  std::vector<std::string> lines() const { return linesOf(channel.text()); }
  common::MemoryChannel channel{"GERAL"};
  common::ReportWriter geral{channel};
};

TEST_F(ReportTablesTest, TitleBlockIsTheFixedFrameWithProfileReynoldsAndAngle) {
  airfoil::writeTitleBlock(geral, text20("NACA 0012"), 1.0e6f, 4.0f);
  const std::string rule = "     |" + std::string(69, '-') + "|";
  const std::string blank = "     |" + std::string(69, ' ') + "|";
  const std::vector<std::string> expected = {
      "1",
      "",
      rule,
      blank,
      "     |  CALCULO DAS CARACTERISTICAS AERODINAMICAS DE UM PERFIL SUSTENTADOR |",
      "     |                   INTERACCAO  VISCOSA - INVISCIDA                   |",
      blank,
      "     |         METODOS DE CALCULO                                          |",
      "     |         ESCOAMENTO POTENCIAL ......... : L.HESS & SMITH             |",
      "     |         CAMADA LIMITE ................ :                            |",
      "     |         LAMINAR ...................... : THWAITES                   |",
      "     |         TURBULENTA ................... :                            |",
      "     |         METODO INTEGRAL .............. : HEAD                       |",
      "     |         METODO DIFERENCIAL ........... : SPALDING                   |",
      "     |         PREVISAO DE TRANSICAO ........ : CEBECCI & SMITH            |",
      "     |                                        : METODO H - REX             |",
      "     |         EVOLUCAO NA ZONA DE TRANSICAO  : COLES                      |",
      blank,
      "     |                     PERFIL NACA 0012                                |",
      "     |      NUMERO DE REYNOLDS ...................... =   1.000E+06        |",
      "     |      ANGULO DE ATAQUE ........................ =   4.00 GRAUS       |",
      blank,
      rule,
  };
  const std::vector<std::string> got = lines();
  EXPECT_EQ(got, expected);
  for (std::size_t i = 2; i < got.size(); ++i) EXPECT_EQ(got[i].size(), 76u) << got[i];
}

TEST_F(ReportTablesTest, TitleBlockShowsNegativeAngleAndLargeReynoldsInTheirFields) {
  airfoil::writeTitleBlock(geral, text20("A TWENTY-CHAR NAME.."), 2.5e7f, -12.5f);
  const std::vector<std::string> got = lines();
  ASSERT_EQ(got.size(), 23u);
  EXPECT_EQ(got[18],
            "     |                     PERFIL A TWENTY-CHAR NAME..                     |");
  EXPECT_EQ(got[19],
            "     |      NUMERO DE REYNOLDS ...................... =   2.500E+07        |");
  EXPECT_EQ(got[20],
            "     |      ANGULO DE ATAQUE ........................ = -12.50 GRAUS       |");
}

const char* const kRule = "                      |------------------|--------|-------|";
const char* const kGap = "                      |                  |        |       |";

TEST_F(ReportTablesTest, CoefficientTableOfPassZeroShowsZeroFrictionAndSquireYoung) {
  airfoil::writeCoefficientTable(geral, 0, -0.0123f, 0.4567f, 0.00123f, 0.4501f, 0.0f, 0.0f, 0.0f);
  const std::vector<std::string> expected = {
      "",
      kRule,
      kGap,
      "                      |   ITERACAO    0  | CD*100 |   CL  |  ",
      kGap,
      kRule,
      "                      | CMC , CL (GAMMA) | -0.012 | 0.457 |",
      kGap,
      "                      | INTEGRACAO DE CP | 0.1230 | 0.450 |",
      kGap,
      "                      | FORCA DE ATRITO  | 0.0000 | 0.000 |",
      kGap,
      "                      | SQUIRE - YOUNG   | 0.0000 | ----- |",
      kGap,
      kRule,
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(ReportTablesTest, CoefficientTableFieldsOverflowAndNegativeLift) {
  // CD x 100 of 0.1 or more needs seven columns in F6.4; -0.5 fits F5.3 only
  // without its leading zero.
  airfoil::writeCoefficientTable(geral, 20, 0.05f, -0.5f, 0.1f, -0.5f, 0.0085f, 0.0012f, 0.0123f);
  const std::vector<std::string> got = lines();
  ASSERT_EQ(got.size(), 15u);
  EXPECT_EQ(got[3], "                      |   ITERACAO   20  | CD*100 |   CL  |  ");
  EXPECT_EQ(got[6], "                      | CMC , CL (GAMMA) |  0.050 | -.500 |");
  EXPECT_EQ(got[8], "                      | INTEGRACAO DE CP | ****** | -.500 |");
  EXPECT_EQ(got[10], "                      | FORCA DE ATRITO  | 0.8500 | 0.001 |");
  EXPECT_EQ(got[12], "                      | SQUIRE - YOUNG   | 1.2300 | ----- |");
}

TEST_F(ReportTablesTest, PeakAndStagnationRecords) {
  airfoil::writePeakAndStagnation(geral, -1.2344f, 1.5f, 45, 0.0123f, 40);
  const std::vector<std::string> expected = {
      "",
      "                        O VALOR DO CP MINIMO E DE  -1.234",
      "                 LOCALIZACAO APROXIMADA DO PONTO DE CP MINIMO  :",
      "                 X/C(%) =  1.500        PAINEL NUMERO =  45",
      "",
      "                 LOCALIZACAO APROXIMADA DO PONTO DE ESTAGNACAO :",
      "                 X/C(%) =  0.012        PAINEL NUMERO =  40",
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(ReportTablesTest, FinalValuesRepeatTheTableHeaderWithASingleRow) {
  airfoil::writeFinalValues(geral, 6, 0.0085f, 0.3126f);
  const std::vector<std::string> expected = {
      "",
      "             VALORES FINAIS DAS CARACTERISTICAS AEORODINAMICAS COM",
      "                CORRECCOES DEVIDO A SEPARACAO DE CAMADA LIMITE",
      "",
      kRule,
      kGap,
      "                      |   ITERACAO    6  | CD*100 |   CL  |  ",
      kGap,
      kRule,
      "                      |  VALORES FINAIS  | 0.8500 | 0.313 |",
      kRule,
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(ReportTablesTest, RunControlMessages) {
  airfoil::writeEndOfDeck(geral);
  airfoil::writeEndOfCoordinates(geral, text20("perfil.dat"));
  airfoil::writeReynoldsTooLow(geral);
  airfoil::writeCannotProceed(geral);
  airfoil::writeProfileRefused(geral, "TOO FEW POINTS");
  const std::vector<std::string> expected = {
      "",
      "     END OF FILE DURING READ ",
      " EXECUTION TERMINATED",
      "",
      "     END OF FILE DURING READ IN FILE perfil.dat          ",
      " EXECUTION TERMINATED",
      "",
      "                   O NUMERO DE REYNOLDS PEDIDO E MUITO BAIXO !",
      "",
      "                        O CALCULO NAO PODE PROSSEGUIR !!!",
      "",
      " TOO FEW POINTS",
      " EXECUTION TERMINATED",
  };
  EXPECT_EQ(lines(), expected);
}

}  // namespace
