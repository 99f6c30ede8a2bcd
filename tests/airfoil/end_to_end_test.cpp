// Whole runs of the airfoil program: the built executable in a scratch folder, and
// whole decks through runAirfoil in an in-memory folder. The decks use the bundled
// NACA 0012 coordinate file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"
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

std::string naca0012() {
  return readFile(fs::path(AERO_SOURCE_DIR) / "examples" / "naca0012" / "naca0012.dat");
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF: " << text.substr(start);
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The "ITERACAO" numbers of the page headers of a report, in order.
std::vector<int> iterationHeaders(const std::string& report) {
  std::vector<int> passes;
  const std::vector<std::string> lines = linesOf(report);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == "1" && lines[i + 1].rfind(std::string(60, ' ') + "ITERACAO ", 0) == 0) {
      passes.push_back(std::stoi(lines[i + 1].substr(69)));
    }
  }
  return passes;
}

// Checks the plot blocks of GRAFIC (a title, the count n in 1X, I5, then two arrays
// of n values, one blank and at most six E13.4 fields per line) and counts them.
int graficBlocks(const std::string& report) {
  const std::vector<std::string> lines = linesOf(report);
  int blocks = 0;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (lines[i] == "1" || lines[i].empty() || lines[i].find("ITERACAO") != std::string::npos) {
      ++i;
      continue;
    }
    ++i;  // the block title
    if (i >= lines.size()) {
      ADD_FAILURE() << "a title without its count";
      break;
    }
    EXPECT_EQ(lines[i].size(), 6u) << lines[i];
    const int n = std::stoi(lines[i++]);
    EXPECT_GT(n, 0);
    for (int array = 0; array < 2; ++array) {
      for (int left = n; left > 0 && i < lines.size(); left -= 6, ++i) {
        EXPECT_EQ(lines[i].size(), 1u + 13u * static_cast<std::size_t>(std::min(6, left)))
            << lines[i];
        EXPECT_EQ(lines[i][0], ' ');
      }
    }
    ++blocks;
  }
  return blocks;
}

// Checks that each POTEN table pairs the panels m (INTRADORSO) and 81 - m
// (EXTRADORSO) on its 40 lines, trailing-edge panels first; counts the tables.
int panelPairs(const std::string& report) {
  const std::vector<std::string> lines = linesOf(report);
  int tables = 0;
  int expectedM = 1;
  for (const std::string& line : lines) {
    // 15X, "|", 2(1X, I3, " |", 5(1X, F7.3, "|")): 118 columns, "|" after each field.
    if (line.size() != 118 || line.rfind(std::string(15, ' ') + "| ", 0) != 0) continue;
    if (line[19] < '0' || line[19] > '9') continue;  // headings and rules
    const int m = std::stoi(line.substr(17, 3));
    const int k = std::stoi(line.substr(16 + 51 + 1, 3));
    EXPECT_EQ(m, expectedM) << line;
    EXPECT_EQ(k, 81 - m) << line;
    if (++expectedM > 40) {
      expectedM = 1;
      ++tables;
    }
  }
  EXPECT_EQ(expectedM, 1) << "a table with fewer than 40 lines";
  return tables;
}

// A scratch folder holding DADOS and the coordinate file; the program runs in it.
class ProgramRun {
 public:
  void file(const std::string& name, const std::string& text) { writeFile(dir_ / name, text); }
  std::string report(const std::string& name) const { return readFile(dir_ / name); }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
  const std::string& standardError() const { return outcome_.err; }
  const std::string& standardOutput() const { return outcome_.out; }

  // Runs the program; returns its exit status.
  int run() {
    outcome_ = test_support::runProgram(AERO_AIRFOIL_EXE, dir_.path());
    return outcome_.status;
  }

 private:
  test_support::ScratchFolder dir_{"airfoil-e2e"};
  test_support::ProgramOutcome outcome_;
};

const char* const kEndOfDeck = "\r\n     END OF FILE DURING READ \r\n EXECUTION TERMINATED\r\n";

