/*
 * Checks report output from single fields up to whole files. The first tests call the field
 * renderers directly; the next parse layout notation, where errors must appear at construction;
 * later ones combine a layout with values through a writer into an in-memory channel and compare
 * the exact bytes. Line ends are CR LF throughout. The last group feeds the same layout strings
 * and sample values to a compiled Fortran program and compares the results field by field or line
 * by line, skipping when no gfortran is installed.
 */
#include "common/report_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/run_error.h"

namespace {

using common::FieldValue;
using common::Layout;
using common::MemoryChannel;
using common::ReportWriter;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lines written by one call, CR LF included.
std::string written(const Layout& layout, std::initializer_list<FieldValue> values) {
  // A fresh channel and writer for each call, so the result holds the lines of this one write and
  // nothing carries over between checks. Exceptions from the write pass through, which the error
  // tests below rely on.
  MemoryChannel channel("GERAL");
  ReportWriter writer(channel);
  writer.write(layout, values);
  return channel.text();
}

// The lines of a channel's text without their CR LF; fails on a bare LF.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The position moves past both bytes of each line end, so "a\r\n\r\n" gives "a" and an empty
  // string. Empty lines therefore count in the size checks of the callers.
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF";
    // The expectation above doesn't leave the function, so the loop has to. Otherwise start would
    // become npos + 2, which wraps to 1, and the scan would begin again.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // Compares the place of the first line feed with the place just after the first carriage return
  // that has one behind it. For "ab\r\n" both are 3; for "ab\n" the left side is 2 and the right
  // side npos.
  EXPECT_EQ(text.find('\n'),
            text.find("\r\n") == std::string::npos ? std::string::npos : text.find("\r\n") + 1);
  return lines;
}

// ---------------------------------------------------------------------------------
// Field renderers

TEST(RenderInteger, RightJustifiesAndFillsAsterisksWhenTooWide) {
  struct Case {
    const char* expected;
    std::int64_t value;
    int width;
  };
  // A minus sign uses a column like a digit, so -99 fits three columns and -100 doesn't. The
  // smallest 64-bit value is included because its magnitude exceeds the largest positive one, so a
  // renderer that simply negates it would overflow. Its 19 digits and sign need exactly 20
  // columns, and one column fewer gives only asterisks.
  const Case cases[] = {
      {"  0", 0, 3},
      {"999", 999, 3},
      {"***", 1000, 3},
      {"-99", -99, 3},
      {"***", -100, 3},
      {"7", 7, 1},
      {"*", 42, 1},
      {"   502", 502, 6},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), 20},
      {"*******************", std::numeric_limits<std::int64_t>::min(), 19},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, common::renderInteger(c.value, c.width)) << c.value << " I" << c.width;
  }
}

TEST(RenderFixed, WritesExactDecimalsAndDropsLeadingZeroOnlyWhenShortOfRoom) {
  struct Case {
    const char* expected;
    double value;
    int width;
    int decimals;
  };
  // Rounding comes first, then the fit is judged. 9.9996 at three decimals becomes 10.000, six
  // characters, and no longer fits five. If the text is one column too wide and its integer part
  // is a lone zero, that zero is given up: 0.5 becomes ".500" in four columns, while -0.5 would
  // still need five for "-.500" and turns into asterisks.
  const Case cases[] = {
      {"1.000", 1.0, 5, 3},
      {"*****", 12.0, 5, 3},
      {" 0.500", 0.5, 6, 3},
      {".500", 0.5, 4, 3},
      {"-0.500", -0.5, 6, 3},
      {"-.500", -0.5, 5, 3},
      {"****", -0.5, 4, 3},
      {"  3.45", 3.45, 6, 2},
      {"-123.46", -123.456, 7, 2},
      {"1.000", 0.9996, 5, 3},  // rounding carries into the integer digit
      {"*****", 9.9996, 5, 3},  // ... and out of the field
      {"2.67", 2.675, 4, 2},    // 2.675 is stored as 2.67499999999999982...
      {" 0.12", 0.125, 5, 2},   // exact tie: to even
      {" 0.38", 0.375, 5, 2},   // exact tie: to even
      {" 2.", 2.5, 3, 0},       // d = 0 keeps the point; tie to even
      {" 4.", 3.5, 3, 0},
      {"0.", 0.25, 2, 0},
      {"   90.000000000", 90.0, 15, 9},
      {"    0.100000000", 0.1, 15, 9},
      {"*****", 1e300, 5, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, common::renderFixed(c.value, c.width, c.decimals))
        << c.value << " F" << c.width << "." << c.decimals;
  }
}

// The sign is settled after rounding, not from the stored value: at three decimals -0.0004 becomes
// zero and loses its minus, while -0.0005001 becomes -0.001 and keeps it.
TEST(RenderFixed, ValueRoundingToZeroIsWrittenWithoutMinusSign) {
  EXPECT_EQ(" 0.000", common::renderFixed(-0.0001, 6, 3));
  EXPECT_EQ(" 0.000", common::renderFixed(-0.0, 6, 3));
  EXPECT_EQ("0.000", common::renderFixed(-0.0004, 5, 3));  // the sign's column holds the "0"
  EXPECT_EQ("-0.001", common::renderFixed(-0.0005001, 6, 3));
  EXPECT_EQ("   0.", common::renderFixed(-0.3, 5, 0));
}

TEST(RenderExponent, ZeroScaleWritesFractionBelowOneAndExponentDigits) {
  struct Case {
    const char* expected;
    double value;
    int width;
    int decimals;
  };
  // With scale zero the first significant digit stands right after the point, so 12.5 is 0.125
  // times 10^2. That shifts the exponent by one against the usual form: 1e-100 is 0.1E-99 and
  // still has two exponent digits, while 1e-101 needs three. When 0.99995 rounds up at four
  // digits, the fraction 1.0000 is rewritten as 0.1000 and the exponent grows by one.
  const Case cases[] = {
      {"   0.1250E+02", 12.5, 13, 4},
      {"   0.0000E+00", 0.0, 13, 4},
      {"   0.0000E+00", -0.0, 13, 4},
      {"  -0.1250E+02", -12.5, 13, 4},
      {"-0.12E+02", -12.5, 9, 2},  // exact tie 0.125 goes to even
      {"-.12E+02", -12.5, 8, 2},   // no room for "0."
      {".13E+02", 13.0, 7, 2},
      {"******", 12.5, 6, 2},
      {"0.1000E+01", 0.99995000000000001, 10, 4},  // rounding renormalises
      {"  0.1000E-99", 1e-100, 12, 4},
      {"  0.1000-100", 1e-101, 12, 4},  // beyond -99 the E gives way to a third digit
      {"  0.1000+101", 1e100, 12, 4},
      {" -0.1000+101", -1e100, 12, 4},
      {" 0.17977+309", std::numeric_limits<double>::max(), 12, 5},
      {" 0.49407-323", std::numeric_limits<double>::denorm_min(), 12, 5},
      {" 0.123457E+01", 1.23456749, 13, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, common::renderExponent(c.value, c.width, c.decimals, 0))
        << c.value << " E" << c.width << "." << c.decimals;
  }
}

