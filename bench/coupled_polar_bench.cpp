// The coupled method against its peer: a 19-angle polar (-4 to 14 deg, Re 3e6, Ncrit 9)
// of the NACA 0012 on one core, and the same polar computed by the peer (run-xfoil, a
// packaged program run as a yardstick) in the same process run. Counters: converged
// points and wall time per converged point [ms]. The peer's time includes its start-up
// and the writing of its polar file, a few milliseconds of its total.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "coupled/sweep.h"
#include "sections/contour_import.h"

namespace {

constexpr double kReynolds = 3.0e6;
constexpr double kFirstAngle = -4.0;  // [deg]
constexpr int kAngles = 19;           // 1 deg steps

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path kSection =
    std::filesystem::path(AERO_SOURCE_DIR) / "tests/sections/data/n0012.dat";

// The section's contour as x and y.
std::pair<std::vector<double>, std::vector<double>> sectionContour() {
  const sections::ForeignContour c = sections::parseForeignContour(readText(kSection));
  std::vector<double> x, y;
  for (const auto& p : c.points) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  return {x, y};
}

// The polar's angles: kAngles from kFirstAngle in 1 deg steps [deg].
std::vector<double> polarAngles() {
  std::vector<double> alphas;
  for (int k = 0; k < kAngles; ++k) alphas.push_back(kFirstAngle + k);
  return alphas;
}

void BM_CoupledPolar19Angles(benchmark::State& state) {
  const auto [x, y] = sectionContour();
  const std::vector<double> alphas = polarAngles();
  int converged = 0;
  double seconds = 0.0;  // wall time of all iterations
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto results = coupled::runSweep(x, y, coupled::CoupledOptions{}, {kReynolds}, alphas, 1);
    converged = 0;
    for (const auto& r : results) converged += r.status == coupled::PointStatus::kConverged;
    benchmark::DoNotOptimize(results.data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["converged"] = converged;
  state.counters["ms_per_converged"] =
      converged > 0 ? seconds * 1e3 / static_cast<double>(state.iterations()) / converged : 0.0;
}
BENCHMARK(BM_CoupledPolar19Angles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same polar at Re 1e6 with the fewest, the default and the most panels --panels
// allows (docs/polar.md has what the count does to CL and CD).
void BM_CoupledPolarPanels(benchmark::State& state) {
  const auto [x, y] = sectionContour();
  const std::vector<double> alphas = polarAngles();
  coupled::CoupledOptions options;
  options.panels = static_cast<int>(state.range(0));
  int converged = 0;
  for (auto _ : state) {
    const auto results = coupled::runSweep(x, y, options, {1.0e6}, alphas, 1);
    converged = 0;
    for (const auto& r : results) converged += r.status == coupled::PointStatus::kConverged;
    benchmark::DoNotOptimize(results.data());
  }
  state.counters["converged"] = converged;
}
BENCHMARK(BM_CoupledPolarPanels)
    ->Arg(coupled::kMinPanelCount)
    ->Arg(coupled::kDefaultPanelCount)
    ->Arg(coupled::kMaxPanelCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: run-xfoil from the shared tools beside the source tree, in a scratch folder.
void BM_PeerPolar19Angles(benchmark::State& state) {
  const std::filesystem::path tool =
      std::filesystem::path(AERO_SOURCE_DIR).parent_path() / "shared/tools/run-xfoil";
  if (!std::filesystem::exists(tool)) {
    state.SkipWithError("the peer's tool is not beside the source tree");
    return;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("coupled_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(kSection, dir / "n0012.dat",
                             std::filesystem::copy_options::overwrite_existing);
  std::ostringstream script;
  script << "PLOP\nG\n\nLOAD n0012.dat\nPANE\nOPER\nVISC " << kReynolds
         << "\nMACH 0\nVPAR\nN 9\n\nITER 100\nPACC\npolar.txt\n\nASEQ " << kFirstAngle << " "
         << kFirstAngle + kAngles - 1 << " 1\nPACC\n\nQUIT\n";
  std::ofstream(dir / "script.in") << script.str();
  const std::string command = "cd '" + dir.string() + "' && rm -f polar.txt && '" + tool.string() +
                              "' < script.in > log.txt 2>&1";
  int converged = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the peer's run failed (is its package installed?)");
      break;
    }
    // Converged points: the polar's data lines after the dashed header line.
    std::istringstream polar(readText(dir / "polar.txt"));
    std::string line;
    bool data = false;
    converged = 0;
    while (std::getline(polar, line)) {
      if (data && line.find_first_not_of(" \r") != std::string::npos) ++converged;
      if (line.find("------") != std::string::npos) data = true;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::filesystem::remove_all(dir);
  state.counters["converged"] = converged;
  state.counters["ms_per_converged"] =
      converged > 0 ? seconds * 1e3 / static_cast<double>(state.iterations()) / converged : 0.0;
}
BENCHMARK(BM_PeerPolar19Angles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