// --help and --version answer and end without running the case of the folder: no
// report written, no empty DADOS made. Any other argument is refused the same way, on
// one line of the standard error that names it and points to --help, with exit status
// 2: a user who typed one expects something other than a run.
TEST(AirfoilProgram, ArgumentsAnswerOrAreRefusedWithoutTouchingAFile) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string outStart;  // the standard output begins with it
    std::string err;
  } cases[] = {
      {{"--help"}, 0, "airfoil: viscous-inviscid analysis of a two-dimensional profile", ""},
      {{"-h"}, 0, "airfoil: viscous-inviscid analysis of a two-dimensional profile", ""},
      {{"--version"}, 0, "airfoil " AERO_VERSION_TEXT "\n", ""},
      {{"--verbose"}, 2, "", "airfoil: unknown option --verbose (see airfoil --help)\n"},
      {{"DADOS"}, 2, "", "airfoil: unexpected argument 'DADOS' (see airfoil --help)\n"},
      {{"--"}, 2, "", "airfoil: unexpected argument '--' (see airfoil --help)\n"},
  };
  for (const bool withCase : {false, true}) {
    const test_support::ScratchFolder dir("airfoil-args");
    if (withCase) {
      writeFile(dir / "DADOS", readFile(fs::path(AERO_SOURCE_DIR) / "examples/naca0012/DADOS"));
      writeFile(dir / "naca0012.dat", naca0012());
    }
    const test_support::FolderFiles before = test_support::folderFiles(dir.path());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.args.front() + (withCase ? " in a case folder" : " in an empty folder"));
      const test_support::ProgramOutcome o =
          test_support::runProgram(AERO_AIRFOIL_EXE, dir.path(), c.args);
      EXPECT_EQ(o.status, c.status);
      EXPECT_EQ(o.out.substr(0, c.outStart.size()), c.outStart);
      EXPECT_EQ(o.out.empty(), c.outStart.empty());
      EXPECT_EQ(o.err, c.err);
      EXPECT_EQ(test_support::folderFiles(dir.path()), before);
    }
  }
}

TEST(AirfoilProgram, MissingCoordinateFileEndsWithTheMessageNamingIt) {
  ProgramRun run;
  run.file("DADOS", "nowhere.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n0\n");
  EXPECT_NE(run.run(), 0);
  EXPECT_EQ(run.report("GERAL"),
            "\r\n     END OF FILE DURING READ IN FILE nowhere.dat         \r\n"
            " EXECUTION TERMINATED\r\n");
  EXPECT_TRUE(run.exists("nowhere.dat"));  // created empty
  for (const char* name : {"POTEN", "CAMLIM", "GRAFIC"}) {
    EXPECT_TRUE(run.exists(name)) << name;
    EXPECT_EQ(run.report(name), "") << name;
  }
}

TEST(AirfoilProgram, MissingDeckIsCreatedEmptyAndEndsAtItsFirstRecord) {
  ProgramRun run;
  EXPECT_NE(run.run(), 0);
  EXPECT_TRUE(run.exists("DADOS"));
  EXPECT_EQ(run.report("GERAL"), kEndOfDeck);
}

TEST(AirfoilProgram, ReynoldsNumberNotAboveOneHundredStopsTheRun) {
  ProgramRun run;
  run.file("naca0012.dat", naca0012());
  run.file("DADOS", "naca0012.dat\n0 0 0 0\n1\n100.0\n2.0\n0\n0\n");
  EXPECT_NE(run.run(), 0);
  EXPECT_EQ(run.report("GERAL"),
            "\r\n                   O NUMERO DE REYNOLDS PEDIDO E MUITO BAIXO !\r\n"
            "\r\n                        O CALCULO NAO PODE PROSSEGUIR !!!\r\n");
}

TEST(AirfoilProgram, TooManyPointsAreRefusedOnTheErrorStreamAndInGeral) {
  ProgramRun run;
  run.file("big.dat", "150\n");
  run.file("DADOS", "big.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n0\n");
  EXPECT_NE(run.run(), 0);
  const std::string message = "coordinate file big.dat: the profile has 150 points";
  EXPECT_NE(run.standardError().find(message), std::string::npos) << run.standardError();
  EXPECT_EQ(run.report("GERAL").rfind("\r\n " + message, 0), 0u) << run.report("GERAL");
}

