// The polar command end to end: its points against the built airfoil program on the
// equivalent decks, the same bytes whatever the number of threads, the moment's sign
// against the peer's polar of a cambered section, and what it refuses.

#include "polar/polar_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "airfoil/report_tables.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "polar/polar_sweep.h"
#include "support/files.h"
#include "support/program_runner.h"
#include "support/scratch_folder.h"
#ifndef AERO_AIRFOIL_EXE
#error "AERO_AIRFOIL_EXE must name the built airfoil program"
#endif

namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

// The rows of a CSV written by the tool (no quoted commas in these tests), by column.
std::vector<std::map<std::string, std::string>> readCsv(const std::string& text) {
  const std::vector<std::string> lines = split(text, '\n');
  const std::vector<std::string> header = split(lines.at(0), ',');
  std::vector<std::map<std::string, std::string>> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = split(lines[i], ',');
    cells.resize(header.size());
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < header.size(); ++k) row[header[k]] = cells[k];
    rows.push_back(row);
  }
  return rows;
}

// The text one report record gives `values`, as the airfoil program writes it.
template <typename Write>
std::string rendered(Write write) {
  common::MemoryChannel channel("expected");
  common::ReportWriter writer(channel);
  write(writer);
  return channel.text();
}

class PolarCommand : public ::testing::Test {
 protected:
  int run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = polar::runPolarCommand(args, out, err, false);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  const test_support::ScratchFolder scratch_{"polar-command"};
  const fs::path& folder_ = scratch_.path();
  std::string out_, err_;
};

// Each polar point is the case that airfoil computes from the equivalent deck: the
// program's own tables, rendered from the polar's numbers, stand in its GERAL.
TEST_F(PolarCommand, PointsAreWhatTheProgramWritesForTheEquivalentDeck) {
  ASSERT_EQ(run({"naca0012", "--re", "3e6", "--alpha", "-4:12:1", "--threads", "2", "-o",
                 (folder_ / "polar").string()}),
            0)
      << err_;
  const std::vector<std::map<std::string, std::string>> rows =
      readCsv(readFile(folder_ / "polar" / "polar.csv"));
  ASSERT_EQ(rows.size(), 17u);

  polar::PolarRequest request;  // the deck needs only the transition option
  int separated = 0;
  for (const auto& row : rows) {
    const double alfa = std::stod(row.at("ALFA"));
    SCOPED_TRACE("alpha " + row.at("ALFA") + ", " + row.at("status"));
    const fs::path scratch = folder_ / ("alpha" + row.at("ALFA"));
    fs::create_directories(scratch);
    writeFile(scratch / "DADOS", polar::equivalentDeck(request, 3e6, alfa, false));
    fs::copy_file(folder_ / "polar" / polar::kPolarCoordinateFile,
                  scratch / polar::kPolarCoordinateFile);
    ASSERT_EQ(test_support::runProgram(AERO_AIRFOIL_EXE, scratch).status, 0);
    const std::string geral = readFile(scratch / "GERAL");

    const auto f = [&](const char* column) { return std::stof(row.at(column)); };
    if (row.at("status") == "completed") {
      EXPECT_EQ(row.at("ITER"), "21");
      const std::string table = rendered([&](common::ReportWriter& w) {
        airfoil::writeCoefficientTable(w, 20, f("CMC"), f("CLGAMMA"), f("CDP"), f("CLP"), f("CDF"),
                                       f("CLF"), f("CDSY"));
      });
      EXPECT_NE(geral.find(table), std::string::npos) << table;
      const common::Layout peak(R"L(24X, "O VALOR DO CP MINIMO E DE ", F7.3)L");
      const common::Layout position(R"L(17X, "X/C(%) = ", F6.3)L");
      const std::string tail = geral.substr(geral.find(table) + table.size());
      const std::string cpmin = rendered([&](auto& w) { w.write(peak, {f("CPMIN")}); });
      const std::string xcpmin = rendered([&](auto& w) { w.write(position, {f("XCPMIN")}); });
      const std::string xstag = rendered([&](auto& w) { w.write(position, {f("XSTAG")}); });
      const std::size_t at = tail.find(cpmin.substr(0, cpmin.size() - 2));
      EXPECT_NE(at, std::string::npos) << cpmin;
      const std::size_t atPeak = tail.find(xcpmin.substr(0, xcpmin.size() - 2), at);
      EXPECT_NE(atPeak, std::string::npos) << xcpmin;
      EXPECT_NE(tail.find(xstag.substr(0, xstag.size() - 2), atPeak + 1), std::string::npos)
          << xstag;
    } else {
      ASSERT_EQ(row.at("status"), "separated");
      ++separated;
      const std::string block = rendered([&](common::ReportWriter& w) {
        airfoil::writeFinalValues(w, std::stoi(row.at("ITER")), f("CDSY"), f("CLGAMMA"));
      });
      EXPECT_NE(geral.find(block), std::string::npos) << block;
    }
  }
  EXPECT_GT(separated, 0) << "the range no longer reaches a point ended by separation";
}

