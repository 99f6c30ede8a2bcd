#include "wingpolar/wing_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/run_error.h"
#include "coupled/closures.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "wingpolar/section_data.h"

namespace {

using wingpolar::parseWingDescription;
using wingpolar::WingDescription;

const char* const kPolar =
    "   alpha    CL        CD       CDp       CM\n"
    "  ------ -------- --------- --------- --------\n"
    "  -4.000  -0.4278   0.00728   0.00118  -0.0060\n"
    "   8.000   0.9101   0.01209   0.00354  -0.0040\n";

// The polar files of the tests, by resolved path; any other path cannot be read.
std::string readPolar(const std::string& path) {
  static const std::map<std::string, std::string> files = {
      {"wings/tip.pol", kPolar}, {"wings/root.pol", kPolar}, {"wings/bad.pol", "alpha CL\n1 x\n"}};
  const auto it = files.find(path);
  if (it == files.end()) throw common::RunError("cannot read " + path + ": no such file", 1);
  return it->second;
}

WingDescription parse(const std::string& text) {
  return parseWingDescription(text, "wings/w.toml", readPolar);
}

const char* const kGood = R"(name = "tapered"
semi_span = 5.0
re_root = 2.0e6
mach = 0.1
[[section]]
y = 0
chord = 1.0
twist = 1.0
profile = "naca2412"
[[section]]
y = 5
chord = 0.5
twist = -2.0
polar = "tip.pol"
)";

TEST(WingDescription, ReadsPlanformSourcesAndLinearLaws) {
  const WingDescription w = parse(kGood);
  EXPECT_EQ(w.name, "tapered");
  EXPECT_EQ(w.semiSpan, 5.0);
  EXPECT_EQ(w.mach, 0.1);
  EXPECT_EQ(w.ncrit, 9.0);
  EXPECT_EQ(w.closures, coupled::kDefaultClosureSet);
  ASSERT_EQ(w.sections.size(), 2u);
  EXPECT_EQ(w.sections[0].profile, "naca2412");  // no such file: a designation
  EXPECT_EQ(w.sections[0].line, 5);
  EXPECT_EQ(w.sections[1].polarFile, "tip.pol");
  EXPECT_EQ(w.sections[1].polar.cl[1], 0.9101);
  EXPECT_DOUBLE_EQ(w.chordAt(2.5), 0.75);
  EXPECT_DOUBLE_EQ(w.twistAt(2.5), -0.5);
  EXPECT_DOUBLE_EQ(w.reynoldsOf(0.5), 1.0e6);
}

TEST(WingDescription, EveryClosureSetPolarOffersIsReadByItsName) {
  for (coupled::ClosureSet set : coupled::kOfferedClosureSets) {
    const std::string name = coupled::closureSetName(set);
    const WingDescription w = parse(std::string("closures = \"") + name + "\"\n" + kGood);
    EXPECT_EQ(w.closures, set) << name;
  }
}

TEST(WingDescription, SpeedAndViscosityGiveTheReynoldsNumberAndPolarsNeedNone) {
  std::string text = kGood;
  text.replace(text.find("re_root = 2.0e6"), 15, "speed = 30\nkinematic_viscosity = 1.5e-5");
  EXPECT_DOUBLE_EQ(parse(text).reynoldsOf(1.0), 2.0e6);
  const std::string polarsOnly =
      "semi_span = 2\n[[section]]\ny = 0\nchord = 1\npolar = \"root.pol\"\n[[section]]\ny = 2\n"
      "chord = 1\npolar = \"tip.pol\"\n";
  EXPECT_EQ(parse(polarsOnly).reynoldsOf(1.0), 0.0);
}