// One case with every report switched on.
TEST(AirfoilProgram, OneCaseWritesEachReportAtItsPasses) {
  ProgramRun run;
  run.file("naca0012.dat", naca0012());
  run.file("DADOS", "naca0012.dat\n1 1 1 1\n1\n1.0E6\n4.0\n0\n0\n");
  ASSERT_EQ(run.run(), 0) << run.standardError();
  EXPECT_EQ(run.standardOutput(), "");  // the profile ends at x = 100: no extrapolation

  const std::string geral = run.report("GERAL");
  const std::vector<std::string> lines = linesOf(geral);
  ASSERT_GT(lines.size(), 23u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[18],
            "     |                     PERFIL NACA 0012                                |");
  EXPECT_EQ(lines[19],
            "     |      NUMERO DE REYNOLDS ...................... =   1.000E+06        |");
  EXPECT_EQ(lines[20],
            "     |      ANGULO DE ATAQUE ........................ =   4.00 GRAUS       |");
  EXPECT_EQ(count(geral, "|   ITERACAO    0  | CD*100 |   CL  |  \r\n"), 1u);
  EXPECT_EQ(count(geral, "|   ITERACAO   20  | CD*100 |   CL  |  \r\n"), 1u);
  EXPECT_EQ(count(geral, "| CMC , CL (GAMMA) | "), 2u);
  // Pass 0 has no boundary layer yet.
  const std::size_t firstTable = geral.find("ITERACAO    0");
  EXPECT_NE(geral.find("| FORCA DE ATRITO  | 0.0000 | 0.000 |", firstTable), std::string::npos);
  EXPECT_NE(geral.find("| SQUIRE - YOUNG   | 0.0000 | ----- |", firstTable), std::string::npos);
  EXPECT_EQ(count(geral, "LOCALIZACAO APROXIMADA DO PONTO DE ESTAGNACAO :"), 1u);
  EXPECT_EQ(count(geral, "O CALCULO NAO PODE PROSSEGUIR"), 0u);

  EXPECT_EQ(iterationHeaders(run.report("POTEN")), (std::vector<int>{0, 20}));
  EXPECT_EQ(iterationHeaders(run.report("CAMLIM")), (std::vector<int>{19}));
  EXPECT_EQ(iterationHeaders(run.report("GRAFIC")), (std::vector<int>{0, 19, 20}));

  EXPECT_EQ(panelPairs(run.report("POTEN")), 2);
  EXPECT_EQ(graficBlocks(run.report("GRAFIC")), 1 + 12 + 1);  // -CP, 6 per surface, -CP
}

TEST(AirfoilProgram, DeckEndingAfterTheAngleRunsItsCaseThenReportsEndOfData) {
  ProgramRun run;
  run.file("naca0012.dat", naca0012());
  run.file("DADOS", "naca0012.dat\n0 0 0 0\n1\n1.0E6\n2.0\n");
  EXPECT_NE(run.run(), 0);
  const std::string geral = run.report("GERAL");
  EXPECT_EQ(count(geral, "ITERACAO   20"), 1u);
  ASSERT_GT(geral.size(), std::string(kEndOfDeck).size());
  EXPECT_EQ(geral.substr(geral.size() - std::string(kEndOfDeck).size()), kEndOfDeck);
  EXPECT_EQ(run.report("POTEN"), "");
  EXPECT_EQ(run.report("CAMLIM"), "");
}

TEST(AirfoilProgram, MalformedNumberAfterACaseKeepsTheReportsWrittenSoFar) {
  ProgramRun run;
  run.file("naca0012.dat", naca0012());
  run.file("DADOS", "naca0012.dat\n0 0 0 0\n1\n1.0E6\n2.0\n1\n4.O\n0\n0\n");
  const int status = run.run();
  EXPECT_NE(status, 0);
  EXPECT_NE(run.standardError().find("DADOS"), std::string::npos) << run.standardError();
  const std::string geral = run.report("GERAL");
  // The first case is complete, down to its last record.
  EXPECT_EQ(count(geral, "ITERACAO   20"), 1u);
  const std::string lastRecord = "LOCALIZACAO APROXIMADA DO PONTO DE ESTAGNACAO :\r\n";
  ASSERT_NE(geral.rfind(lastRecord), std::string::npos);
  const std::string tail = geral.substr(geral.rfind(lastRecord) + lastRecord.size());
  // The case's last line, then the reason the run stopped.
  const std::string reason =
      "\r\n malformed value \"4.O\" for a 32-bit real item in DADOS, line 7\r\n"
      " EXECUTION TERMINATED\r\n";
  EXPECT_EQ(count(tail, "\r\n"), 4u) << "the run stopped inside the case's last record";
  ASSERT_GE(tail.size(), reason.size());
  EXPECT_EQ(tail.substr(tail.size() - reason.size()), reason);
}

// ------------------------------------------------------------ in memory

struct MemoryRun {
  explicit MemoryRun(const std::string& dados) {
    files.files()["DADOS"] = dados;
    files.files()["naca0012.dat"] = naca0012();
  }
  airfoil::RunOutcome run() {
    auto state = std::make_unique<airfoil::AirfoilRun>();
    return airfoil::runAirfoil(*state, files, console);
  }
  common::MemoryFileSystem files;
  common::MemoryChannel consoleChannel{"console"};
  common::ReportWriter console{consoleChannel};
};

