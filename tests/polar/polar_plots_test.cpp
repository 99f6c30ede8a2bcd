// The plot commands (plots/ with the interpreter found at configure time as their first
// line, as installed) on files the tools write: a small polar with its distributions,
// and the span file of a wing run. Every image must be a PNG of the stated size with
// something drawn in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "polar/polar_command.h"
#include "support/files.h"
#include "support/program_runner.h"
#include "support/scratch_folder.h"

#if !defined(AERO_WING_EXE) || !defined(AERO_PYTHON) || !defined(AERO_POLAR_PLOTS) || \
    !defined(AERO_SPAN_PLOTS)
#error "the build must name the wing program, the plot commands and their interpreter"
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

// Each of `names` in `images` is an 800 x 600 PNG with something drawn on it.
void expectDrawnImages(const fs::path& images, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const fs::path image = images / name;
    ASSERT_TRUE(fs::exists(image));
    const PngSize size = pngSize(image);
    EXPECT_EQ(size.width, kWidth);
    EXPECT_EQ(size.height, kHeight);
    EXPECT_GT(fs::file_size(image), kDrawnBytes);
  }
}

TEST(PolarPlots, ScriptsDrawEveryImage) {
  if (std::string(AERO_PYTHON).empty()) GTEST_SKIP() << "no python3 with matplotlib at configure";
  const test_support::ScratchFolder folder("polar-plots");
  setenv("MPLCONFIGDIR", (folder / "mpl").c_str(), 1);

  // 12 deg ends early with separation: its boundary-layer file has no stations.
  std::ostringstream out, err;
  ASSERT_EQ(polar::runPolarCommand({"naca0012", "--re", "1e6,3e6", "--alpha", "0,4,8,12",
                                    "--distributions", "4,12", "-o", (folder / "polar").string()},
                                   out, err, false),
            0)
      << err.str();
  const test_support::ProgramOutcome wing = test_support::runProgram(
      AERO_WING_EXE, folder.path(), {},
      test_support::readFile(std::string(AERO_SOURCE_DIR) + "/examples/wing-tapered/answers.txt"));
  ASSERT_EQ(wing.status, 0) << wing.err;

  const fs::path images = folder / "images";
  const test_support::ProgramOutcome plots = test_support::runProgram(
      AERO_POLAR_PLOTS, folder.path(), {(folder / "polar").string(), "-o", images.string()});
  ASSERT_EQ(plots.status, 0) << plots.out << plots.err;
  const test_support::ProgramOutcome span = test_support::runProgram(
      AERO_SPAN_PLOTS, folder.path(), {"output_span.dat", "-o", (images / "span.png").string()});
  ASSERT_EQ(span.status, 0) << span.out << span.err;

  expectDrawnImages(images, {"cl_alpha.png", "drag_polar.png", "cm_alpha.png", "cp_re1e6_a4.png",
                             "cp_re3e6_a4.png", "cp_re3e6_a12.png", "bl_re1e6_a4.png",
                             "bl_re3e6_a4.png", "span.png"});
  EXPECT_FALSE(fs::exists(images / "bl_re3e6_a12.png")) << "no stations, no image";
}

