// wing-plots (plots/wing_plots.py with the interpreter found at configure time as its
// first line, as installed) on the files of a wing-polar run whose last angle does not
// converge: every image is an 800 x 600 PNG with something drawn in it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/program_runner.h"
#include "support/scratch_folder.h"
#include "wingpolar/wing_polar_command.h"

#if !defined(AERO_PYTHON) || !defined(AERO_WING_PLOTS)
#error "the build must name the wing-plots command and its interpreter"
#endif

namespace {

namespace fs = std::filesystem;

// Width and height of a PNG from its IHDR chunk; 0 when the file is not one.
std::pair<unsigned, unsigned> pngSize(const fs::path& path) {
  const std::string head = test_support::readFile(path).substr(0, 24);
  if (head.size() < 24 || head.substr(1, 3) != "PNG" || head.substr(12, 4) != "IHDR") return {};
  const auto big = [&](std::size_t at) {
    unsigned value = 0;
    for (std::size_t k = 0; k < 4; ++k)
      value = value << 8 | static_cast<unsigned char>(head[at + k]);
    return value;
  };
  return {big(16), big(20)};
}

TEST(WingPlots, EveryImageIsDrawnWithAnAngleThatDidNotConverge) {
  if (std::string(AERO_PYTHON).empty()) GTEST_SKIP() << "no python3 with matplotlib at configure";
  const test_support::ScratchFolder folder("wing-plots");
  setenv("MPLCONFIGDIR", (folder / "mpl").c_str(), 1);
  fs::copy_file(std::string(AERO_SOURCE_DIR) + "/tests/wingpolar/data/n0012_re1e6_xfoil.pol",
                folder / "n0012.pol");
  test_support::writeFile(folder / "wing.toml",
                          "semi_span = 4\n[[section]]\ny = 0\nchord = 1\npolar = \"n0012.pol\"\n"
                          "[[section]]\ny = 4\nchord = 0.5\npolar = \"n0012.pol\"\n");
  std::ostringstream out, err;
  ASSERT_EQ(wingpolar::runWingPolarCommand({(folder / "wing.toml").string(), "--alpha", "-2:12:1",
                                            "-o", (folder / "polar").string()},
                                           out, err),
            0)
      << err.str();
  const fs::path images = folder / "images";
  const test_support::ProgramOutcome plots = test_support::runProgram(
      AERO_WING_PLOTS, folder.path(), {(folder / "polar").string(), "-o", images.string()});
  ASSERT_EQ(plots.status, 0) << plots.out << plots.err;
  for (const char* name :
       {"wing_cl_alpha.png", "wing_drag_polar.png", "wing_ld.png", "wing_span.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pngSize(images / name), (std::pair<unsigned, unsigned>{800, 600}));
    // Axes and labels alone compress to more than this; a blank image to a few hundred.
    EXPECT_GT(fs::file_size(images / name), 8000u);
  }
}

}  // namespace