TEST(AirfoilInMemory, SecondCaseAtTheSameAngleRepeatsTheFirstByteForByte) {
  // Every per-case state restarts (VW, CDSY, CDF, CLF, the report flags), and the
  // factored influence matrix carries over unchanged: the reports of the two cases
  // are the same bytes.
  MemoryRun run("naca0012.dat\n1 1 1 1\n1\n1.0E6\n4.0\n1\n4.0\n0\n0\n");
  ASSERT_EQ(run.run(), airfoil::RunOutcome::kCompleted);
  for (const char* name : {"GERAL", "POTEN", "CAMLIM", "GRAFIC"}) {
    const std::string& report = run.files.file(name);
    ASSERT_FALSE(report.empty()) << name;
    ASSERT_EQ(report.size() % 2, 0u) << name;
    const std::size_t half = report.size() / 2;
    EXPECT_EQ(report.substr(0, half), report.substr(half)) << name;
  }
}

TEST(AirfoilInMemory, CaseAfterOneEndedBySeparationStartsAfresh) {
  // At 16 degrees the first boundary-layer pass separates ahead of 95 % of the
  // chord: the case ends at once with its final values. The next case must give the
  // same reports as a run of that case alone.
  MemoryRun both("naca0012.dat\n1 1 1 1\n1\n1.0E6\n16.0\n1\n4.0\n0\n0\n");
  ASSERT_EQ(both.run(), airfoil::RunOutcome::kCompleted);
  MemoryRun alone("naca0012.dat\n1 1 1 1\n1\n1.0E6\n4.0\n0\n0\n");
  ASSERT_EQ(alone.run(), airfoil::RunOutcome::kCompleted);

  const std::string& geral = both.files.file("GERAL");
  const std::string first = geral.substr(0, geral.size() - alone.files.file("GERAL").size());
  ASSERT_EQ(count(first, "VALORES FINAIS DAS CARACTERISTICAS AEORODINAMICAS COM"), 1u);
  const std::size_t finalBlock = first.find("VALORES FINAIS DAS");
  EXPECT_NE(first.find("|   ITERACAO    1  | CD*100 |   CL  |  ", finalBlock), std::string::npos);
  EXPECT_EQ(count(first, "ITERACAO   20"), 0u);
  for (const char* name : {"GERAL", "POTEN", "CAMLIM", "GRAFIC"}) {
    const std::string& report = both.files.file(name);
    const std::string& expected = alone.files.file(name);
    ASSERT_GE(report.size(), expected.size()) << name;
    EXPECT_EQ(report.substr(report.size() - expected.size()), expected) << name;
  }
  EXPECT_EQ(both.files.file("CAMLIM"), alone.files.file("CAMLIM"));  // pass 19 never came
}

TEST(AirfoilInMemory, NewReynoldsNumberStartsANewCaseGroup) {
  MemoryRun run("naca0012.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n1\n3.0E6\n2.0\n0\n0\n");
  ASSERT_EQ(run.run(), airfoil::RunOutcome::kCompleted);
  const std::string& geral = run.files.file("GERAL");
  EXPECT_EQ(count(geral, "NUMERO DE REYNOLDS ...................... =   1.000E+06"), 1u);
  EXPECT_EQ(count(geral, "NUMERO DE REYNOLDS ...................... =   3.000E+06"), 1u);
  EXPECT_EQ(count(geral, "ITERACAO   20"), 2u);
  EXPECT_EQ(run.files.file("POTEN"), "");
  EXPECT_EQ(run.files.file("CAMLIM"), "");
  EXPECT_EQ(run.files.file("GRAFIC"), "");
}

TEST(AirfoilInMemory, ReynoldsTooLowAtANewCaseGroupEndsAfterTheFinishedCase) {
  MemoryRun run("naca0012.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n1\n50.0\n2.0\n0\n0\n");
  EXPECT_EQ(run.run(), airfoil::RunOutcome::kReynoldsTooLow);
  const std::string& geral = run.files.file("GERAL");
  EXPECT_EQ(count(geral, "ITERACAO   20"), 1u);
  const std::string ending =
      "\r\n                   O NUMERO DE REYNOLDS PEDIDO E MUITO BAIXO !\r\n"
      "\r\n                        O CALCULO NAO PODE PROSSEGUIR !!!\r\n";
  EXPECT_EQ(geral.substr(geral.size() - ending.size()), ending);
}

}  // namespace