TEST(RenderExponent, OneScaleWritesOneDigitBeforeThePoint) {
  struct Case {
    const char* expected;
    double value;
    int width;
    int decimals;
  };
  // Here d counts only the digits behind the point, so d + 1 significant digits are written.
  // 0.009996 is 9.996E-03, which at two decimals would become 10.00 and is therefore written as
  // 1.00E-02. The digit before the point can't be dropped as a lone zero can, so -0.05 has no
  // shorter form for eight columns.
  const Case cases[] = {
      {"5.00E-02", 0.05, 8, 2},    {"2.500E+02", 250.0, 9, 3},   {"0.000E+00", 0.0, 9, 3},
      {"0.000E+00", -0.0, 9, 3},   {"********", -0.05, 8, 2},  // no column for the sign
      {"-5.00E-02", -0.05, 9, 2},  {"1.00E-02", 0.009996, 8, 2}, {" 1.00-100", 1e-100, 9, 2},
      {"-1.00+100", -1e100, 9, 2}, {" 1.0000E+05", 1e5, 11, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, common::renderExponent(c.value, c.width, c.decimals, 1))
        << c.value << " 1PE" << c.width << "." << c.decimals;
  }
}

// A text that is too long keeps its first characters, and a short one is pushed to the right with
// blanks in front, even when it is empty. No text turns into asterisks.
TEST(RenderText, TruncatesOrRightJustifies) {
  EXPECT_EQ("INTRADORSO", common::renderText("INTRADORSO", 10));
  EXPECT_EQ("NACA 0012 PERFIL 20C", common::renderText("NACA 0012 PERFIL 20C", 20));
  EXPECT_EQ("EXT", common::renderText("EXTRADORSO", 3));
  EXPECT_EQ("   AB", common::renderText("AB", 5));
  EXPECT_EQ("    ", common::renderText("", 4));
}

TEST(RenderNotFinite, WritesLongestTextThatFitsElseAsterisks) {
  // The choice depends on the width alone: "Infinity" takes 8 columns, "-Infinity" 9, "Inf" 3 and
  // "-Inf" 4. Minus infinity in 8 columns therefore falls back to "-Inf", and in 3 columns to
  // asterisks. Decimals and scale play no part.
  EXPECT_EQ(" Infinity", common::renderFixed(kInf, 9, 3));
  EXPECT_EQ("  Inf", common::renderFixed(kInf, 5, 3));
  EXPECT_EQ("-Infinity", common::renderFixed(-kInf, 9, 3));
  EXPECT_EQ("    -Inf", common::renderExponent(-kInf, 8, 2, 0));
  EXPECT_EQ("***", common::renderFixed(-kInf, 3, 1));
  EXPECT_EQ("   NaN", common::renderExponent(kNaN, 6, 1, 1));
  EXPECT_EQ("**", common::renderFixed(kNaN, 2, 0));
  EXPECT_EQ("                     NaN", common::renderFreeReal(kNaN));
  EXPECT_EQ("                Infinity", common::renderFreeReal(kInf));
  EXPECT_EQ("               -Infinity", common::renderFreeReal(-kInf));
}

TEST(RenderFreeReal, FixedPointBetweenTenthAndTenToFifteenElseExponent) {
  struct Case {
    const char* expected;
    double value;
  };
  // The form is chosen from the value after rounding to 15 significant digits. Fixed point shows
  // those 15 digits and leaves five blanks at the end, where the other form has its exponent. The
  // exponent form shows 16 digits, so a number just below 10^15 can count as 10^15 for the choice
  // and still be written as 9.999999999999999E+014.
  const Case cases[] = {
      {"   6.00000000000000     ", 6.0},
      {"  0.500000000000000     ", 0.5},
      {" -0.500000000000000     ", -0.5},
      {"  0.100000000000000     ", 0.1},
      {"  0.666666666666667     ", 2.0 / 3.0},
      {"   123456.789000000     ", 123456.789},
      {"   10.0000000000000     ", 9.999999999999999},  // 15 digits carry to 10
      {"   999999999999999.     ", 999999999999999.0},
      {"  -999999999999999.     ", -999999999999999.0},
      // Largest double below 0.1 rounds to 0.100000000000000 at 15 digits: fixed point.
      {"  0.100000000000000     ", 0.09999999999999999},
      {"  9.999990000000000E-002", 0.0999999},
      // 999999999999999.875 rounds to 1E+15 at 15 digits: exponent form, 16 digits.
      {"  9.999999999999999E+014", 999999999999999.9},
      {"  1.000000000000000E+015", 1e15},
      {"  0.000000000000000E+000", 0.0},
      {"  0.000000000000000E+000", -0.0},
      {"  1.000000000000000E-005", 1e-5},
      {" -1.000000000000000E+300", -1e300},
      {"  4.940656458412465E-324", std::numeric_limits<double>::denorm_min()},
  };
  for (const Case& c : cases) {
    const std::string text = common::renderFreeReal(c.value);
    EXPECT_EQ(c.expected, text) << c.value;
    // Both forms have to fill the same 24 columns, including the trailing blanks of fixed point.
    EXPECT_EQ(24u, text.size());
  }
}

// The smallest 32-bit integer takes 11 characters, so one blank still separates it from whatever
// stands to its left.
TEST(RenderFreeInteger, RightJustifiesInTwelveColumns) {
  EXPECT_EQ("           1", common::renderFreeInteger(1));
  EXPECT_EQ("         -42", common::renderFreeInteger(-42));
  EXPECT_EQ(" -2147483648", common::renderFreeInteger(std::numeric_limits<int>::min()));
}

TEST(Renderers, RejectImpossibleFieldDescriptions) {
  EXPECT_THROW(common::renderInteger(1, 0), std::invalid_argument);
  EXPECT_THROW(common::renderFixed(1.0, 5, -1), std::invalid_argument);
  EXPECT_THROW(common::renderExponent(1.0, 9, 3, 2), std::invalid_argument);
  // With scale zero and no decimals not a single digit would remain, so the combination is
  // refused. With scale one the digit before the point is still there, and the same count of
  // decimals is accepted below.
  EXPECT_THROW(common::renderExponent(1.0, 9, 0, 0), std::invalid_argument);
  EXPECT_EQ("5.E-02", common::renderExponent(0.05, 6, 0, 1));
}

TEST(Latin1FromUtf8, TurnsEachAccentedLetterIntoOneByte) {
  // The expected literal is split after \xD5 because a hexadecimal escape takes in every hex digit
  // that follows: the E of "ES" would otherwise become part of it.
  EXPECT_EQ(
      "CONVERG\xCANCIA N\xC3O M\xC9TODO ITERA\xC7\xD5"
      "ES M\xC1XIMO \xE0\xE7",
      common::latin1FromUtf8("CONVERGÊNCIA NÃO MÉTODO ITERAÇÕES MÁXIMO àç"));
  // Three ways to fail: a valid character above U+00FF, a lead byte followed by a plain letter
  // instead of a continuation byte, and a lead byte with nothing after it.
  EXPECT_THROW(common::latin1FromUtf8("\xCE\xB8"), std::invalid_argument);   // theta
  EXPECT_THROW(common::latin1FromUtf8("M\xC9TODO"), std::invalid_argument);  // already Latin-1
  EXPECT_THROW(common::latin1FromUtf8("\xC3"), std::invalid_argument);       // cut short
}

// ---------------------------------------------------------------------------------
// Layouts

