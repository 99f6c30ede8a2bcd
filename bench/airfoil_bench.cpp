// Timings of the airfoil analysis: the once-per-run setup (node placement, influence
// matrices, factorisation), the inviscid part of one pass (substitution,
// matrix-vector product, pressure integration, edge-velocity spline, stagnation point
// and velocity peak), and the bare arithmetic of the turbulent marching stages.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "airfoil/coefficients.h"
#include "airfoil/edge_velocity.h"
#include "airfoil/node_placement.h"
#include "airfoil/potential_flow.h"
#include "airfoil/run_state.h"
#include "airfoil/turbulent_layer.h"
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

// The arithmetic of the turbulent stages of one case and nothing else: 65 152 stages
// (the count of NACA 0012, Re 3e6, 4 deg over its 20 boundary-layer passes), each
// log10 RETETA, the shape correlation, Head's rates and the Runge-Kutta update, chained
// as in the marching, on 40 surfaces of 1629 stages from a transition point
// (RETETA 3000, H 1.4) in a mild adverse gradient. The floor under the turbulent part
// of a case: no spline, no station output, no panel walk.
void BM_TurbulentStageArithmetic(benchmark::State& state) {
  constexpr int kSurfaces = 40;
  constexpr int kStagesPerSurface = 1629;
  const float NU = static_cast<float>(100.0 / 3.0e6);
  const float UEDGE = 1.0f;
  const float DUEDS = -0.002f;
  const H1Solution start = h1FromShape(1.4f, 3000.0f);
  for (auto _ : state) {
    float sum = 0.0f;
    for (int surface = 0; surface < kSurfaces; ++surface) {
      float Y[2] = {static_cast<float>(3000.0 * NU), start.H1};
      RungeKuttaMemory rk;
      float DS = 0.0f;
      for (int k = 0; k < kStagesPerSurface; ++k) {
        const float RETETA = static_cast<float>(static_cast<double>(Y[0]) / NU);
        const float TETA = static_cast<float>(static_cast<double>(Y[0]) / UEDGE);
        if (rk.m == 0) DS = static_cast<float>(0.5 * TETA);
        const float LRE = static_cast<float>(std::log10(static_cast<double>(RETETA)));
        const float H = shapeFromH1Log(Y[1], LRE);
        const HeadRates rates = headRates(H, Y[1], TETA, UEDGE, DUEDS, RETETA);
        const float F[2] = {rates.F1, rates.F2};
        rk4Stage(Y, F, rk, DS);
      }
      sum += Y[0] + Y[1];
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TurbulentStageArithmetic)->Unit(benchmark::kMillisecond);

}  // namespace
