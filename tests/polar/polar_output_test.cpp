// The files of a polar from points made by hand: the peer's polar layout, the status of
// points that ended early, and exact numbers in CSV and JSON Lines.

#include "polar/polar_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/channels.h"
#include "common/report_writer.h"
#include "common/run_error.h"
#include "common/version.h"
#include "polar/polar_sweep.h"
#include "support/files.h"

namespace {

using test_support::lines;

polar::PolarPoint point(polar::PointStatus status, float ALFA) {
  polar::PolarPoint p;
  p.status = status;
  p.requestedRE = 3e6;
  p.requestedALFA = ALFA;
  p.summary.RE = 3e6f;
  p.summary.ALFA = ALFA;
  p.summary.ITER = status == polar::PointStatus::kCompleted ? 21 : 6;
  return p;
}

// Values chosen so that the row is the first row of the peer's polar of NACA 0012 at
// Re 3e6 (docs/validation/xfoil-naca0012-re3e6.txt): at zero incidence CN = CLP and the
// quarter-chord moment is -(CMC + 0.25 CLP).
polar::PolarPoint peerRow() {
  polar::PolarPoint p = point(polar::PointStatus::kCompleted, -4.0f);
  p.summary.CLGAMMA = -0.4424f;
  p.summary.CDSY = 0.00618f;
  p.summary.CDF = 0.00534f;
  p.summary.CLP = -0.4424f;
  p.summary.CMC = 0.1120f;
  p.summary.XTRANSEXT = 87.04f;
  p.summary.XTRANSINT = 14.75f;
  return p;
}

std::vector<std::string> peerLines() {
  std::ifstream file(std::string(AERO_SOURCE_DIR) + "/docs/validation/xfoil-naca0012-re3e6.txt");
  std::ostringstream text;
  text << file.rdbuf();
  return lines(text.str());
}

polar::PolarRequest request() {
  polar::PolarRequest r;
  r.profile.name = "NACA 0012";
  r.profile.origin = "naca0012";
  r.profile.source = sections::ProfileSource::kNaca;
  r.reynolds = {3e6};
  r.angles = {-4, 1, 2, 3};
  return r;
}

TEST(PolarOutput, TableHasThePeersLayout) {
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

TEST(PolarOutput, EveryPointIsInTheCsvWithItsStatus) {
  polar::PolarPoint failed = point(polar::PointStatus::kRunFailed, 3.0f);
  failed.failure = "a \"quoted\" reason";
  const std::vector<polar::PolarPoint> points = {
      peerRow(), point(polar::PointStatus::kSeparated, 1.0f),
      point(polar::PointStatus::kCannotProceed, 2.0f), failed};
  const std::vector<std::string> csv = lines(polar::polarCsv(request(), points));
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

  const std::vector<std::string> json = lines(polar::polarJsonLines(request(), points));
  ASSERT_EQ(json.size(), 5u);
  EXPECT_EQ(json[0].rfind("{\"record\":\"polar\",\"program\":\"polar\",\"version\":\"", 0), 0u);
  EXPECT_NE(json[3].find("\"status\":\"cannot-proceed\",\"ITER\":6,\"CLGAMMA\":null"),
            std::string::npos);
  EXPECT_NE(json[4].find("\"failure\":\"a \\\"quoted\\\" reason\","), std::string::npos);
  EXPECT_NE(json[4].find(",\"XLSEP_UPPER\":null,\"XLSEP_LOWER\":null,\"warnings\":[]}"),
            std::string::npos);
}

TEST(PolarOutput, NamesOfFiles) {
  const std::pair<const char*, double> reynolds[] = {
      {"3e6", 3e6}, {"1.5e6", 1.5e6}, {"2.5e5", 250000}, {"1e7", 9999999.99}};
  for (const auto& [expected, RE] : reynolds) EXPECT_EQ(polar::reynoldsTag(RE), expected);
  const std::pair<const char*, double> angles[] = {
      {"4", 4.0}, {"-2.5", -2.5}, {"0.125", 0.125}, {"0", -0.00001}};
  for (const auto& [expected, ALFA] : angles) EXPECT_EQ(polar::angleTag(ALFA), expected);
}

}  // namespace