// Every layout the two programs write with.
const char* const kLayoutsInUse[] = {
    R"L("1", /, /, 5X, "|", 69("-"), "|", /, 5X, "|", 69X, "|", /, 5X, )L"
    R"L("|  CALCULO DAS CARACTERISTICAS AERODINAMICAS DE UM PERFIL SUSTENTADOR |", /, )L"
    R"L(5X, "|", 19X, "INTERACCAO  VISCOSA - INVISCIDA", 19X, "|", /, 5X, "|", 69X, )L"
    R"L("|", /, 5X, "|", 9X, "METODOS DE CALCULO", 42X, "|", /, 5X, "|", 9X, )L"
    R"L("ESCOAMENTO POTENCIAL ", 9("."), " : L.HESS & SMITH", 13X, "|", /, 5X, "|", 9X, )L"
    R"L("CAMADA LIMITE ", 16("."), " :", 28X, "|", /, 5X, "|", 9X, "LAMINAR ", 22("."), )L"
    R"L(" : THWAITES", 19X, "|", /, 5X, "|", 9X, "TURBULENTA ", 19("."), " :", 28X, )L"
    R"L("|", /, 5X, "|", 9X, "METODO INTEGRAL ", 14("."), " : HEAD", 23X, "|", /, 5X, )L"
    R"L("|", 9X, "METODO DIFERENCIAL ", 11("."), " : SPALDING", 19X, "|", /, 5X, "|", )L"
    R"L(9X, "PREVISAO DE TRANSICAO ", 8("."), " : CEBECCI & SMITH", 12X, "|", /, 5X, )L"
    R"L("|", 40X, ": METODO H - REX", 13X, "|", /, 5X, "|", 9X, )L"
    R"L("EVOLUCAO NA ZONA DE TRANSICAO  : COLES", 22X, "|", /, 5X, "|", 69X, "|")L",
    R"L(5X, "|", 21X, "PERFIL ", A20, 21X, "|")L",
    R"L(5X, "|", 6X, "NUMERO DE REYNOLDS ", 22("."), " =   ", 1P, E9.3, 8X, "|")L",
    R"L(5X, "|", 6X, "ANGULO DE ATAQUE ", 24("."), " = ", F6.2, " GRAUS", 7X, "|")L",
    R"L(5X, "|", 69X, "|", /, 5X, "|", 69("-"), "|")L",
    R"L(/, 22X, "|", 18("-"), "|", 8("-"), "|", 7("-"), "|", /, 22X, "|", 18X, "|", 8X, )L"
    R"L("|", 7X, "|", /, 22X, "|", 3X, "ITERACAO ", I4, 2X, "|", 1X, "CD*100", 1X, "|", )L"
    R"L(3X, "CL", 2X, "|  ", /, 22X, "|", 18X, "|", 8X, "|", 7X, "|", /, 22X, "|", )L"
    R"L(18("-"), "|", 8("-"), "|", 7("-"), "|")L",
    R"L(22X, "| CMC , CL (GAMMA) | ", F6.3, " | ", F5.3, " |", /, 22X, "|", 18X, "|", )L"
    R"L(8X, "|", 7X, "|")L",
    R"L(22X, "| INTEGRACAO DE CP | ", F6.4, " | ", F5.3, " |", /, 22X, "|", 18X, "|", )L"
    R"L(8X, "|", 7X, "|")L",
    R"L(22X, "| FORCA DE ATRITO  | ", F6.4, " | ", F5.3, " |", /, 22X, "|", 18X, "|", )L"
    R"L(8X, "|", 7X, "|")L",
    R"L(22X, "| SQUIRE - YOUNG   | ", F6.4, " | ", "-----", " |", /, 22X, "|", 18X, )L"
    R"L("|", 8X, "|", 7X, "|", /, 22X, "|", 18("-"), "|", 8("-"), "|", 7("-"), "|")L",
    R"L(/, 24X, "O VALOR DO CP MINIMO E DE ", F7.3, /, 17X, )L"
    R"L("LOCALIZACAO APROXIMADA DO PONTO DE CP MINIMO  :", /, 17X, "X/C(%) = ", F6.3, )L"
    R"L(8X, "PAINEL NUMERO = ", I3)L",
    R"L(/, 17X, "LOCALIZACAO APROXIMADA DO PONTO DE ESTAGNACAO :", /, 17X, "X/C(%) = ", )L"
    R"L(F6.3, 8X, "PAINEL NUMERO = ", I3)L",
    R"L(/, 13X, "VALORES FINAIS DAS CARACTERISTICAS AEORODINAMICAS COM", /, 16X, )L"
    R"L("CORRECCOES DEVIDO A SEPARACAO DE CAMADA LIMITE")L",
    R"L(22X, "|  VALORES FINAIS  | ", F6.4, " | ", F5.3, " |", /, 22X, "|", 18("-"), )L"
    R"L("|", 8("-"), "|", 7("-"), "|")L",
    R"L(/, 4X, " END OF FILE DURING READ ", /, " EXECUTION TERMINATED")L",
    R"L(/, 4X, " END OF FILE DURING READ IN FILE ", A20, /, " EXECUTION TERMINATED")L",
    R"L(/, 19X, "O NUMERO DE REYNOLDS PEDIDO E MUITO BAIXO !")L",
    R"L(/, 24X, "O CALCULO NAO PODE PROSSEGUIR !!!")L",
    R"L(" ATENCAO !!", /, " O VALOR FORNECIDO PELA FUNCAO PARA X=", E13.6, ", )L"
    R"L(E UMA EXTRAPOLACAO")L",
    R"L(" CONVERGÊNCIA NÃO OBSERVADA NO MÉTODO DE NEWTON,", /, )L"
    R"L(" NUMERO DE ITERAÇÕES SUPERIOR A0 MÁXIMO", I4, /, /, 5X, " YO=", E12.5, " Y=", )L"
    R"L(E12.5)L",
    R"L(/, 51X, "CALCULO DE ESCOAMENTO POTENCIAL", /, 15X, "|", 2(50("-"), "|"), /, )L"
    R"L(15X, "|", 20X, "INTRADORSO", 20X, "|", 20X, "EXTRADORSO", 20X, "|", /, 15X, )L"
    R"L("|", 2(5("-"), "|", 5(8("-"), "|")), /, 15X, "|", )L"
    R"L(2("  I  |   XCP  |   YCP  | U/UINF |   CP   | VW/UINF|"), /, 15X, "|", 2(5X, )L"
    R"L("|", 2(3X, "(%)", 2X, "|"), 2(8X, "|"), 3X, "(%)", 2X, "|"), /, 15X, "|", )L"
    R"L(2(5("-"), "|", 5(8("-"), "|")))L",
    R"L(15X, "|", 2(1X, I3, " |", 5(1X, F7.3, "|")))L",
    R"L(15X, "|", 2(5("-"), "|", 5(8("-"), "|")))L",
    R"L(1X, "-CP VERSUS X/C")L",
    R"L(1X, I5)L",
    R"L(1X, 6E13.4)L",
    R"L(/, /, )L"
    R"L("  O CALCULO E INTERROMPIDO. A MATRIZ DOS COEFICIENTES DE INFLUENCIA E SINGULAR", )L"
    R"L(/)L",
    R"L(/, 21X, "CALCULO DE CAMADA LIMITE NO ", A10, /)L",
    R"L(/, 47X, "CALCULO DE CAMADA LIMITE NO ", A10, /)L",
    R"L(12X, "|", 5("-"), "|", 8("-"), "|", 5(10("-"), "|"), 2(7("-"), "|"), 2(10("-"), )L"
    R"L("|"), /, 12X, )L"
    R"L("|  I  |   X/C  |    S/C   |    CF    | DELTA*/C |  TETA/C  |  DELTA/C |   H   |   G   |    RES   |  RETETA  |", )L"
    R"L(/, 12X, "|", 5X, "|", "   (%)  |    (%)   |", 10X, "|", 3("    (%)   |"), 2(7X, )L"
    R"L("|"), 2(10X, "|"), /, 12X, "|", 5("-"), "|", 8("-"), "|", 5(10("-"), "|"), )L"
    R"L(2(7("-"), "|"), 2(10("-"), "|"))L",
    R"L(12X, "| ", I3, " | ", F6.2, " |", 4(1X, 1P, E8.2, " |"), 10X, "| ", 0P, F5.3, )L"
    R"L(" |", 7X, "|", 2(1X, 1P, E8.2, " |"))L",
    R"L(12X, "| ", I3, " | ", F6.2, " |", 5(1X, 1P, E8.2, " |"), 1X, 0P, F5.3, " |", )L"
    R"L(1X, 0P, F5.2, " |", 2(1X, 1P, E8.2, " |"))L",
    R"L(12X, "| ", I3, " | ", F6.2, " | LOCALIZACAO APROXIMADA DO PONTO", 60X, "|")L",
    R"L(12X, "|", 5("-"), "|", 8("-"), "|", 5(10("-"), "|"), 2(7("-"), "|"), 2(10("-"), )L"
    R"L("|"))L",
    R"L(12X, "| TRANSICAO PREVISTA PELO METODO H-REX ", 69X, "|")L",
    R"L(12X, "| TRANSICAO PREVISTA PELO CRITERIO DE CEBECCI & SMITH", 55X, "|")L",
    R"L(/, 23X, "SEPARACAO DE CAMADA LIMITE LAMINAR")L",
    R"L(12X, "| SEPARACAO DE CAMADA LIMITE LAMINAR", 72X, "|")L",
    R"L(12X, "| TRANSICAO FOI ASSUMIDA NO PONTO DE SEPARACAO DA CAMADA LIMITE LAMINAR", )L"
    R"L(37X, "|")L",
    R"L(/, 6X, "ATINGIU-SE O LIMITE DE VALIDADE DO METODO DE THWAITES LAMBDA > 0.25", /)L",
    R"L(12X, "| ATINGIU-SE O LIMITE DE VALIDADE DO METODO DE THWAITES LAMBDA > 0.25 ", )L"
    R"L(39X, "|")L",
    R"L(12X, "| ZONA TURBULENTA - METODO INTEGRAL ", 72X, "|")L",
    R"L(/, 22X, "SEPARACAO DE CAMADA LIMITE TURBULENTA")L",
    R"L(15X, "LOCALIZACAO APROXIMADA : X/C(%) = ", F6.2, " PAINEL", I4)L",
    R"L(12X, "| SEPARACAO DE CAMADA LIMITE TURBULENTA", 69X, "|")L",
    R"L(10X, "APESAR DE TER OCORRIDO SEPARACAO DE CAMADA LIMITE TURBULENTA", /, 33X, )L"
    R"L("O CALCULO VAI PROSSEGUIR")L",
    R"L(12X, )L"
    R"L("| APESAR DE TER OCORRIDO SEPARACAO DE CAMADA LIMITE TURBULENTA VAI-SE PROSSEGUIR O CALCULO", )L"
    R"L(27X, "|")L",
    R"L(/, " EVOLUCAO DE CF AO LONGO DO ", A10)L",
    R"L(/, " EVOLUCAO DE D* AO LONGO DO ", A10)L",
    R"L(/, " EVOLUCAO DE H AO LONGO DO ", A10)L",
    R"L(/, " EVOLUCAO DE TETA AO LONGO DO ", A10)L",
    R"L(/, " EVOLUCAO DE UED* AO LONGO DO ", A10)L",
    R"L(/, " EVOLUCAO DE Y+=3 AO LONGO DO ", A10)L",
    R"L("1", /, 60X, "ITERACAO ", I3)L",
    R"L(/, 25X, "CALCULO DE ESCOAMENTO POTENCIAL", /)L",
    R"L(7F15.9)L",
};

