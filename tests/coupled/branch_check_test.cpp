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

// A step beyond 0.2 in CL per degree that the slopes around it account for is not solved
// again but is named: the E387 at Re 4.6e5 down to its lower surface's stall at the UIUC
// tunnel's angles (ours -0.096, -0.323, -0.594 at -4.16, -5.2, -6.23 deg, the tunnel's
// -0.040, -0.150, -0.292). The step to -4.16 deg is within 0.2 per degree. (No point is
// off the trend, so no solution is run: the results are given.)
TEST(CoupledBranchCheck, AStepTheSlopesAccountForIsNamedNotSolvedAgain) {
  const coupled::AirfoilGeometry g = coupled_test::importedGeometry("e387.dat");
  const std::vector<double> alphas{-6.23, -5.2, -4.16, -3.13};
  const double lifts[] = {-0.594, -0.323, -0.096, 0.032};
  std::vector<PointResult> results(alphas.size());
  for (std::size_t i = 0; i < alphas.size(); ++i) {
    results[i].alpha = alphas[i];
    results[i].status = coupled::PointStatus::kConverged;
    results[i].CL = lifts[i];
    results[i].CM = -0.07;
  }
  coupled::Lane down;
  down.alphas = {3, 2, 1, 0};
  down.ascending = false;
  std::vector<coupled::BranchCheck> checks(alphas.size());
  coupled::checkLane(g, {}, 4.6e5, alphas, down, results.data(), checks.data());
  for (const coupled::BranchCheck& c : checks) {
    EXPECT_FALSE(c.offTrend);
    EXPECT_FALSE(c.otherFound);
  }
  EXPECT_NEAR(checks[1].steepStep, -0.227, 1e-12);
  EXPECT_EQ(checks[1].steepFrom, -4.16);
  EXPECT_NEAR(checks[0].steepStep, -0.271, 1e-12);
  EXPECT_EQ(checks[0].steepFrom, -5.2);
  EXPECT_EQ(checks[2].steepStep, 0.0);
  EXPECT_EQ(checks[3].steepStep, 0.0);
  EXPECT_EQ(results[0].CL, -0.594);  // kept as it was
}
