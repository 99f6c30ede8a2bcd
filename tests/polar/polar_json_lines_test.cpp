// polar.jsonl from points made by hand: the metadata record, then every point as a record
// with its status, its failure in JSON quotes and its warnings as a list.

#include "polar/polar_json_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "polar_points_fixture.h"
#include "support/files.h"

namespace {

using test_support::lines;

TEST(PolarJsonLines, EveryPointIsARecordWithItsStatus) {
  const std::vector<std::string> json =
      lines(polar::polarJsonLines(test_support::request(), test_support::endedEarlyPoints()));
  ASSERT_EQ(json.size(), 5u);
  EXPECT_EQ(json[0].rfind("{\"record\":\"polar\",\"program\":\"polar\",\"version\":\"", 0), 0u);
  EXPECT_NE(json[3].find("\"status\":\"cannot-proceed\",\"ITER\":6,\"CLGAMMA\":null"),
            std::string::npos);
  EXPECT_NE(json[4].find("\"failure\":\"a \\\"quoted\\\" reason\","), std::string::npos);
  EXPECT_NE(json[4].find(",\"XLSEP_UPPER\":null,\"XLSEP_LOWER\":null,\"warnings\":[]}"),
            std::string::npos);
}

}  // namespace