TEST(Layout, EveryLayoutInUseParses) {
  for (const char* notation : kLayoutsInUse) {
    // The variable needs a name. Written as Layout(notation), the statement would declare a new
    // variable called notation instead of parsing the string.
    EXPECT_NO_THROW(Layout layout(notation)) << notation;
  }
}

TEST(Layout, MalformedNotationIsRejectedWhenParsed) {
  // Covers unbalanced quotes and brackets, missing or stray commas, absent or zero widths and
  // counts, an unknown letter, an empty group, a bare number and a scale factor other than 0 or 1.
  // Parsing has to catch these, as no values are supplied here.
  const char* const malformed[] = {
      R"("unterminated)",
      R"(2(I3)",
      R"(I3))",
      R"(I3 F5.2)",
      R"(I3,)",
      R"(,I3)",
      R"(F5)",
      R"(E9)",
      R"(E9.0)",
      R"(2P, E9.3)",
      R"(X)",
      R"(0X)",
      R"(0(I3))",
      R"(2())",
      R"(I0)",
      R"(Q5)",
      R"(5)",
      R"(A)",
      "\"\xCE\xB8\"",  // a Greek letter has no ISO-8859-1 byte
  };
  for (const char* notation : malformed) {
    // Accepting std::logic_error also admits std::invalid_argument, which derives from it, so the
    // exact type may differ from one mistake to another.
    EXPECT_THROW(Layout layout(notation), std::logic_error) << notation;
  }
}

TEST(Layout, ScaleFactorMayRunIntoItsItemAndSlashNeedsNoComma) {
  const Layout separate("1X, 1P, E8.2");
  const Layout joined("1X, 1PE8.2");
  EXPECT_EQ(" 5.00E-02\r\n", written(separate, {0.05}));
  EXPECT_EQ(" 5.00E-02\r\n", written(joined, {0.05}));
  // Each slash ends the current line: the first closes the line with A, the second closes an empty
  // one, and the end of the layout closes the line with B.
  EXPECT_EQ("A\r\n\r\nB\r\n", written(Layout(R"("A"//"B")"), {}));
}

