// The plot scripts of tools/plots on files the tools write: a small polar with its
// distributions, and the span file of a wing run. Every image must be a PNG of the
// stated size with something drawn in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "polar/polar_command.h"

#ifndef AERO_WING_EXE
#error "AERO_WING_EXE must name the built wing program"
#endif

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 800;  // 8 x 6 inches at 100 dots per inch
constexpr std::uint32_t kHeight = 600;
// Axes, labels and a legend alone compress to more than this; a blank 800 x 600
// image to a few hundred bytes.
constexpr std::uintmax_t kDrawnBytes = 8000;

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Width and height from the IHDR chunk that follows the signature; 0 x 0 when the
// file is not a PNG.
PngSize pngSize(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char head[24] = {};
  file.read(reinterpret_cast<char*>(head), sizeof head);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!file || !std::equal(signature, signature + 8, head) ||
      std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR") {
    return {};
  }
  const auto big = [&](int at) {
    return static_cast<std::uint32_t>(head[at]) << 24 |
           static_cast<std::uint32_t>(head[at + 1]) << 16 |
           static_cast<std::uint32_t>(head[at + 2]) << 8 | static_cast<std::uint32_t>(head[at + 3]);
  };
  return {big(16), big(20)};
}

// The interpreter that has Debian's python3-matplotlib.
std::string python() {
  return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

TEST(PolarPlots, ScriptsDrawEveryImage) {
  const fs::path folder = fs::temp_directory_path() / ("polar_plots_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string source = AERO_SOURCE_DIR;

  // 12 deg ends early with separation: its boundary-layer file has no stations.
  std::ostringstream out, err;
  ASSERT_EQ(polar::runPolarCommand({"naca0012", "--re", "1e6,3e6", "--alpha", "0,4,8,12",
                                    "--distributions", "4,12", "-o", (folder / "polar").string()},
                                   out, err, false),
            0)
      << err.str();
  const std::string wing = "cd '" + folder.string() + "' && '" + AERO_WING_EXE + "' < '" + source +
                           "/examples/wing-tapered/answers.txt' > wing.txt";
  ASSERT_EQ(std::system(wing.c_str()), 0);

  const fs::path images = folder / "images";
  const std::string env = "MPLCONFIGDIR='" + (folder / "mpl").string() + "' ";
  const std::string plots = env + python() + " '" + source + "/plots/polar_plots.py' '" +
                            (folder / "polar").string() + "' -o '" + images.string() + "' > '" +
                            (folder / "plots.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(plots.c_str()), 0) << "see " << (folder / "plots.txt");
  const std::string span = env + python() + " '" + source + "/plots/span_plots.py' '" +
                           (folder / "output_span.dat").string() + "' -o '" +
                           (images / "span.png").string() + "' >> '" +
                           (folder / "plots.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(span.c_str()), 0) << "see " << (folder / "plots.txt");

  for (const char* name :
       {"cl_alpha.png", "drag_polar.png", "cm_alpha.png", "cp_re1e6_a4.png", "cp_re3e6_a4.png",
        "cp_re3e6_a12.png", "bl_re1e6_a4.png", "bl_re3e6_a4.png", "span.png"}) {
    SCOPED_TRACE(name);
    const fs::path image = images / name;
    ASSERT_TRUE(fs::exists(image));
    const PngSize size = pngSize(image);
    EXPECT_EQ(size.width, kWidth);
    EXPECT_EQ(size.height, kHeight);
    EXPECT_GT(fs::file_size(image), kDrawnBytes);
  }
  EXPECT_FALSE(fs::exists(images / "bl_re3e6_a12.png")) << "no stations, no image";
  fs::remove_all(folder);
}

// A polar of the coupled method: its own columns, the wake in the boundary-layer image.
TEST(PolarPlots, CoupledPolarDrawsItsImages) {
  const fs::path folder =
      fs::temp_directory_path() / ("polar_plots_coupled_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ostringstream out, err;
  ASSERT_EQ(polar::runPolarCommand(
                {"naca0012", "--method", "coupled", "--re", "1e6", "--alpha", "-2,0,2,4",
                 "--distributions", "2", "-o", (folder / "polar").string()},
                out, err, false),
            0)
      << err.str();
  const fs::path images = folder / "images";
  const std::string plots = "MPLCONFIGDIR='" + (folder / "mpl").string() + "' " + python() + " '" +
                            AERO_SOURCE_DIR + "/plots/polar_plots.py' '" +
                            (folder / "polar").string() + "' -o '" + images.string() + "' > '" +
                            (folder / "plots.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(plots.c_str()), 0) << "see " << (folder / "plots.txt");
  for (const char* name : {"cl_alpha.png", "drag_polar.png", "cm_alpha.png", "xtr_alpha.png",
                           "cp_re1e6_a2.png", "bl_re1e6_a2.png"}) {
    SCOPED_TRACE(name);
    const fs::path image = images / name;
    ASSERT_TRUE(fs::exists(image));
    const PngSize size = pngSize(image);
    EXPECT_EQ(size.width, kWidth);
    EXPECT_EQ(size.height, kHeight);
    EXPECT_GT(fs::file_size(image), kDrawnBytes);
  }
  fs::remove_all(folder);
}

}  // namespace
