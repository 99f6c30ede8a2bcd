// The profiles a polar accepts, and points that keep their place and status whatever
// happens to their run.

#include "polar/polar_sweep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/sections.h"
namespace {

namespace fs = std::filesystem;
using test_support::readFile;

TEST(PolarSweep, ProfileFromAnyOfItsSources) {
  const test_support::ScratchFolder folder("polar-sweep");
  for (const char* name : {"e387.dat", "clarky-lednicer.dat"}) {
    test_support::writeFile(folder / name, test_support::dataFile(name));
  }
  const std::string ownFile = std::string(AERO_SOURCE_DIR) + "/examples/naca0012/naca0012.dat";
  const struct {
    std::string argument;
    polar::ProfileSource source;
    const char* name;
  } cases[] = {
      {ownFile, polar::ProfileSource::kCoordinateFile, "NACA 0012"},
      {(folder / "e387.dat").string(), polar::ProfileSource::kSelig, "E387"},
      {(folder / "clarky-lednicer.dat").string(), polar::ProfileSource::kLednicer, "CLARK Y"},
      {"NACA 2412", polar::ProfileSource::kNaca, "NACA 2412"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const polar::PolarProfile profile = polar::loadPolarProfile(c.argument, "", 40);
    EXPECT_EQ(profile.source, c.source);
    EXPECT_EQ(profile.name.substr(0, std::string(c.name).size()), c.name);
    EXPECT_FALSE(profile.coordinateText.empty());
  }
  // The program's own file reaches the runs byte for byte.
  EXPECT_EQ(polar::loadPolarProfile(ownFile, "", 40).coordinateText, readFile(ownFile));
  EXPECT_THROW(polar::loadPolarProfile((folder / "missing.dat").string(), "", 40),
               common::RunError);
}

// A point whose run cannot even start keeps its place among the others, with the reason.
TEST(PolarSweep, FailedRunKeepsItsPlace) {
  polar::PolarRequest request;
  request.profile = polar::loadPolarProfile("naca0012", "", 40);
  request.reynolds = {50.0, 1e6};  // the first is refused by the deck
  request.angles = {0.0, 2.0};
  const std::vector<polar::PolarPoint> points = polar::runPolar(request, 2);
  ASSERT_EQ(points.size(), 4u);
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_EQ(points[k].requestedRE, request.reynolds[k / 2]);
    EXPECT_EQ(points[k].requestedALFA, request.angles[k % 2]);
    const bool refused = k < 2;
    EXPECT_EQ(points[k].status == polar::PointStatus::kRunFailed, refused) << k;
    EXPECT_EQ(points[k].failure.find("Reynolds") != std::string::npos, refused) << k;
  }
}

}  // namespace
