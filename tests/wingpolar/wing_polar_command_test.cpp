#include "wingpolar/wing_polar_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "coupled/closures.h"
#include "polar/polar_command.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = 0;
  std::string out, err;
};

Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome r;
  r.status = wingpolar::runWingPolarCommand(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::size_t lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool showsNotFinite(const std::string& text) {
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

std::string polarFile() {
  return test_support::readFile(std::string(AERO_SOURCE_DIR) +
                                "/tests/wingpolar/data/n0012_re1e6_xfoil.pol");
}

const char* const kPolarWing = R"(name = "n0012 polars"
semi_span = 4.0
[[section]]
y = 0.0
chord = 1.0
polar = "n0012.pol"
[[section]]
y = 4.0
chord = 0.6
twist = -1.0
polar = "n0012.pol"
)";

class WingPolarCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::writeFile(scratch / "n0012.pol", polarFile());
    test_support::writeFile(scratch / "wing.toml", kPolarWing);
  }
  std::string wing() const { return (scratch / "wing.toml").string(); }
  std::string out() const { return (scratch / "out").string(); }
  test_support::ScratchFolder scratch{"wing-polar-test"};
};

TEST_F(WingPolarCommand, PolarFilesGiveARowPerAngleInRequestOrderAndSpanFilesForConverged) {
  const Outcome r = run({wing(), "--alpha", "6,0:4:2,12", "--stations", "30", "-o", out()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string csv = test_support::readFile(scratch / "out" / "wing_polar.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "alpha,status,CL,CDi,CDp,CD,CM,e,L_D,stall_y,stall_margin");
  ASSERT_EQ(lines(csv), 6u);
  EXPECT_EQ(csv.find("\n6,converged,"), csv.find('\n'));
  // 12 deg needs section angles beyond the file's 8 deg: said so, no numbers.
  EXPECT_NE(csv.find("\n12,outside-polar,,,,,,,,,\n"), std::string::npos) << csv;
  EXPECT_NE(r.err.find("alpha 12: outside-polar: station y ="), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(scratch / "out" / "span_a6.csv"));
  EXPECT_TRUE(fs::exists(scratch / "out" / "span_a0.csv"));
  EXPECT_FALSE(fs::exists(scratch / "out" / "span_a12.csv"));
  const std::string span = test_support::readFile(scratch / "out" / "span_a2.csv");
  EXPECT_EQ(span.substr(0, span.find('\n')), "y,chord,twist,re,alpha_eff,alpha_i,cl,cd,cm,cl_max");
  EXPECT_EQ(lines(span), 31u);
  for (const auto& [name, text] : test_support::folderFiles(scratch / "out")) {
    EXPECT_FALSE(showsNotFinite(text)) << name;
  }
  EXPECT_NE(r.out.find("S = 6.4000, AR = 10.000"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("CLmax = "), std::string::npos);
  EXPECT_NE(r.out.find("best L/D = "), std::string::npos);
  // The file's largest lift is its last angle: no station can be past it.
  EXPECT_NE(r.out.find("no station passes its section's maximum lift"), std::string::npos);
}

struct BadInput {
  const char* expected;  // part of the one line on the standard error
  const char* from;      // replaced in kPolarWing ... (empty: the file is missing)
  const char* to;
};

class RefusedWingInput : public WingPolarCommand, public ::testing::WithParamInterface<BadInput> {};

TEST_P(RefusedWingInput, OneLineExitOneAndNoFileWritten) {
  std::string text = kPolarWing;
  const std::string from = GetParam().from;
  if (from.empty()) {
    fs::remove(scratch / "wing.toml");
  } else {
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), GetParam().to);
    test_support::writeFile(scratch / "wing.toml", text);
  }
  const Outcome r = run({wing(), "--alpha", "0:4:1", "-o", out()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lines(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find(GetParam().expected), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(scratch / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWingInput,
    ::testing::Values(
        BadInput{"wing.toml: no such file", "", ""},
        BadInput{"wing.toml:7: wing: unknown key", "[[section]]\ny = 4.0", "[[wing]]\ny = 4.0"},
        BadInput{"wing.toml:5: section 1 chord: must be positive", "chord = 1.0", "chord = -1"},
        BadInput{"wing.toml:2: sweep: sweep and dihedral", "semi_span", "sweep = 3\nsemi_span"},
        BadInput{"wing.toml:3: re_root: a section names a profile", "polar = \"n0012.pol\"",
                 "profile = \"naca2412\""},
        BadInput{"wing.toml:4: section 1 profile: naca99x is neither a file nor a NACA",
                 "4.0\n[[section]]\ny = 0.0\nchord = 1.0\npolar = \"n0012.pol\"",
                 "4.0\nre_root = 1e6\n[[section]]\ny = 0.0\nchord = 1.0\nprofile = \"naca99x\""},
        BadInput{"wing.toml:11: section 2 polar:", "twist = -1.0\npolar = \"n0012.pol\"",
                 "twist = -1.0\npolar = \"wing.toml\""}));

TEST_F(WingPolarCommand, CommandLineErrorsExitTwoBeforeAnyWork) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{wing()},
        {wing(), "--alpha", "1,,2"},
        {wing(), "--alpha", "0", "--stations", "2"},
        {wing(), "--alpha", "0", "--stations", "6.5"},
        {wing(), "--alpha", "0", "--threads", "0"},
        {wing(), "--alpha", "90"},
        {wing(), "--alpha", "0", "--resume", "--force"},
        {wing(), "--alpha", "0", "--bogus"},
        {"missing.toml", "--alpha", "0", "--stations", "1"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << args.back() << r.err;
    EXPECT_EQ(lines(r.err), 1u) << r.err;
  }
  EXPECT_FALSE(fs::exists(scratch / "out"));
  EXPECT_FALSE(fs::exists("wing-polar-results"));
  EXPECT_EQ(run({"--version"}).status, 0);
  EXPECT_NE(run({"--help"}).out.find("--stations"), std::string::npos);
}

// --threads has one rule for both programs: the same refusals, the same words.
TEST_F(WingPolarCommand, ThreadsAreRefusedAsPolarRefusesThem) {
  for (const char* threads : {"0", "-1", "x", "2.5", "1e9", ""}) {
    const Outcome wingPolar = run({wing(), "--alpha", "0", "--threads", threads, "-o", out()});
    std::ostringstream polarOut, polarErr;
    const int polarStatus =
        polar::runPolarCommand({"naca0012", "--re", "1e6", "--alpha", "0", "--threads", threads,
                                "-o", (scratch / "polar").string()},
                               polarOut, polarErr, false);
    EXPECT_EQ(wingPolar.status, 2) << threads;
    EXPECT_EQ(polarStatus, 2) << threads;
    const std::string prefix = "wing-polar: ", suffix = " (see wing-polar --help)\n";
    ASSERT_EQ(wingPolar.err.rfind(prefix, 0), 0u) << wingPolar.err;
    const std::string message =
        wingPolar.err.substr(prefix.size(), wingPolar.err.size() - prefix.size() - suffix.size());
    EXPECT_EQ(wingPolar.err, prefix + message + suffix);
    EXPECT_EQ(polarErr.str(), "polar: " + message + " (see polar --help)\n") << threads;
    EXPECT_EQ(message.rfind("--threads", 0), 0u) << message;
  }
  EXPECT_FALSE(fs::exists(scratch / "out"));
  EXPECT_FALSE(fs::exists(scratch / "polar"));
}

TEST_F(WingPolarCommand, AnotherRequestsFolderIsRefusedUnlessForced) {
  ASSERT_EQ(run({wing(), "--alpha", "0,4", "-o", out()}).status, 0);
  const Outcome again = run({wing(), "--alpha", "0,4", "-o", out()});
  EXPECT_EQ(again.status, 0) << again.err;
  const Outcome other = run({wing(), "--alpha", "2", "-o", out()});
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("holds the files of another wing polar"), std::string::npos);
  EXPECT_TRUE(fs::exists(scratch / "out" / "span_a4.csv"));  // nothing changed
  EXPECT_EQ(run({wing(), "--alpha", "2", "-o", out(), "--resume"}).status, 1);
  const Outcome forced = run({wing(), "--alpha", "2", "-o", out(), "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_FALSE(fs::exists(scratch / "out" / "span_a4.csv"));
  EXPECT_TRUE(fs::exists(scratch / "out" / "span_a2.csv"));
}

// The coupled method underneath: a tapered wing of two NACA 2412 sections, Re 1e6 at the
// root (two Reynolds numbers a section), 21 wing angles.
TEST_F(WingPolarCommand, ProfilesAreComputedWrittenAndReusedByTheNextRun) {
  test_support::writeFile(scratch / "wing.toml", R"(name = "2412"
semi_span = 4.0
re_root = 1.0e6
[[section]]
y = 0.0
chord = 1.0
profile = "naca2412"
[[section]]
y = 4.0
chord = 0.8
twist = -2.0
profile = "naca2412"
)");
  const Outcome first = run({wing(), "--alpha", "-4:16:1", "--threads", "4", "-o", out()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("2 computed, 0 reused"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("coupled method at Re 8e5 1e6"), std::string::npos) << first.out;
  const std::string csv = test_support::readFile(scratch / "out" / "wing_polar.csv");
  EXPECT_EQ(lines(csv), 22u);
  std::size_t converged = 0;
  for (std::size_t at = csv.find(",converged,"); at != std::string::npos;
       at = csv.find(",converged,", at + 1)) {
    ++converged;
  }
  EXPECT_GE(converged, 19u) << csv;
  const std::string section = test_support::readFile(scratch / "out" / "section1_polar.csv");
  EXPECT_EQ(section.rfind("RE,ALFA,method,status,", 0), 0u);
  // 2 Reynolds numbers x -11..25 deg (-4 deg less 2 deg of twist, less the margin of 5).
  EXPECT_EQ(lines(section), 1u + 2u * 37u);
  EXPECT_TRUE(fs::exists(scratch / "out" / "section2_polar.csv"));

  const Outcome second = run({wing(), "--alpha", "-4:16:1", "--threads", "1", "-o", out()});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("0 computed, 2 reused"), std::string::npos) << second.out;
  EXPECT_EQ(test_support::readFile(scratch / "out" / "wing_polar.csv"), csv);
}

// The closure set is part of a computed section polar's key: another set recomputes the
// polars kept in the folder (with --force, which keeps them for their keys), the same set
// reuses them. A small wing of NACA 0012 sections at one angle keeps it fast.
TEST_F(WingPolarCommand, AnotherClosureSetRecomputesTheSectionPolars) {
  const auto describe = [&](const std::string& closures) {
    test_support::writeFile(scratch / "wing.toml", "semi_span = 4.0\nre_root = 1.0e6\n" + closures +
                                                       "[[section]]\ny = 0.0\nchord = 1.0\n"
                                                       "profile = \"naca0012\"\n"
                                                       "[[section]]\ny = 4.0\nchord = 0.8\n"
                                                       "profile = \"naca0012\"\n");
  };
  const std::vector<std::string> args = {wing(),      "--alpha", "2",  "--stations", "8",
                                         "--threads", "2",       "-o", out(),        "--force"};
  describe("");
  const Outcome first = run(args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("2 computed, 0 reused"), std::string::npos) << first.out;
  const std::string defaultKey = test_support::readFile(scratch / "out" / "section1_polar.key");
  EXPECT_NE(
      test_support::readFile(scratch / "out" / "section1_polar.csv")
          .find(std::string(",") + coupled::closureSetName(coupled::kDefaultClosureSet) + ","),
      std::string::npos);

  describe("closures = \"drela1989\"\n");
  const Outcome other = run(args);
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_NE(other.out.find("2 computed, 0 reused"), std::string::npos) << other.out;
  EXPECT_NE(test_support::readFile(scratch / "out" / "section1_polar.key"), defaultKey);
  EXPECT_NE(test_support::readFile(scratch / "out" / "section1_polar.csv").find(",drela1989,"),
            std::string::npos);

  const Outcome same = run(args);
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.out.find("0 computed, 2 reused"), std::string::npos) << same.out;
}

}  // namespace
