// Runs the built wing program with piped answers in a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/program_runner.h"
#include "support/scratch_folder.h"
#include "support/wing_transcript.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;
using Outcome = test_support::ProgramOutcome;

std::string readAll(const fs::path& path) {
  return test_support::readFile(path);
}

// Runs wing in `folder` with `answers` on its standard input.
Outcome runWing(const ScratchFolder& folder, const std::string& answers) {
  return test_support::runProgram(AERO_WING_EXE, folder.path(), {}, answers);
}

TEST(WingProgram, TaperedExampleRunsFromItsAnswerFile) {
  ScratchFolder folder("wing-e2e");
  const std::string answers =
      readAll(fs::path(AERO_SOURCE_DIR) / "examples/wing-tapered/answers.txt");
  ASSERT_EQ(answers, test_support::kTaperedWingAnswers + "1\n2.5\n\n");
  const Outcome o = runWing(folder, answers);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, test_support::taperedWingTranscript());

  const std::string file = readAll(folder.path() / "output_span.dat");
  std::size_t start = 0;
  int lines = 0;
  for (std::size_t end = file.find('\n'); end != std::string::npos;
       start = end + 1, end = file.find('\n', start)) {
    ++lines;
    ASSERT_GT(end, start);
    EXPECT_EQ(file[end - 1], '\r') << "line " << lines;
    if (lines > 3) {
      EXPECT_EQ(end - 1 - start, 105u) << "line " << lines;
    }
  }
  EXPECT_EQ(start, file.size()) << "text after the last line end";
  EXPECT_EQ(lines, 103);
}

TEST(WingProgram, TypedAnswersWithoutAClosingLineEndNormally) {
  ScratchFolder folder("wing-e2e");
  const Outcome o = runWing(folder, "3\r\n1\r\n0\r\n0\r\n0.1\r\n0\r\n5\r\n0");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find(" cl    =   0.368720410145713     \r\n"), std::string::npos);
}

// --help and --version answer and end without starting the dialogue: no question
// asked, no output_span.dat written though the answers are waiting on the standard
// input. Any other argument is refused on one line of the standard error that names it
// and points to --help, with exit status 2.
TEST(WingProgram, ArgumentsAnswerOrAreRefusedWithoutStartingTheDialogue) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string outStart;  // the standard output begins with it
    std::string err;
  } cases[] = {
      {{"--help"}, 0, "wing: span loading of a straight wing", ""},
      {{"-h"}, 0, "wing: span loading of a straight wing", ""},
      {{"--version"}, 0, "wing " AERO_VERSION_TEXT "\n", ""},
      {{"--span", "3"}, 2, "", "wing: unknown option --span (see wing --help)\n"},
      {{"answers.txt"}, 2, "", "wing: unexpected argument 'answers.txt' (see wing --help)\n"},
  };
  const ScratchFolder folder("wing-args");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Outcome o = test_support::runProgram(AERO_WING_EXE, folder.path(), c.args,
                                               test_support::kTaperedWingAnswers);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out.substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(o.out.empty(), c.outStart.empty());
    EXPECT_EQ(o.err, c.err);
    EXPECT_TRUE(fs::is_empty(folder.path()));
  }
}

// Bad answers, one row each: the message on the standard error and the exit status.
// docs/robustness.md lists the same rows.
TEST(WingProgram, BadAnswersEndWithTheirMessageAndStatus) {
  const std::string eof = "wing: end of file on the console before the answer to \"";
  const std::string good = "3\n1\n0\n0\n0.1\n0\n5\n";
  const struct {
    const char* name;
    std::string answers;
    std::string message;
    int status;
  } rows[] = {
      {"no answer", "", eof + "Semi-span (b/2) ?\"\r\n", 2},
      {"end before the tip chord", "3\n", eof + "Chord at the tip ?\"", 2},
      {"end before the root twist", "3\n1\n", eof + "Twist angle at the root (degrees) ?\"", 2},
      {"end before the tip twist", "3\n1\n0\n", eof + "Twist angle at the tip (degrees) ?\"", 2},
      {"end before the lift slope", "3\n1\n0\n0\n", eof + "Lift slope ? (degrees-1)\"", 2},
      {"end before the zero-lift angle", "3\n1\n0\n0\n0.1\n", eof + "Zero lift angle ? (degrees)\"",
       2},
      {"end before the angle of attack", "3\n1\n0\n0\n0.1\n0\n",
       eof + "Angle of attack (degrees) ?\"", 2},
      {"end before the number of sections", good,
       eof + "Number of specific spanwise sections required ?\"", 2},
      {"end before a section", good + "1\n", eof + "y coordinate of section 1\"", 2},
      {"end at the closing prompt", good + "1\n0.5\n", "", 0},
      {"zero semi-span", "0\n", "wing: refused answer 0 to \"Semi-span (b/2) ?\"", 2},
      {"negative semi-span", "-3\n", "wing: refused answer -3 to \"Semi-span (b/2) ?\"", 2},
      {"negative tip chord", "3\n-0.5\n", "wing: refused answer -0.5 to \"Chord at the tip ?\"", 2},
      {"zero tip chord (pointed tip)", good.substr(0, 2) + "0" + good.substr(3) + "0\n\n", "", 0},
      {"zero lift slope", "3\n1\n0\n0\n0\n",
       "wing: refused answer 0 to \"Lift slope ? (degrees-1)\"", 2},
      {"negative lift slope", "3\n1\n0\n0\n-0.1\n",
       "wing: refused answer -0.1 to \"Lift slope ? (degrees-1)\"", 2},
      {"letters in an answer", "3\nabc\n",
       "wing: malformed value \"abc\" for a 64-bit real item in the console, line 2", 2},
      {"decimal point in the number of sections", good + "1.5\n", "in the console, line 8", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchFolder folder("wing-e2e");
    const Outcome o = runWing(folder, row.answers);
    EXPECT_EQ(o.status, row.status) << o.err;
    EXPECT_NE(o.err.find(row.message), std::string::npos) << o.err;
    if (row.status == 0) {
      EXPECT_EQ(o.err, "");
    }
    EXPECT_EQ(o.out.find("nan"), std::string::npos);
    EXPECT_EQ(o.out.find("inf"), std::string::npos);
    // The span file is written whole once the answers are in, or not at all.
    const bool answered = row.answers.size() >= good.size() &&
                          row.message.find("refused") == std::string::npos &&
                          row.message.find("malformed") == std::string::npos;
    EXPECT_EQ(fs::exists(folder.path() / "output_span.dat"), answered);
  }
}

}  // namespace
