// The journal of a results folder: points read back to the same bits and the same
// output, a line cut short by a killed run ignored, a journal of another request or a
// damaged one refused, and the file names the command owns.

#include "polar/polar_journal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "polar/polar_csv.h"
#include "polar/polar_json_lines.h"
#include "polar/polar_table.h"

namespace {

polar::PolarRequest request() {
  polar::PolarRequest r;
  r.profile.name = "TEST";
  r.profile.origin = "test.dat";
  r.profile.coordinateText = "3\n...\n";
  r.reynolds = {1e6, 3e6};
  r.angles = {-0.1, 2.5};  // -0.1 is no float and no short decimal in binary
  return r;
}

// A point with awkward numbers and text: the sign of zero, a subnormal, the largest
// float, and messages with tabs, line ends and backslashes.
polar::PolarPoint awkward(const polar::PolarRequest& r) {
  polar::PolarPoint p;
  p.requestedRE = r.reynolds[1];
  p.requestedALFA = r.angles[0];
  p.status = polar::PointStatus::kSeparated;
  p.summary.ending = airfoil::CaseEnding::kSeparated;
  p.summary.ITER = 7;
  p.summary.RE = 3e6f;
  p.summary.ALFA = -0.1f;
  p.summary.CLGAMMA = 0.123456789f;
  p.summary.CMC = -0.0f;
  p.summary.CDF = 1e-45f;
  p.summary.CPMIN = -3.4028235e38f;
  p.summary.XSEPEXT = 92.5f;
  p.COSA = 0.99999845f;
  p.SINA = -0.0017453283f;
  p.failure = "GRAFIC: block cut short:\tEVOLUCAO \\ DE H\nnext";
  p.console = "warning\r\n";
  return p;
}

TEST(PolarJournal, PointsReadBackToTheSameFiles) {
  const polar::PolarRequest r = request();
  std::vector<polar::PolarPoint> written = polar::pendingPoints(r);
  written[2] = awkward(r);
  written[1].status = polar::PointStatus::kRunFailed;
  written[1].failure = "the influence matrix is singular";
  const std::string journal = polar::journalHeader(r) + polar::journalLine(2, written[2]) +
                              polar::journalLine(1, written[1]);

  std::vector<polar::PolarPoint> read = polar::pendingPoints(r);
  ASSERT_EQ(polar::readJournal(journal, r, read), 2u);
  EXPECT_EQ(polar::polarCsv(r, read), polar::polarCsv(r, written));
  EXPECT_EQ(polar::polarJsonLines(r, read), polar::polarJsonLines(r, written));
  EXPECT_EQ(polar::xfoilPolarText(r, 3e6, {read[2], read[3]}),
            polar::xfoilPolarText(r, 3e6, {written[2], written[3]}));
  EXPECT_EQ(read[2].failure, written[2].failure);
  EXPECT_EQ(read[2].console, written[2].console);
  EXPECT_TRUE(std::signbit(read[2].summary.CMC));
  EXPECT_EQ(read[2].summary.CDF, 1e-45f);
  EXPECT_EQ(read[3].status, polar::PointStatus::kInterrupted);

  // A run killed while writing a line leaves it without its line end: not a point.
  std::string cut = journal + polar::journalLine(3, written[2]);
  cut.pop_back();
  std::vector<polar::PolarPoint> again = polar::pendingPoints(r);
  EXPECT_EQ(polar::readJournal(cut, r, again), 2u);
  EXPECT_EQ(again[3].status, polar::PointStatus::kInterrupted);
}

TEST(PolarJournal, AnotherRequestOrADamagedLineIsRefused) {
  const polar::PolarRequest r = request();
  const std::string header = polar::journalHeader(r);
  EXPECT_EQ(polar::journalIdentity(header), polar::requestIdentity(r));
  EXPECT_EQ(polar::journalIdentity("RE,ALFA\n"), "");

  std::vector<polar::PolarRequest> others(5, r);
  others[0].angles[1] = 2.0;
  others[1].reynolds.pop_back();
  others[2].profile.coordinateText += " ";
  others[3].transition.ITRANS = 0;
  others[4].distributionAngles = {2.5};
  for (const polar::PolarRequest& other : others) {
    EXPECT_NE(polar::requestIdentity(other), polar::requestIdentity(r));
  }
  const polar::PolarPoint p = awkward(r);
  std::vector<polar::PolarPoint> points = polar::pendingPoints(r);
  const std::string line = polar::journalLine(2, p);
  const std::string damaged[] = {
      polar::journalHeader(others[0]) + line,  // another request
      header + polar::journalLine(9, p),       // no such point
      header + polar::journalLine(0, p),       // not that point's RE
      header + line.substr(0, line.find("\t7\t")) + "\tseven" + line.substr(line.find("\t7\t") + 2),
      header + "point\t2\n",
  };
  for (const std::string& text : damaged) {
    EXPECT_THROW(polar::readJournal(text, r, points), common::RunError) << text;
  }
}

TEST(PolarJournal, FileNamesOfTheCommand) {
  for (const char* name :
       {"profile.dat", "polar.csv", "polar.jsonl", "polar.journal", "polar_re1e6.txt",
        "cp_re3e6_a-2.5.csv", "bl_re1e6_a4.csv", "polar.csv.tmp", "polar_re2.5e5.txt.tmp"}) {
    EXPECT_TRUE(polar::isPolarFileName(name)) << name;
  }
  for (const char* name : {"notes.txt", "polar.png", "profile.dat.bak", "polar_notes.md",
                           "cp_notes.txt", "DADOS", "polar.csv~"}) {
    EXPECT_FALSE(polar::isPolarFileName(name)) << name;
  }
}

}  // namespace

