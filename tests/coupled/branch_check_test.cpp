// The sweep's check for branches off the trend of a run.

#include "coupled/branch_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "coupled/sweep.h"
#include "tests/coupled/profiles.h"

using coupled::PointResult;

// A point off the trend of its run is named in its check, and the points before it are
// not: E387 at Re 3e5 goes past its stall at 14 deg (CL 1.372) onto a branch with CL
// 1.676 at 15 deg that every start reaches again (from 16 deg and cold); 16 deg goes on
// along that branch. The attached points before are on the trend.
TEST(CoupledBranchCheck, ABranchThatJumpsAwayFromItsRunIsFlagged) {
  const coupled::CoupledOptions published = coupled_test::publishedClosures();
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("e387.dat");
  std::vector<coupled::BranchCheck> checks;
  const std::vector<double> alphas{10.0, 11.0, 14.0, 15.0, 16.0};
  const std::vector<PointResult> r = coupled::runSweep(g, published, {3.0e5}, alphas, 1, &checks);
  ASSERT_EQ(checks.size(), alphas.size());
  for (std::size_t i = 0; i < alphas.size(); ++i) {
    SCOPED_TRACE(alphas[i]);
    ASSERT_EQ(r[i].status, coupled::PointStatus::kConverged);
    EXPECT_EQ(checks[i].offTrend, alphas[i] >= 15.0);
    EXPECT_FALSE(checks[i].otherFound);
  }
  EXPECT_GT(r[3].CL - r[2].CL, 0.25);
  EXPECT_NEAR(checks[3].expectedCL, 1.383, 0.005);
}