TEST(Layout, QuotedTextMayHoldDoubledQuote) {
  EXPECT_EQ("say \"hi\"\r\n", written(Layout(R"("say ""hi""")"), {}));
}

// ---------------------------------------------------------------------------------
// Writing lines

TEST(ReportWriter, TitleWithLeadingAndTrailingSlashWritesEmptyLinesAroundIt) {
  // A layout with n slashes writes n + 1 lines when no values are left over, because its end
  // closes a line too. The leading slash closes an empty line, the trailing one closes the title,
  // and the end adds the last empty line. A lone slash thus gives two line ends and an empty
  // layout gives one.
  const Layout title(R"(/, 25X, "CALCULO DE ESCOAMENTO POTENCIAL", /)");
  EXPECT_EQ("\r\n" + std::string(25, ' ') + "CALCULO DE ESCOAMENTO POTENCIAL\r\n\r\n",
            written(title, {}));
  EXPECT_EQ("\r\n\r\n", written(Layout("/"), {}));
  EXPECT_EQ("\r\n", written(Layout(""), {}));
}

// The "1" goes out as plain text and the slash after it ends that line. The two blanks before 20
// come from different places, one from the text and one from the three-column field.
TEST(ReportWriter, PageMarkIsAnOrdinaryCharacterInColumnOne) {
  const Layout header(R"("1", /, 60X, "ITERACAO ", I3)");
  EXPECT_EQ("1\r\n" + std::string(60, ' ') + "ITERACAO  20\r\n", written(header, {20}));
}

TEST(ReportWriter, ArrayLayoutRestartsWithSixValuesPerLine) {
  const Layout array("1X, 6E13.4");
  // Thirteen values at six per line make lines of six, six and one. Without a group the whole
  // layout starts again, including its leading blank, so a full line measures 1 + 6 * 13 = 79
  // columns.
  std::vector<float> values;
  for (int i = 1; i <= 13; ++i) values.push_back(static_cast<float>(i) * 0.5f);
  MemoryChannel channel("GRAFIC");
  ReportWriter writer(channel);
  writer.writeArray(array, values.data(), 13);
  const std::vector<std::string> lines = splitLines(channel.text());
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("    0.5000E+00   0.1000E+01   0.1500E+01   0.2000E+01   0.2500E+01   0.3000E+01",
            lines[0]);
  EXPECT_EQ(79u, lines[1].size());
  EXPECT_EQ("    0.6500E+01", lines[2]);

  // The same values through write(), and a count that fills the last line exactly.
  std::vector<FieldValue> fields(values.begin(), values.end());
  MemoryChannel viaWrite("GRAFIC");
  ReportWriter(viaWrite).write(array, fields);
  EXPECT_EQ(channel.text(), viaWrite.text());
  // The writer keeps its channel, so the text has to be emptied before lines are counted again.
  // Twelve values must give two lines and no third: the layout restarts only while a value is
  // still waiting.
  channel.clear();
  writer.writeArray(array, values.data(), 12);
  EXPECT_EQ(2u, splitLines(channel.text()).size());
}

TEST(ReportWriter, WriteWithoutValuesStopsAtTheFirstDataItem) {
  // Pinned: the blank before the data item is a written item, so the line holds it.
  MemoryChannel channel("GRAFIC");
  ReportWriter writer(channel);
  // C++ has no arrays of length zero, so one element is declared, and the count passed below is
  // what makes the write empty.
  const float none[1] = {0.0f};
  writer.writeArray(Layout("1X, 6E13.4"), none, 0);
  EXPECT_EQ(" \r\n", channel.text());
}

TEST(ReportWriter, TextsAfterTheLastValueAreWrittenUpToTheNextDataItem) {
  // Each value uses its field to the last column: "-0.123" needs all six of F6.3 and "1.250" all
  // five of F5.3. The expected lines therefore have no blanks beyond those in the quoted texts.
  const Layout row(
      R"(22X, "| CMC , CL (GAMMA) | ", F6.3, " | ", F5.3, " |", /, 22X, "|", 8X, "|")");
  const std::string pad(22, ' ');
  EXPECT_EQ(pad + "| CMC , CL (GAMMA) | -0.123 | 1.250 |\r\n" + pad + "|        |\r\n",
            written(row, {-0.123f, 1.25f}));
  // One value short: the write ends at the F5.3 item, after the text before it.
  EXPECT_EQ(pad + "| CMC , CL (GAMMA) | -0.123 | \r\n", written(row, {-0.123f}));
}

TEST(ReportWriter, LeftoverValuesRestartAtTheLastOutermostGroupWithItsCount) {
  // Only the group is repeated, along with what follows it, so "N" appears once. After the first
  // line used 1, 1.0 and 2.0, the second takes 3.0 and 4.0 through both repetitions. The third
  // writes 5.0, then the blank that opens the second repetition, and stops at a field that has no
  // value, which explains the trailing blank and the absent bar.
  const Layout layout(R"("N", I2, 2(1X, F4.1), "|")");
  EXPECT_EQ("N 1  1.0  2.0|\r\n  3.0  4.0|\r\n  5.0 \r\n",
            written(layout, {1, 1.0, 2.0, 3.0, 4.0, 5.0}));
  // Without a group the restart is at the first item.
  EXPECT_EQ("[ 1][ 2]\r\n[ 3][\r\n", written(Layout(R"("[", I2, "]", "[", I2, "]")"), {1, 2, 3}));
}

TEST(ReportWriter, ScaleFactorHoldsThroughTheWriteAndItsRestartsAndResetsAtTheNext) {
  MemoryChannel channel("CAMLIM");
  ReportWriter writer(channel);
  // The restart goes back to the group and doesn't pass 1P again, yet the third value still comes
  // out as 1.000E+00, so the factor has to outlive the restart. The next write starts at scale
  // zero and gives 0.250E+03. The last one changes the factor halfway, and 250 appears in both
  // forms on one line.
  writer.write(Layout("1P, 2(E10.3)"), {250.0, 0.05, 1.0});
  writer.write(Layout("E10.3"), {250.0});
  writer.write(Layout("1P, E10.3, 0P, E10.3, F6.2"), {250.0, 250.0, 2.5});
  EXPECT_EQ(" 2.500E+02 5.000E-02\r\n 1.000E+00\r\n 0.250E+03\r\n 2.500E+02 0.250E+03  2.50\r\n",
            channel.text());
}

TEST(ReportWriter, BoundaryLayerRowMatchesItsHeaderWidth) {
  // The ruled line adds up to 12 + 1 + 6 + 9 + 5 * 11 + 2 * 8 + 2 * 11 = 121 columns, each cell
  // counted with the bar that closes it.
  const Layout header(
      R"L(12X, "|", 5("-"), "|", 8("-"), "|", 5(10("-"), "|"), 2(7("-"), "|"), 2(10("-"), "|"))L");
  const Layout laminarRow(R"L(12X, "| ", I3, " | ", F6.2, " |", 4(1X, 1P, E8.2, " |"), 10X, )L"
                          R"L("| ", 0P, F5.3, " |", 7X, "|", 2(1X, 1P, E8.2, " |"))L");
  MemoryChannel channel("CAMLIM");
  ReportWriter writer(channel);
  writer.write(header);
  // Nine values for nine data fields: the gaps 10X and 7X stand for the two columns this row
  // leaves empty and take no value. Switching to 0P before F5.3 ends the factor set for the four
  // exponent fields, and the final pair sets it again.
  writer.write(laminarRow, {12, 3.45f, 1.234f, 0.00456f, 0.0789f, 0.0321f, 2.591f, 123.4f, 456.7f});
  const std::vector<std::string> lines = splitLines(channel.text());
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(121u, lines[0].size());
  EXPECT_EQ(std::string(12, ' ') +
                "|  12 |   3.45 | 1.23E+00 | 4.56E-03 | 7.89E-02 | 3.21E-02 |          | 2.591 "
                "|       | 1.23E+02 | 4.57E+02 |",
            lines[1]);
}

TEST(ReportWriter, TitleBlockLinesShareOneWidth) {
  // The ruled frame only closes if every line ends in the same column.
  MemoryChannel channel("GERAL");
  ReportWriter writer(channel);
  // These five indexes refer to the first entries of kLayoutsInUse, so that part of the table
  // can't be reordered without changing this test. They write 18, 1, 1, 1 and 2 lines, which makes
  // the 23 expected below.
  writer.write(Layout(kLayoutsInUse[0]));
  writer.write(Layout(kLayoutsInUse[1]), {"NACA 0012"});
  writer.write(Layout(kLayoutsInUse[2]), {1.0e6f});
  writer.write(Layout(kLayoutsInUse[3]), {4.0f});
  writer.write(Layout(kLayoutsInUse[4]));
  const std::vector<std::string> lines = splitLines(channel.text());
  ASSERT_EQ(23u, lines.size());
  EXPECT_EQ("1", lines[0]);
  EXPECT_EQ("", lines[1]);
  // Starts at 2 because the page mark and the empty line after it lie outside the frame. A framed
  // line has 5 blanks, a bar, 69 columns of content and a closing bar, 76 in total.
  for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(76u, lines[i].size()) << lines[i];
  EXPECT_EQ("     |      NUMERO DE REYNOLDS ...................... =   1.000E+06        |",
            lines[19]);
  EXPECT_EQ("     |                     PERFIL            NACA 0012                     |",
            lines[18]);
}

TEST(ReportWriter, AccentedLiteralsAreWrittenAsSingleBytes) {
  // The layout is UTF-8 source text, while the output has one byte per accented letter. The
  // negative number fills all 12 columns of its field and so stands directly after "Y=", whereas
  // the positive one leaves a blank.
  const Layout newton(
      R"(" CONVERGÊNCIA NÃO OBSERVADA NO MÉTODO DE NEWTON,", /, )"
      R"(" NUMERO DE ITERAÇÕES SUPERIOR A0 MÁXIMO", I4, /, /, 5X, " YO=", E12.5, " Y=", E12.5)");
  EXPECT_EQ(
      " CONVERG\xCANCIA N\xC3O OBSERVADA NO M\xC9TODO DE NEWTON,\r\n"
      " NUMERO DE ITERA\xC7\xD5"
      "ES SUPERIOR A0 M\xC1XIMO 502\r\n"
      "\r\n"
      "      YO= 0.12346E+01 Y=-0.98765E-02\r\n",
      written(newton, {502, 1.2345678f, -0.0098765f}));
}

TEST(ReportWriter, SpanFileLineIsSevenFieldsOfFifteen) {
  // The third value has a digit in the tenth decimal that nine decimals must drop. Every number
  // takes 15 columns with no separator between them, so the blanks seen in the line are padding
  // inside the fields.
  const std::string text =
      written(Layout("7F15.9"), {0.0, 90.0, 0.2098330001, 0.41966, 5.0, 4.196651, 0.803349});
  EXPECT_EQ(
      "    0.000000000   90.000000000    0.209833000    0.419660000    5.000000000"
      "    4.196651000    0.803349000\r\n",
      text);
}

TEST(ReportWriter, RealsAreRenderedFromTheirExactStoredValue) {
  // 0.1f is 0.100000001490116...; the double 0.1 is 0.1000000000000000055...
  EXPECT_EQ("    0.100000001\r\n", written(Layout("F15.9"), {0.1f}));
  EXPECT_EQ("    0.100000000\r\n", written(Layout("F15.9"), {0.1}));
}

TEST(ReportWriter, ValueOfWrongKindOrWithoutDataItemIsAProgrammingError) {
  // No conversion takes place between kinds: an integer isn't accepted by a real field, nor a real
  // by an integer field, even where the value itself would fit.
  EXPECT_THROW(written(Layout("I3"), {1.5}), std::logic_error);
  EXPECT_THROW(written(Layout("F5.2"), {1}), std::logic_error);
  EXPECT_THROW(written(Layout("A10"), {2.0f}), std::logic_error);
  EXPECT_THROW(written(Layout("I3"), {"INTRADORSO"}), std::logic_error);
  EXPECT_THROW(written(Layout(R"(/, 24X, "O CALCULO NAO PODE PROSSEGUIR !!!")"), {1}),
               std::logic_error);
  // The first value is used by I3, but a restart goes to the group, which holds only text. The
  // second value could never be placed, and repeating the group would go on forever, so the write
  // has to stop with an error. A layout without any data item has the same problem from the start.
  EXPECT_THROW(written(Layout(R"(I3, 2("-"))"), {1, 2}), std::logic_error);
  MemoryChannel channel("GRAFIC");
  const float values[1] = {1.0f};
  EXPECT_THROW(ReportWriter(channel).writeArray(Layout("I5"), values, 1), std::logic_error);
}

// A channel that fails on the first bytes it is given, standing in for an output that can't be
// written. It shows that the writer lets the channel's own exception through unchanged.
class RefusingChannel : public common::OutputChannel {
 public:
  void put(std::string_view) override { throw common::RunError("cannot write to POTEN"); }
  // Returns a reference, so the string has to be a member that lives as long as the channel; a
  // local one would be gone by the time the caller reads it.
  const std::string& name() const override { return name_; }

 private:
  std::string name_ = "POTEN";
};

TEST(ReportWriter, ChannelRefusalEndsTheWriteWithItsError) {
  RefusingChannel channel;
  ReportWriter writer(channel);
  // The formatted path and the free path are both tried, since each could catch or replace the
  // error by itself.
  EXPECT_THROW(writer.write(Layout("1X, I5"), {80}), common::RunError);
  EXPECT_THROW(writer.writeFree({"e     = ", 0.9}), common::RunError);
}

TEST(ReportWriter, FreeLinesStartWithABlankAndPutFieldsRightAfterTheText) {
  MemoryChannel channel("console");
  ReportWriter writer(channel);
  writer.writeFree({"Geometrical parameters of the wing"});
  writer.writeFree({"S     = ", 6.0});
  // The text brings a blank of its own, which adds to the one that opens every line and gives the
  // two seen in the expected output. The number follows in a field of 12 columns.
  writer.writeFree({" y coordinate of section", 2});
  writer.writeFree({"TITLE=\"GRID \""});
  // No separator is added between the parts. The wide gap before "and" consists of the five
  // trailing blanks of the fixed-point field plus the blank in the text itself.
  writer.writeFree({"e     = ", 0.948832, " and ", 0.0});
  // Even a line without any parts keeps its opening blank.
  writer.writeFree({});
  EXPECT_EQ(
      " Geometrical parameters of the wing\r\n"
      " S     =    6.00000000000000     \r\n"
      "  y coordinate of section           2\r\n"
      " TITLE=\"GRID \"\r\n"
      " e     =   0.948832000000000      and   0.000000000000000E+000\r\n"
      " \r\n",
      channel.text());
}

// ---------------------------------------------------------------------------------
// Differential check against gfortran's formatted output for the fixed layouts.
//
// The layouts below are written both by a generated Fortran program and by
// ReportWriter; the lines must agree field by field. One difference is expected and
// checked for: where a negative value rounds to zero (or is -0.0), gfortran writes a
// minus sign (or asterisks when the sign leaves no room) and this writer does not, so
// there our field must equal that of +0.0.

// Real layouts: every I/F/E/1PE form used by the reports, plus narrow and wide fields
// that push the "0." and asterisk rules.
const char* const kRealLayout =
    R"L("|", F6.2, "|", F5.3, "|", F4.3, "|", F6.4, "|", F7.3, "|", F15.9, "|", F5.0, "|", )L"
    R"L(F2.0, "|", F12.1, "|", F3.1, "|", E13.4, "|", E8.2, "|", E9.3, "|", E12.5, "|", )L"
    R"L(E13.6, "|", E7.1, "|", E24.16, "|", 1P, E8.2, "|", E9.3, "|", E13.4, "|", E24.15, )L"
    R"L("|", E10.1, "|")L";
// Six fields for the same number. Only the last has room for every 64-bit value, so the narrow
// ones also compare the rule for asterisks. The test passes the count 6 separately, so a field
// added here has to be counted there too.
const char* const kIntegerLayout =
    R"L("|", I1, "|", I3, "|", I4, "|", I5, "|", I12, "|", I20, "|")L";
// Four fields for the same text, from 1 to 20 columns, so that one sample is cut in some and
// padded in others. Their number is repeated in the test that uses the layout.
const char* const kTextLayout = R"L("|", A1, "|", A5, "|", A10, "|", A20, "|")L";

// One numeric field taken apart, with scale as the factor in force at that place: 0 before the 1P
// in the layout and 1 after it.
struct FieldForm {
  char kind;  // 'F' or 'E'
  int width;
  int decimals;
  int scale;
};

// The fields of kRealLayout in order, to render +0.0 for the negative-zero check.
std::vector<FieldForm> realFieldForms() {
  // Has to follow kRealLayout entry by entry. The size of this list sets how many copies of a
  // value are written, and the position of a differing field selects the form used to render zero.
  // A missing or swapped entry would compare against the wrong width.
  return {{'F', 6, 2, 0},   {'F', 5, 3, 0},   {'F', 4, 3, 0}, {'F', 6, 4, 0},  {'F', 7, 3, 0},
          {'F', 15, 9, 0},  {'F', 5, 0, 0},   {'F', 2, 0, 0}, {'F', 12, 1, 0}, {'F', 3, 1, 0},
          {'E', 13, 4, 0},  {'E', 8, 2, 0},   {'E', 9, 3, 0}, {'E', 12, 5, 0}, {'E', 13, 6, 0},
          {'E', 7, 1, 0},   {'E', 24, 16, 0}, {'E', 8, 2, 1}, {'E', 9, 3, 1},  {'E', 13, 4, 1},
          {'E', 24, 15, 1}, {'E', 10, 1, 1}};
}

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  // For "|ab|cd|" this gives "ab" and "cd". Blanks inside the fields are kept because they are
  // part of the comparison, and text after the last bar isn't returned.
  std::size_t start = 1;  // past the first "|"
  while (start < line.size()) {
    const std::size_t end = line.find('|', start);
    if (end == std::string::npos) break;
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

std::vector<double> sampleReals() {
  // Chosen by hand where the rules change: 0.9995 and its relatives carry into a new digit, 0.125
  // and 2.5 are exact ties, the powers around 1e-99 and 1e99 alter the number of exponent digits,
  // and -0.04 or -0.0001 round to zero in some fields but not in others. The infinities and NaN
  // close the list.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                0.05,
                                0.95,
                                0.995,
                                0.9995,
                                0.99995,
                                0.999995,
                                9.5,
                                99.5,
                                999.5,
                                9999.5,
                                0.125,
                                0.375,
                                2.5,
                                3.5,
                                -2.5,
                                0.0625,
                                1.0,
                                10.0,
                                100.0,
                                12.5,
                                250.0,
                                1e5,
                                1e6,
                                9.99995,
                                99.9995,
                                0.049999,
                                1e99,
                                9.9999e99,
                                9.99999e99,
                                1e100,
                                -1e100,
                                1e-99,
                                1e-100,
                                0.99999e-99,
                                1e-101,
                                1e300,
                                -1e-300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::lowest(),
                                0.1,
                                0.2,
                                0.3,
                                1.0 / 3.0,
                                2.675,
                                -0.0001,
                                -0.04,
                                -0.4,
                                -0.00004,
                                kInf,
                                -kInf,
                                kNaN};
  // A constant seed repeats the same samples from run to run with one standard library, so a
  // reported failure can be reproduced.
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> decade(-14, 16);
  std::uniform_int_distribution<int> coin(0, 1);
  for (int i = 0; i < 1500; ++i) {  // decimal-looking values over many decades
    const double x = mantissa(random) * std::pow(10.0, decade(random));
    values.push_back(coin(random) ? -x : x);
  }
  for (int i = 0; i < 600; ++i) {  // any finite bit pattern: extreme exponents
    // Random bits spread the exponent evenly over the whole range of a double, which a
    // distribution over values wouldn't do. An exponent with all bits set means infinity or NaN;
    // those are dropped, so this loop may add fewer than 600 values.
    const std::uint64_t bits = random();
    double x = 0.0;
    // Copying the bytes is the defined way to read the bits as a double; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
  }
  std::uniform_int_distribution<int> small(-200000, 200000);
  // Dividing by a power of two is exact and can land on a true tie: 1 / 8 is 0.125, halfway
  // between 0.12 and 0.13. Dividing by 1000 or 10000 mostly gives numbers that only look like
  // ties, since the stored double lies slightly to one side. The index i % 6 uses each divider 150
  // times.
  const double dividers[] = {8.0, 16.0, 64.0, 1000.0, 10000.0, 2048.0};
  for (int i = 0; i < 900; ++i) {  // short binary and decimal fractions: rounding ties
    values.push_back(small(random) / dividers[i % 6]);
  }
  std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
  for (int i = 0; i < 500; ++i) {  // 32-bit reals as the airfoil stores them
    // The product is formed in float and widened afterwards, so the double carries the rounding
    // error of 32 bits. The integer division by 3 limits the power of ten to between -4 and 5.
    values.push_back(static_cast<double>(unit(random) *
                                         std::pow(10.0f, static_cast<float>(decade(random) / 3))));
  }
  return values;
}

std::vector<std::int64_t> sampleIntegers() {
  // Values on both sides of a change in digit count, with either sign. The list stops one above
  // the smallest 64-bit integer because Fortran's integer model is symmetric, and a number without
  // a positive counterpart lies outside it.
  std::vector<std::int64_t> values = {0,
                                      1,
                                      -1,
                                      9,
                                      -9,
                                      10,
                                      99,
                                      -99,
                                      100,
                                      999,
                                      -999,
                                      1000,
                                      9999,
                                      -9999,
                                      10000,
                                      99999,
                                      100000,
                                      99999999999LL,
                                      -9999999999LL,
                                      std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min() + 1};
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> digits(1, 18);
  for (int i = 0; i < 400; ++i) {
    // Below 10^18, which fits a signed 64-bit integer, so both the cast and the later change of
    // sign stay in range.
    std::int64_t x = static_cast<std::int64_t>(random() % 1000000000000000000ULL);
    // Spreads the samples over all lengths. If 5 is drawn, 13 divisions leave at most five digits.
    // Without this step about nine in ten numbers would have 18 digits and the narrow fields would
    // show little but asterisks.
    for (int d = digits(random); d < 18; ++d) x /= 10;
    values.push_back(random() % 2 ? -x : x);
  }
  return values;
}

std::vector<std::string> sampleTexts() {
  // Lengths at the limits of the fields: empty, one character, ten, exactly twenty, and 22 to be
  // cut by the widest field.
  std::vector<std::string> values = {"",
                                     "A",
                                     "INTRADORSO",
                                     "EXTRADORSO",
                                     "NACA 0012",
                                     "A NAME OF TWENTY CHR",
                                     "A NAME OF TWENTY-ONE C"};
  std::mt19937 random(3);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -.";
  for (int i = 0; i < 100; ++i) {
    // Lengths run from 0 to 25, so some exceed the widest field while all fit the 64 characters of
    // the Fortran variable.
    std::string text(random() % 26, ' ');
    for (char& c : text) c = letters[random() % letters.size()];
    while (!text.empty() && text.back() == ' ') text.pop_back();  // Fortran trims them
    values.push_back(text);
  }
  return values;
}

// Seventeen significant digits identify every finite double, so the Fortran program reads back the
// same bits and any difference comes from formatting alone. Negative zero is printed as "-0" and
// keeps its sign. The longest result has 24 characters, well within the buffer.
std::string fortranReal(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

// Gives each test a temporary folder and a way to run one layout through a real Fortran compiler.
// The folder is created before the test and removed after it, whether the test passes or not.
class GfortranFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("gfortran --version > /dev/null 2>&1") != 0) {
      // Leaves SetUp at once, so the folder is not created and the test body doesn't run. TearDown
      // is still called, which is why it checks for an empty path.
      GTEST_SKIP() << "gfortran not found";
    }
    std::random_device seed;
    // Two random numbers in the name keep test processes that run at the same time out of each
    // other's files.
    folder_ = std::filesystem::temp_directory_path() /
              ("report_writer_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // Writes the inputs, compiles and runs a program that prints each input line with
  // the layout; returns its output lines.
  std::vector<std::string> runFortran(const std::string& declaration, const std::string& read,
                                      const std::string& arguments, const char* layout,
                                      int fieldCount, const std::vector<std::string>& inputs) {
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the compiled program opens it. The source file below is written in
    // the same way.
    std::ofstream(folder_ / "in.txt") << [&] {
      std::string all;
      for (const std::string& s : inputs) all += s + "\n";
      return all;
    }();
    std::string items;
    // Repeats the same expression once per field: for three fields and "x" the list becomes "x, x,
    // x". One input line thus passes through every form in the layout.
    for (int i = 0; i < fieldCount; ++i) items += (i ? ", " : "") + arguments;
    // The layout goes unchanged between the apostrophes of a Fortran format, so both sides work
    // from one string. It must not contain an apostrophe itself. The loop ends on any read error
    // as well as at the end of the file, so an input that Fortran can't read shows up as too few
    // output lines.
    std::ofstream(folder_ / "check.f90")
        << "program check\n  implicit none\n  " << declaration
        << "\n  integer :: ios\n  open(10, file='in.txt', status='old')\n"
        << "  open(11, file='out.txt', status='replace')\n  do\n    " << read
        << "\n    if (ios /= 0) exit\n    write(11, '(" << layout << ")') " << items
        << "\n  end do\n  close(11)\nend program check\n";
    // Fortran source lines are limited to 132 characters by default, and the write statement with
    // its embedded layout is longer, hence the compiler option. The chained commands keep the
    // program from running after a failed build.
    const std::string command = "cd '" + folder_.string() +
                                "' && gfortran -ffree-line-length-none -o check check.f90 "
                                "> build.log 2>&1 && ./check > run.log 2>&1";
    // A fatal assertion can't be used in a function that returns a value. If the command fails,
    // the output may be absent or short, and the size check in the caller then stops the test.
    EXPECT_EQ(0, std::system(command.c_str())) << "see " << folder_;
    std::vector<std::string> lines;
    std::ifstream output(folder_ / "out.txt");
    for (std::string line; std::getline(output, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path folder_;
};

TEST_F(GfortranFormats, RealFieldsAgreeExceptForTheSignOfZero) {
  const std::vector<double> values = sampleReals();
  std::vector<std::string> inputs;
  for (const double x : values) inputs.push_back(fortranReal(x));
  const std::vector<FieldForm> forms = realFieldForms();
  const std::vector<std::string> reference =
      runFortran("real(8) :: x", "read(10, *, iostat=ios) x", "x", kRealLayout,
                 static_cast<int>(forms.size()), inputs);
  // Has to be fatal: the loop pairs values and reference lines by index and would otherwise read
  // past the end or compare unrelated numbers.
  ASSERT_EQ(values.size(), reference.size());

  const Layout layout(kRealLayout);
  int negativeZeros = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double x = values[i];
    // One copy per field, matching the repeated argument in the Fortran program.
    const std::vector<FieldValue> fields(forms.size(), FieldValue(x));
    MemoryChannel channel("check");
    ReportWriter(channel).write(layout, fields);
    const std::vector<std::string> ours = splitFields(splitLines(channel.text()).at(0));
    const std::vector<std::string> theirs = splitFields(reference[i]);
    // Both field counts are confirmed before the loop indexes the two lists and the forms with the
    // same number.
    ASSERT_EQ(forms.size(), ours.size());
    ASSERT_EQ(forms.size(), theirs.size()) << reference[i];
    for (std::size_t f = 0; f < forms.size(); ++f) {
      if (ours[f] == theirs[f]) continue;
      const FieldForm& form = forms[f];
      // What this writer would produce for +0.0 in the same field, built from the form so that
      // width and dropped zero are right.
      const std::string positiveZero =
          form.kind == 'F' ? common::renderFixed(0.0, form.width, form.decimals)
                           : common::renderExponent(0.0, form.width, form.decimals, form.scale);
      // gfortran writes "-0.000", or asterisks when the minus leaves no room.
      const bool theirsSigned = theirs[f].find('-') != std::string::npos ||
                                theirs[f] == std::string(theirs[f].size(), '*');
      // All three conditions have to hold. For -0.0001 in F6.2 ours is "  0.00" and the other "
      // -0.00"; in F4.3 ours is ".000", while ".000" with a minus needs five columns and the other
      // side shows asterisks. A nonzero result, or a positive value, gets no such allowance and is
      // reported.
      const bool signOfZero = std::signbit(x) && ours[f] == positiveZero && theirsSigned;
      if (signOfZero) {
        ++negativeZeros;
      } else {
        ADD_FAILURE() << fortranReal(x) << " field " << f + 1 << ": ours \"" << ours[f]
                      << "\" gfortran \"" << theirs[f] << "\"";
      }
    }
  }
  // The samples contain negative values that round to zero, so a count of zero would mean that the
  // exception above is no longer being tested.
  EXPECT_GT(negativeZeros, 0) << "the sign-of-zero difference was never exercised";
}

TEST_F(GfortranFormats, IntegerFieldsAgree) {
  const std::vector<std::int64_t> values = sampleIntegers();
  std::vector<std::string> inputs;
  for (const std::int64_t x : values) inputs.push_back(std::to_string(x));
  // The 6 is the number of fields in kIntegerLayout, and the same number of copies is passed to
  // the writer below.
  const std::vector<std::string> reference =
      runFortran("integer(8) :: x", "read(10, *, iostat=ios) x", "x", kIntegerLayout, 6, inputs);
  ASSERT_EQ(values.size(), reference.size());
  const Layout layout(kIntegerLayout);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::vector<FieldValue> fields(6, FieldValue(values[i]));
    MemoryChannel channel("check");
    ReportWriter(channel).write(layout, fields);
    // Integers have no accepted difference, so the whole line is compared at once. Reading the
    // reference removed its line feed, and the line end this writer uses is added back.
    EXPECT_EQ(reference[i] + "\r\n", channel.text()) << values[i];
  }
}

TEST_F(GfortranFormats, TextFieldsAgree) {
  const std::vector<std::string> values = sampleTexts();
  // Reading with the format (A) takes the entire line, including inner blanks that a list-directed
  // read would treat as separators. The variable is filled up with blanks to 64 characters, so
  // only the part up to len_trim is written; otherwise every text would count as too long and none
  // would be pushed to the right.
  const std::vector<std::string> reference =
      runFortran("character(len=64) :: s\n  integer :: n", "read(10, '(A)', iostat=ios) s",
                 "s(1:len_trim(s))", kTextLayout, 4, values);
  ASSERT_EQ(values.size(), reference.size());
  const Layout layout(kTextLayout);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The same text goes to all four fields. A ten-letter name is cut in the first two, fits the
    // third exactly and gets ten blanks in front in the last.
    const std::vector<FieldValue> fields(4, FieldValue(std::string_view(values[i])));
    MemoryChannel channel("check");
    ReportWriter(channel).write(layout, fields);
    EXPECT_EQ(reference[i] + "\r\n", channel.text()) << values[i];
  }
}

}  // namespace