TEST(WingDescription, AProfileFileIsLookedForNextToTheDescriptionNotInTheCurrentFolder) {
  const test_support::ScratchFolder folder("wing-description");
  test_support::writeFile(folder / "clarky.dat", "0\n");
  const std::string text =
      "semi_span = 2\nre_root = 1e6\n[[section]]\ny = 0\nchord = 1\nprofile = \"clarky.dat\"\n"
      "[[section]]\ny = 2\nchord = 1\nprofile = \"naca2412\"\n";
  const WingDescription w = parseWingDescription(text, (folder / "w.toml").string(), readPolar);
  EXPECT_EQ(w.sections[0].profile, (folder / "clarky.dat").string());
  EXPECT_EQ(w.sections[1].profile, "naca2412");
  // A file of the name in the current folder only: the description's own path is kept,
  // and the import will refuse it.
  std::filesystem::create_directories(folder / "elsewhere");
  test_support::writeFile(folder / "elsewhere" / "e387.dat", "0\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder / "elsewhere");
  std::string other = text;
  other.replace(other.find("clarky.dat"), 10, "e387.dat");
  const WingDescription w2 = parseWingDescription(other, (folder / "w.toml").string(), readPolar);
  std::filesystem::current_path(before);
  EXPECT_EQ(w2.sections[0].profile, (folder / "e387.dat").string());
}

TEST(WingDescription, TheExampleReadsAndItsSectionsNeedThreeReynoldsNumbers) {
  const WingDescription w = wingpolar::readWingDescription(
      std::string(AERO_SOURCE_DIR) + "/examples/wing-polar-tapered/wing.toml");
  EXPECT_DOUBLE_EQ(w.reynoldsOf(1.0), 2.0e6);
  EXPECT_EQ(wingpolar::sectionReynolds(w, 0), (std::vector<double>{1.0e6, 1.41e6, 2.0e6}));
  EXPECT_EQ(wingpolar::sectionAngleGrid(w, {-4.0, 18.0}).front(), -11.0);
  EXPECT_EQ(wingpolar::sectionAngleGrid(w, {-4.0, 18.0}).back(), 25.0);
}

struct BadWing {
  const char* expected;  // the start of the message: PATH:LINE: KEY: WHAT
  const char* from;      // replaced in kGood ...
  const char* to;        // ... by this
};

class RefusedWingDescription : public ::testing::TestWithParam<BadWing> {};

TEST_P(RefusedWingDescription, OneLineNamesFileLineAndKey) {
  std::string text = kGood;
  const std::string from = GetParam().from;
  ASSERT_NE(text.find(from), std::string::npos) << from;
  text.replace(text.find(from), from.size(), GetParam().to);
  try {
    parse(text);
    FAIL() << "accepted: " << GetParam().expected;
  } catch (const common::RunError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind(GetParam().expected, 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(e.exitStatus(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWingDescription,
    ::testing::Values(
        BadWing{"wings/w.toml:2: syntax:", "semi_span = 5.0", "semi_span = = 5.0"},
        BadWing{"wings/w.toml:2: sweep: sweep and dihedral are not modelled", "semi_span = 5.0",
                "sweep = 5.0\nsemi_span = 5.0"},
        BadWing{"wings/w.toml:10: section 1 dihedral: sweep and dihedral", "profile = \"naca2412\"",
                "profile = \"naca2412\"\ndihedral = 3"},
        BadWing{"wings/w.toml:4: colour: unknown key", "mach = 0.1", "colour = 1"},
        BadWing{"wings/w.toml:12: section 2 chord: must be positive", "chord = 0.5", "chord = 0.0"},
        BadWing{"wings/w.toml:2: semi_span: takes a number", "semi_span = 5.0",
                "semi_span = \"5\""},
        BadWing{"wings/w.toml:2: semi_span: takes a finite number", "semi_span = 5.0",
                "semi_span = inf"},
        BadWing{"wings/w.toml:10: section 2 y: y must increase", "y = 5", "y = 0"},
        BadWing{"wings/w.toml:5: section 1 y: the first section is the root", "y = 0", "y = 1"},
        BadWing{"wings/w.toml:2: semi_span: the last section's y must equal", "semi_span = 5.0",
                "semi_span = 6.0"},
        BadWing{"wings/w.toml:10: other: unknown key", "[[section]]\ny = 5", "[[other]]\ny = 5"},
        BadWing{"wings/w.toml:5: section: a wing needs two or more",
                "[[section]]\ny = 5\nchord = 0.5\ntwist = -2.0\npolar = \"tip.pol\"\n", ""},
        BadWing{"wings/w.toml:3: re_root: give re_root or speed", "re_root = 2.0e6",
                "re_root = 2.0e6\nspeed = 30\nkinematic_viscosity = 1.5e-5"},
        BadWing{"wings/w.toml:5: re_root: a section names a profile", "re_root = 2.0e6", ""},
        BadWing{"wings/w.toml:3: kinematic_viscosity: speed and kinematic_viscosity go together",
                "re_root = 2.0e6", "speed = 30"},
        BadWing{"wings/w.toml:5: section 1 profile: give a profile or a polar, not both",
                "profile = \"naca2412\"", "profile = \"naca2412\"\npolar = \"root.pol\""},
        BadWing{"wings/w.toml:10: section 2 profile: give a profile or a polar",
                "polar = \"tip.pol\"", ""},
        BadWing{"wings/w.toml:14: section 2 polar: wings/nope.pol: cannot read",
                "polar = \"tip.pol\"", "polar = \"nope.pol\""},
        BadWing{"wings/w.toml:14: section 2 polar: wings/bad.pol: line 1: no column CD",
                "polar = \"tip.pol\"", "polar = \"bad.pol\""},
        BadWing{"wings/w.toml:4: mach: is 0 or more", "mach = 0.1", "mach = 1.5"},
        // The names and the wording of polar --closures.
        BadWing{"wings/w.toml:4: closures: is lowre, drela1989 or wallwake-lowre, not 'wallwake'",
                "mach = 0.1", "closures = \"wallwake\""},
        BadWing{"wings/w.toml:4: closures: takes a text in quotes", "mach = 0.1",
                "closures = 1989"},
        BadWing{"wings/w.toml:10: section 2 chord: missing", "chord = 0.5\n", ""},
        BadWing{"wings/w.toml:12: section 2 chord: is 1e-6 to 1e6", "chord = 0.5", "chord = 1e300"},
        // A quoted key may hold a line end; the message stays one line.
        BadWing{"wings/w.toml:4: a\\nb: unknown key", "mach = 0.1", "\"a\\nb\" = 1"}));

}  // namespace
