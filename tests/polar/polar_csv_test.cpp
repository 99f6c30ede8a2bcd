// polar.csv from points made by hand: every point has its row and status, and stored
// floats their exact numbers.

#include "polar/polar_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/version.h"
#include "polar_points_fixture.h"
#include "support/files.h"

namespace {

using test_support::lines;

TEST(PolarCsv, EveryPointIsInTheCsvWithItsStatus) {
  const std::vector<std::string> csv =
      lines(polar::polarCsv(test_support::request(), test_support::endedEarlyPoints()));
  ASSERT_EQ(csv.size(), 5u);
  EXPECT_EQ(csv[0].substr(0, 40), "RE,ALFA,status,ITER,CLGAMMA,CLP,CDP,CMC,");
  // Stored floats written in their shortest exact form.
  EXPECT_EQ(csv[1].substr(0, 46), "3e+06,-4,completed,21,-0.4424,-0.4424,0,0.112,");
  EXPECT_EQ(csv[1].substr(csv[1].size() - 5), ",0,0,") << "no laminar separation, no warning";
  EXPECT_EQ(csv[2].substr(0, 20), "3e+06,1,separated,6,");
  const std::string noValues(16, ',');  // CLGAMMA .. XSEP_LOWER
  // Settings, profile and version, then the laminar separation points and the warnings.
  const std::string settings = "1,,,NACA 0012," + common::projectVersion() + ",,,";
  EXPECT_EQ(csv[3], "3e+06,2,cannot-proceed,6," + noValues + settings);
  EXPECT_EQ(csv[4], "3e+06,3,run-failed,," + noValues + settings);
}

}  // namespace