TEST_F(PolarCommand, OneThreadAndTwoWriteTheSameBytes) {
  std::map<std::string, std::string> first;
  for (const char* threads : {"1", "2"}) {
    const fs::path out = folder_ / threads;
    ASSERT_EQ(run({"naca2412", "--re", "1e6,3e6", "--alpha", "-2:10:3", "--distributions", "4",
                   "--threads", threads, "-o", out.string()}),
              0)
        << err_;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(out)) {
      files[entry.path().filename().string()] = readFile(entry.path());
    }
    // 2 tables, CSV, JSON Lines, journal, profile, CP and BL at 4 deg x 2
    EXPECT_EQ(files.size(), 10u);
    if (first.empty()) {
      first = files;
    } else {
      EXPECT_EQ(files, first);
    }
  }
}

// The program's CMC is counter-clockwise about mid-chord (nose-down positive); the
// polar's CM is about the quarter chord, nose up, as the peer's. On a cambered section
// both methods give the same sign and nearly the same size.
TEST_F(PolarCommand, QuarterChordMomentOfACamberedSectionAgreesWithThePeer) {
  ASSERT_EQ(run({"naca2412", "--re", "3e6", "--alpha", "-4,0,4", "-o", folder_.string()}), 0);
  const std::vector<std::map<std::string, std::string>> rows =
      readCsv(readFile(folder_ / "polar.csv"));
  // alpha -4, 0, 4 of docs/validation/xfoil-naca2412-re3e6.txt
  const double peer[] = {-0.0526, -0.0527, -0.0496};
  // Different transition models and wake treatment move the moment by a few thousandths.
  constexpr double kMethodsDiffer = 0.01;
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_NEAR(std::stod(rows[k].at("CM_QC")), peer[k], kMethodsDiffer) << rows[k].at("ALFA");
  }
  // At 4 deg the lift (about 0.6) acts near the quarter chord, ahead of mid-chord, and
  // turns the nose up: CMC is negative, so its positive sense is nose down.
  EXPECT_GT(std::stod(rows[2].at("CLGAMMA")), 0.5);
  EXPECT_LT(std::stod(rows[2].at("CMC")), -0.1);
}

TEST_F(PolarCommand, RefusesWhatItCannotRun) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"naca0012", "--alpha", "0"}, 2, "--re is required"},
      {{"naca0012", "--re", "50", "--alpha", "0"}, 2, "above 100"},
      {{"naca0012", "--re", "1e6", "--alpha", "0:4:1", "--distributions", "5"},
       2,
       "5.0000 is not one of the angles"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--transition", "2"}, 2, "needs --xtr-upper"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--xtr-lower", "40"},
       2,
       "goes with --transition 2, 3 or 4"},
      {{"naca0012", "--re", "1e6", "--alpha", "0", "--threads", "0"}, 2, "--threads"},
      {{"no-such-profile", "--re", "1e6", "--alpha", "0"}, 1, "neither a file nor"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", (folder_ / "out").string()});
    EXPECT_EQ(run(args), c.status) << c.message;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
  }
}

TEST_F(PolarCommand, ProgressBarOnlyWhenAsked) {
  for (bool bar : {false, true}) {
    std::ostringstream out, err;
    ASSERT_EQ(polar::runPolarCommand(
                  {"naca0012", "--re", "1e6", "--alpha", "0,2", "-o", (folder_ / "out").string()},
                  out, err, bar),
              0);
    EXPECT_EQ(err.str().find("2/2 points") != std::string::npos, bar) << err.str();
  }
}

}  // namespace
