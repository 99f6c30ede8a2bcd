// The profile arguments every front end accepts, and the messages of the ones refused.

#include "sections/profile_argument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/run_error.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/sections.h"

namespace {

using test_support::readFile;

const std::string kOwnFile = std::string(AERO_SOURCE_DIR) + "/examples/naca0012/naca0012.dat";

TEST(ProfileArgument, ProfileFromAnyOfItsSources) {
  const test_support::ScratchFolder folder("profile-argument");
  for (const char* name : {"e387.dat", "clarky-lednicer.dat"}) {
    test_support::writeFile(folder / name, test_support::dataFile(name));
  }
  const struct {
    std::string argument;
    sections::ProfileSource source;
    const char* name;
  } cases[] = {
      {kOwnFile, sections::ProfileSource::kCoordinateFile, "NACA 0012"},
      {(folder / "e387.dat").string(), sections::ProfileSource::kSelig, "E387"},
      {(folder / "clarky-lednicer.dat").string(), sections::ProfileSource::kLednicer, "CLARK Y"},
      {"NACA 2412", sections::ProfileSource::kNaca, "NACA 2412"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const sections::ResolvedProfile profile = sections::resolveProfile(c.argument, "", 40);
    EXPECT_EQ(profile.source, c.source);
    EXPECT_EQ(profile.origin, c.argument);
    EXPECT_EQ(profile.name.substr(0, std::string(c.name).size()), c.name);
    EXPECT_FALSE(profile.coordinateText.empty());
    EXPECT_FALSE(profile.description.empty());
  }
  // The program's own file reaches the runs byte for byte.
  EXPECT_EQ(sections::resolveProfile(kOwnFile, "", 40).coordinateText, readFile(kOwnFile));
}

// A given name replaces that of a generated or imported profile; the program's own file
// keeps its name line, and says so.
TEST(ProfileArgument, GivenNameReplacesAllButTheProgramsOwnFile) {
  EXPECT_EQ(sections::resolveProfile("naca2412", "MY WING", 40).name, "MY WING");
  const sections::ResolvedProfile own = sections::resolveProfile(kOwnFile, "MY WING", 40);
  EXPECT_EQ(own.name.substr(0, 9), "NACA 0012");
  EXPECT_NE(own.description.find("--name is ignored"), std::string::npos);
}

TEST(ProfileArgument, RefusalsNameTheArgumentAndWhy) {
  const test_support::ScratchFolder folder("profile-argument");
  const std::string huge = (folder / "huge.dat").string();
  test_support::writeFile(huge, std::string((1 << 20) + 1, ' '));
  const std::string garbled = (folder / "garbled.dat").string();
  test_support::writeFile(garbled, "WING\n0.5 oops\n");
  const std::string missing = (folder / "missing.dat").string();
  const struct {
    std::string argument;
    std::string messageStart;
  } cases[] = {
      {missing, missing + " is neither a file nor a NACA designation ("},
      {"naca99999", "naca99999 is neither a file nor a NACA designation ("},
      {huge, huge + ": 1048577 bytes, too large for a coordinate file"},
      {garbled, garbled + ": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    try {
      sections::resolveProfile(c.argument, "", 40);
      ADD_FAILURE() << "accepted";
    } catch (const common::RunError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.messageStart.size()), c.messageStart) << e.what();
    }
  }
}

}  // namespace
