// Timings of whole runs of the airfoil analysis, in process: DADOS and the NACA 0012
// coordinate file of examples/naca0012 in an in-memory folder, the reports written to
// memory, runAirfoil on a freshly constructed run each time.
//
//   OneCase/reports:0  one 21-pass case, Re 3e6, 4 deg, every report switched off
//   OneCase/reports:1  the same with every report switched on (POTEN, CAMLIM, GRAFIC)
//   Polar17            one run of 17 cases, -4..12 deg by 1 deg at Re 3e6, reports off,
//                      each case after the first by a continuation record
//
// A run also places the nodes and factors the influence matrix once (see
// BM_OncePerRunSetup in airfoil_bench), a small part of a one-case run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"

namespace {

std::string coordinateFile() {
  std::ifstream in(
      std::filesystem::path(AERO_SOURCE_DIR) / "examples" / "naca0012" / "naca0012.dat",
      std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A deck of the angles first..last [deg] by 1 deg at Re 3e6, Cebeci & Smith transition.
std::string deck(bool reports, int first, int last) {
  std::string text = "naca0012.dat\n";
  text += reports ? "1 1 1 1\n" : "0 0 0 0\n";
  text += "1\n3.0E6\n";
  for (int alfa = first; alfa <= last; ++alfa) {
    if (alfa != first) text += "1\n";
    text += std::to_string(alfa) + ".0\n";
  }
  text += "0\n0\n";
  return text;
}

void runDeck(benchmark::State& state, const std::string& dados) {
  const std::string coordinates = coordinateFile();
  common::MemoryChannel consoleChannel{"console"};
  common::ReportWriter console{consoleChannel};
  for (auto _ : state) {
    common::MemoryFileSystem files;
    files.files()["DADOS"] = dados;
    files.files()["naca0012.dat"] = coordinates;
    auto run = std::make_unique<airfoil::AirfoilRun>();
    const airfoil::RunOutcome outcome = airfoil::runAirfoil(*run, files, console);
    if (outcome != airfoil::RunOutcome::kCompleted)
      state.SkipWithError("the deck did not complete");
    benchmark::DoNotOptimize(files.file("GERAL").size());
  }
}

void BM_OneCase(benchmark::State& state) {
  runDeck(state, deck(state.range(0) != 0, 4, 4));
}
BENCHMARK(BM_OneCase)->ArgName("reports")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Polar17(benchmark::State& state) {
  runDeck(state, deck(false, -4, 12));
}
BENCHMARK(BM_Polar17)->Unit(benchmark::kMillisecond);

}  // namespace