// The lines of the polar plots break at a point without values and across a missing
// angle of the regular step, instead of joining the points on either side.
TEST(PolarPlots, LinesBreakWhereValuesOrAnglesAreMissing) {
  if (std::string(AERO_PYTHON).empty()) GTEST_SKIP() << "no python3 with matplotlib at configure";
  const test_support::ScratchFolder folder("polar-gaps");
  setenv("MPLCONFIGDIR", (folder / "mpl").c_str(), 1);
  // Angles 0..6 in steps of 1 with 4 missing; 2 cannot proceed.
  const std::string check =
      "import sys\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "import polar_plots\n"
      "rows = [dict(ALFA=a, status=s, CLGAMMA=v) for a, s, v in (\n"
      "    ('0', 'completed', '0.1'), ('1', 'completed', '0.2'),\n"
      "    ('2', 'cannot-proceed', ''), ('3', 'separated', '0.4'),\n"
      "    ('5', 'completed', '0.6'), ('6', 'completed', '0.7'))]\n"
      "xs, ys = polar_plots.with_gaps(rows, 'ALFA', 'CLGAMMA')\n"
      "print(' '.join('-' if y != y else str(y) for y in ys))\n";
  test_support::writeFile(folder / "check.py", check);
  const test_support::ProgramOutcome run = test_support::runProgram(
      AERO_PYTHON, folder.path(), {"check.py", std::string(AERO_SOURCE_DIR) + "/plots"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0.1 0.2 - 0.4 - 0.6 0.7\n");
}

// A polar of the coupled method: its own columns, the wake in the boundary-layer image.
TEST(PolarPlots, CoupledPolarDrawsItsImages) {
  if (std::string(AERO_PYTHON).empty()) GTEST_SKIP() << "no python3 with matplotlib at configure";
  const test_support::ScratchFolder folder("polar-plots-coupled");
  setenv("MPLCONFIGDIR", (folder / "mpl").c_str(), 1);
  std::ostringstream out, err;
  ASSERT_EQ(polar::runPolarCommand(
                {"naca0012", "--method", "coupled", "--re", "1e6", "--alpha", "-2,0,2,4",
                 "--panels", "120", "--distributions", "2", "-o", (folder / "polar").string()},
                out, err, false),
            0)
      << err.str();
  const fs::path images = folder / "images";
  const test_support::ProgramOutcome plots = test_support::runProgram(
      AERO_POLAR_PLOTS, folder.path(), {(folder / "polar").string(), "-o", images.string()});
  ASSERT_EQ(plots.status, 0) << plots.out << plots.err;
  expectDrawnImages(images, {"cl_alpha.png", "drag_polar.png", "cm_alpha.png", "xtr_alpha.png",
                             "cp_re1e6_a2.png", "bl_re1e6_a2.png"});
  EXPECT_FALSE(fs::exists(images / "ch_alpha.png"));
}

// A flapped section: the hinge moment gets its image, the pressure image its hinge.
TEST(PolarPlots, FlappedPolarDrawsTheHingeMoment) {
  if (std::string(AERO_PYTHON).empty()) GTEST_SKIP() << "no python3 with matplotlib at configure";
  const test_support::ScratchFolder folder("polar-plots-flap");
  setenv("MPLCONFIGDIR", (folder / "mpl").c_str(), 1);
  std::ostringstream out, err;
  ASSERT_EQ(polar::runPolarCommand({"naca0012", "--method", "coupled", "--re", "1e6", "--alpha",
                                    "0,2", "--panels", "120", "--flap", "0.75,mid,5",
                                    "--distributions", "2", "-o", (folder / "polar").string()},
                                   out, err, false),
            0)
      << err.str();
  const fs::path images = folder / "images";
  const test_support::ProgramOutcome plots = test_support::runProgram(
      AERO_POLAR_PLOTS, folder.path(), {(folder / "polar").string(), "-o", images.string()});
  ASSERT_EQ(plots.status, 0) << plots.out << plots.err;
  expectDrawnImages(images, {"ch_alpha.png", "cp_re1e6_a2.png"});
}

// Target lifts (one beyond the maximum: a row without an angle) and a fixed loading (a
// Reynolds number per point, the group named by Re*sqrt(CL)) draw like any coupled polar.
TEST(PolarPlots, TargetLiftAndFixedLoadingPolarsDrawTheirImages) {
  if (std::string(AERO_PYTHON).empty()) GTEST_SKIP() << "no python3 with matplotlib at configure";
  const test_support::ScratchFolder folder("polar-plots-operating");
  setenv("MPLCONFIGDIR", (folder / "mpl").c_str(), 1);
  for (const auto& [name, list] :
       {std::pair{"lift", std::vector<std::string>{"--re", "1e6", "--cl", "0.2,0.6,3"}},
        std::pair{"loading", std::vector<std::string>{"--re-sqrt-cl", "5e5", "--alpha", "0,2,4",
                                                      "--distributions", "2"}}}) {
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"naca2412", "--method", "coupled", "--panels", "120"};
    args.insert(args.end(), list.begin(), list.end());
    args.insert(args.end(), {"-o", (folder / name).string()});
    std::ostringstream out, err;
    ASSERT_EQ(polar::runPolarCommand(args, out, err, false), 0) << err.str();
    const fs::path images = folder / (std::string(name) + "-images");
    const test_support::ProgramOutcome plots = test_support::runProgram(
        AERO_POLAR_PLOTS, folder.path(), {(folder / name).string(), "-o", images.string()});
    ASSERT_EQ(plots.status, 0) << plots.out << plots.err;
    expectDrawnImages(images, {"cl_alpha.png", "drag_polar.png", "cm_alpha.png", "xtr_alpha.png"});
  }
  expectDrawnImages(folder / "loading-images", {"cp_resqrtcl5e5_a2.png", "bl_resqrtcl5e5_a2.png"});
}

}  // namespace