namespace {

// A coupled request whose points carry each outcome of the check of their branch.
TEST(PolarJournal, TheBranchCheckOfACoupledPointReadsBack) {
  polar::PolarRequest r = request();
  r.method = polar::Method::kCoupled;
  std::vector<polar::PolarPoint> written = polar::pendingPoints(r);
  for (std::size_t k = 0; k < written.size(); ++k) {
    written[k].status = polar::PointStatus::kConverged;
    written[k].coupled.CL = 0.5 + 0.1 * static_cast<double>(k);
    written[k].coupled.CD = 0.01;
  }
  written[1].branch = {true, 1.3831, false, 0.0, coupled::BranchStart::kCold};
  written[2].branch = {false, 1.1, true, 1.262, coupled::BranchStart::kAbove};
  written[3].branch = {true, -0.2, true, 0.1, coupled::BranchStart::kBelow};
  std::string journal = polar::journalHeader(r);
  for (std::size_t k = 0; k < written.size(); ++k) journal += polar::journalLine(k, written[k]);
  std::vector<polar::PolarPoint> read = polar::pendingPoints(r);
  ASSERT_EQ(polar::readJournal(journal, r, read), written.size());
  const std::string csv = polar::polarCsv(r, read);
  EXPECT_EQ(csv, polar::polarCsv(r, written));
  EXPECT_EQ(polar::polarJsonLines(r, read), polar::polarJsonLines(r, written));
  EXPECT_EQ(polar::xfoilPolarText(r, 3e6, {read[2], read[3]}),
            polar::xfoilPolarText(r, 3e6, {written[2], written[3]}));
  EXPECT_NE(csv.find(",off the trend: CL 1.383 expected\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",another branch: CL 1.262 from above\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",another branch: CL 0.100 from below\n"), std::string::npos) << csv;
  // A branch start the journal does not know is a damaged line.
  std::string damaged = polar::journalHeader(r) + polar::journalLine(2, written[2]);
  damaged.replace(damaged.find("\tabove\t"), 7, "\tside\t");
  std::vector<polar::PolarPoint> again = polar::pendingPoints(r);
  EXPECT_THROW(polar::readJournal(damaged, r, again), common::RunError);
}

}  // namespace
