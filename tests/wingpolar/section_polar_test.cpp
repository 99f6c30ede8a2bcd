#include "wingpolar/section_polar.h"

#include <gtest/gtest.h>

#include <string>

#include "common/run_error.h"
#include "support/files.h"

namespace {

using wingpolar::PolarPlace;
using wingpolar::readSectionPolar;
using wingpolar::SectionPolar;

std::string dataFile(const std::string& name) {
  return test_support::readFile(std::string(AERO_SOURCE_DIR) + "/tests/wingpolar/data/" + name);
}

TEST(SectionPolarFile, XfoilNineColumnsAreReadByTheirNames) {
  // Written by XFOIL 6.99 (NACA 0012, Re 1e6, -4..8 by 2; the point at 2 deg did not
  // converge and is missing from the file).
  const SectionPolar p = readSectionPolar(dataFile("n0012_re1e6_xfoil.pol"));
  ASSERT_EQ(p.alpha.size(), 6u);
  EXPECT_EQ(p.RE, 1.0e6);
  EXPECT_EQ(p.alpha[3], 4.0);
  EXPECT_EQ(p.cl[3], 0.4278);
  EXPECT_EQ(p.cd[3], 0.00728);  // CD, not CDp, the next column
  EXPECT_EQ(p.cm[3], 0.0060);
  EXPECT_EQ(p.gapAfter[2], 0);  // the file lists converged points only
}

TEST(SectionPolarFile, OurSevenColumnTableIsReadPastItsNoteLines) {
  const SectionPolar p = readSectionPolar(dataFile("naca2412_re1e6_coupled.txt"));
  ASSERT_EQ(p.alpha.size(), 4u);
  EXPECT_EQ(p.alpha.front(), -10.0);
  EXPECT_EQ(p.cl.front(), -0.9023);
  EXPECT_EQ(p.cd.front(), 0.01516);
  EXPECT_EQ(p.cm.front(), -0.0469);
}

TEST(SectionPolarFile, CoupledCsvTakesConvergedRowsAndMarksTheOthersAsGaps) {
  const std::string csv =
      "RE,ALFA,method,status,iterations,residual,CL,CD,CDp,CDf,CM,xtr_upper,xtr_lower,ncrit,"
      "xtrf_upper,xtrf_lower,panels,mach,profile,version\n"
      "1e+06,4,coupled,converged,5,1e-7,0.5,0.01,0.004,0.006,-0.05,0.3,1,9,,,160,0,\"a, b\",0.1.0\n"
      "1e+06,0,coupled,converged,5,1e-7,0.1,0.008,0.003,0.005,-0.04,0.5,0.9,9,,,160,0,x,0.1.0\n"
      "1e+06,2,coupled,not-converged,50,1e-2,,,,,,,,9,,,160,0,x,0.1.0\n"
      "1e+06,6,coupled,converged,5,1e-7,0.7,0.012,0.005,0.007,-0.06,0.2,1,9,,,160,0,x,0.1.0\n";
  const SectionPolar p = readSectionPolar(csv);
  ASSERT_EQ(p.alpha, (std::vector<double>{0.0, 4.0, 6.0}));
  EXPECT_EQ(p.gapAfter, (std::vector<char>{1, 0}));
  EXPECT_EQ(p.cd[2], 0.012);
  EXPECT_EQ(wingpolar::evaluate(p, 2.0).where, PolarPlace::kGap);
  EXPECT_EQ(wingpolar::evaluate(p, 5.0).where, PolarPlace::kInside);
  EXPECT_DOUBLE_EQ(wingpolar::evaluate(p, 5.0).cl, 0.6);
  EXPECT_EQ(wingpolar::evaluate(p, 6.5).where, PolarPlace::kAbove);
}

TEST(SectionPolarFile, ClassicCsvTakesCirculationLiftSquireYoungDragAndQuarterChordMoment) {
  const std::string csv =
      "RE,ALFA,status,ITER,CLGAMMA,CLP,CDP,CMC,CM_QC,CDF,CLF,CDSY,CDSY_CDF\n"
      "1e+06,0,completed,21,0.216,0.212,0.0006,-0.0058,-0.047,0.0067,0,0.0080,0.0012\n"
      "1e+06,2,separated,9,0.3,0.3,0.0006,-0.0058,-0.045,0.0067,0,0.0081,0.0012\n"
      "1e+06,4,completed,21,0.625,0.623,0.0012,-0.114,-0.041,0.0060,0,0.0082,0.0023\n";
  const SectionPolar p = readSectionPolar(csv);
  ASSERT_EQ(p.alpha, (std::vector<double>{0.0, 4.0}));
  EXPECT_EQ(p.cl[1], 0.625);
  EXPECT_EQ(p.cd[1], 0.0082);
  EXPECT_EQ(p.cm[1], -0.041);
  EXPECT_EQ(p.gapAfter[0], 1);  // the separated point has no values for a section polar
}

struct BadPolar {
  const char* expected;  // part of the message
  const char* text;
};

class RefusedPolarFile : public ::testing::TestWithParam<BadPolar> {};

TEST_P(RefusedPolarFile, NamesTheLineAndWhatIsWrong) {
  try {
    readSectionPolar(GetParam().text);
    FAIL() << "accepted";
  } catch (const common::RunError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    EXPECT_EQ(e.exitStatus(), 1);
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPolarFile,
    ::testing::Values(
        BadPolar{"line 1: the file is empty", "  \n\n"},
        BadPolar{"no column header", "some text\nmore text\n"},
        BadPolar{"line 1: no column CM", "  alpha CL CD\n ---- --- ---\n 1 0.1 0.01\n"},
        BadPolar{"line 3: column CD: 'x' is not a number",
                 "alpha CL CD CM\n----- -- -- --\n 1 0.1 x 0\n 2 0.2 0.01 0\n"},
        BadPolar{"line 3: 3 fields where the header names 4",
                 "alpha CL CD CM\n----- -- -- --\n 1 0.1 0.01\n"},
        BadPolar{"fewer than two angles", "alpha CL CD CM\n----- -- -- --\n 1 0.1 0.01 0\n"},
        BadPolar{"line 4: the angle 1.000 is listed twice",
                 "alpha CL CD CM\n----- -- -- --\n 1 0.1 0.01 0\n 1 0.2 0.01 0\n"},
        BadPolar{"2 Reynolds numbers",
                 "RE,ALFA,status,CL,CD,CM\n1e6,0,converged,0.1,0.01,0\n1e6,2,converged,0.3,"
                 "0.01,0\n2e6,0,converged,0.1,0.01,0\n2e6,2,converged,0.3,0.01,0\n"},
        BadPolar{"line 2: column CL: 'nan' is not",
                 "RE,ALFA,status,CL,CD,CM\n1e6,0,converged,nan,0.01,0\n"},
        BadPolar{"line 3: column CL: 1e300 is beyond 1000",
                 "alpha CL CD CM\n----- -- -- --\n 1 1e300 0.01 0\n 2 0.2 0.01 0\n"},
        BadPolar{"line 2: a quoted field is not closed",
                 "RE,ALFA,status,CL,CD,CM\n1e6,0,\"converged,0.1,0.01,0\n"}));

}  // namespace
