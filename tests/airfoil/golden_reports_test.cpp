// The bundled example decks, run in memory, must write the same report bytes as the
// references under tests/airfoil/data/golden/<example>/. The references were written by
// the release build of the program (tools/update-golden regenerates them after a
// deliberate change); the test runs in every build type, so it also holds optimised and
// unoptimised builds to the same bytes, and any change of speed to unchanged results.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "support/files.h"
namespace {

namespace fs = std::filesystem;
using test_support::readFile;

const fs::path kSourceDir = AERO_SOURCE_DIR;

// Where two reports part: the 1-based line number and both lines (CR LF removed), so a
// failure shows one line instead of two 30 KB texts.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::size_t from = 0;
  for (int line = 1;; ++line) {
    const std::size_t endExpected = expected.find("\r\n", from);
    const std::size_t endActual = actual.find("\r\n", from);
    const std::string a = from < expected.size() ? expected.substr(from, endExpected - from) : "";
    const std::string b = from < actual.size() ? actual.substr(from, endActual - from) : "";
    if (a != b || endExpected != endActual || endExpected == std::string::npos) {
      return "first difference on line " + std::to_string(line) + "\n  expected: " + a +
             "\n  actual:   " + b + "\n  (sizes " + std::to_string(expected.size()) + " and " +
             std::to_string(actual.size()) + ")";
    }
    from = endExpected + 2;
  }
}

class GoldenReports : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenReports, ExampleDeckWritesTheReferenceBytes) {
  const fs::path example = kSourceDir / "examples" / GetParam();
  const fs::path golden = kSourceDir / "tests" / "airfoil" / "data" / "golden" / GetParam();

  // The example folder as the program's folder: DADOS and its coordinate file.
  common::MemoryFileSystem files;
  for (const fs::directory_entry& entry : fs::directory_iterator(example)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "README.md") files.files()[name] = readFile(entry);
  }
  ASSERT_TRUE(files.files().count("DADOS")) << example;

  common::MemoryChannel consoleChannel{"console"};
  common::ReportWriter console{consoleChannel};
  auto run = std::make_unique<airfoil::AirfoilRun>();
  ASSERT_EQ(airfoil::runAirfoil(*run, files, console), airfoil::RunOutcome::kCompleted);
  EXPECT_EQ(consoleChannel.text(), "");

  for (const char* report : {"GERAL", "POTEN", "CAMLIM", "GRAFIC"}) {
    const std::string expected = readFile(golden / report);
    ASSERT_FALSE(expected.empty()) << golden / report;
    const std::string& actual = files.file(report);
    EXPECT_TRUE(actual == expected) << report << ": " << firstDifference(expected, actual);
  }
}

INSTANTIATE_TEST_SUITE_P(BundledDecks, GoldenReports, ::testing::Values("naca0012", "naca2412"),
                         [](const ::testing::TestParamInfo<const char*>& deck) {
                           return std::string(deck.param);
                         });

}  // namespace
