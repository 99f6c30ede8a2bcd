// The peer's polar layout from points made by hand, with the points that ended early in
// its notes.

#include "polar/polar_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "polar_points_fixture.h"
#include "support/files.h"

namespace {

using test_support::lines;
using test_support::peerRow;
using test_support::point;
using test_support::request;

std::vector<std::string> peerLines() {
  std::ifstream file(std::string(AERO_SOURCE_DIR) + "/docs/validation/xfoil-naca0012-re3e6.txt");
  std::ostringstream text;
  text << file.rdbuf();
  return lines(text.str());
}

TEST(PolarTable, TableHasThePeersLayout) {
  polar::PolarPoint laminar = peerRow();
  laminar.summary.ALFA = 1.0f;
  laminar.summary.XTRANSEXT = 0.0f;  // laminar to the trailing edge
  const std::vector<polar::PolarPoint> points = {peerRow(), laminar,
                                                 point(polar::PointStatus::kSeparated, 2.0f),
                                                 point(polar::PointStatus::kCannotProceed, 3.0f)};
  const std::vector<std::string> table = lines(polar::xfoilPolarText(request(), 3e6, points));
  const std::vector<std::string> peer = peerLines();
  ASSERT_EQ(table.size(), 12u + 3u);  // the point that cannot proceed has no row
  for (std::size_t k : {3u, 5u, 7u}) EXPECT_EQ(table[k], peer[k]) << "header line " << k + 1;
  EXPECT_EQ(table[8], peer[8].substr(0, peer[8].find("     Ncrit")));
  for (std::size_t k : {10u, 11u, 12u})
    EXPECT_EQ(table[k], peer[k].substr(0, 64)) << "line " << k + 1;
  EXPECT_EQ(table[13], "   1.000  -0.4424   0.00618   0.00084  -0.0014   1.0000   0.1475");
  EXPECT_EQ(table[6],
            "  turbulent separation, final values at 2.000 (ITER 6); no values, not listed "
            "below, at 3.000;");
  for (const std::string& line : std::vector(table.begin(), table.begin() + 10)) {
    EXPECT_EQ(line.find("alpha"), std::string::npos) << "a reader would take it for the header";
    EXPECT_EQ(line.find("----"), std::string::npos) << "a reader would take it for the rule";
  }
}

}  // namespace
