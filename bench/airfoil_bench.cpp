// Timings of the airfoil analysis: the once-per-run setup (node placement, influence
// matrices, factorisation) and the inviscid part of one pass (substitution,
// matrix-vector product, pressure integration, edge-velocity spline, stagnation point
// and velocity peak).

#include <benchmark/benchmark.h>

#include <memory>

#include "airfoil/coefficients.h"
#include "airfoil/edge_velocity.h"
#include "airfoil/node_placement.h"
#include "airfoil/potential_flow.h"
#include "airfoil/run_state.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "tests/airfoil/data/test_profiles.h"

namespace {

using namespace airfoil;

struct Sinks {
  common::MemoryChannel geralChannel{"GERAL"}, potenChannel{"POTEN"}, graficChannel{"GRAFIC"},
      consoleChannel{"console"};
  common::ReportWriter geral{geralChannel}, poten{potenChannel}, grafic{graficChannel},
      console{consoleChannel};
  PotentialFlowReports reports{geral, poten, grafic};
};

void prepareRun(AirfoilRun& run) {
  run.profile = testing::symmetricNaca(0.12, 40);
  run.spline.WFIT.fill(1.0f);
}

void BM_OncePerRunSetup(benchmark::State& state) {
  auto run = std::make_unique<AirfoilRun>();
  Sinks sinks;
  prepareRun(*run);
  for (auto _ : state) {
    run->settings.ALFA = 4.0f;
    placeNodes(run->profile, kNodeCount, run->geometry, run->nodeWork, sinks.geral, sinks.console);
    const int status =
        solvePotentialFlow(0, run->settings, run->driver.VW, false, false, run->geometry,
                           run->influence, run->potential, sinks.reports);
    benchmark::DoNotOptimize(status);
    sinks.geralChannel.clear();
  }
}
BENCHMARK(BM_OncePerRunSetup)->Unit(benchmark::kMicrosecond);

void BM_InviscidPartOfAPass(benchmark::State& state) {
  auto run = std::make_unique<AirfoilRun>();
  Sinks sinks;
  prepareRun(*run);
  run->settings.ALFA = 4.0f;
  placeNodes(run->profile, kNodeCount, run->geometry, run->nodeWork, sinks.geral, sinks.console);
  solvePotentialFlow(0, run->settings, run->driver.VW, false, false, run->geometry, run->influence,
                     run->potential, sinks.reports);
  for (auto _ : state) {
    solvePotentialFlow(2, run->settings, run->driver.VW, false, false, run->geometry,
                       run->influence, run->potential, sinks.reports);
    integratePressure(run->geometry, run->potential, run->coefficients);
    prepareEdgeVelocity(5, run->geometry, run->potential, run->KSTAG, run->edgeWork, run->spline,
                        run->splineWork);
    findStagnation(run->geometry, run->potential, run->KSTAG, run->spline, run->coefficients);
    findVelocityPeak(run->geometry, run->potential, run->spline, run->coefficients);
    benchmark::DoNotOptimize(run->coefficients.CPMIN);
    sinks.geralChannel.clear();
  }
}
BENCHMARK(BM_InviscidPartOfAPass)->Unit(benchmark::kMicrosecond);

}  // namespace
