// Timings of the inviscid part of the coupled method at the default 160 panels: the
// repanelling of a 2 x 200-point NACA 2412 contour, the assembly and factorisation of the
// panel system with its 0 and 90 deg solutions and the vortex response to the airfoil
// sources, the wake trace and the mass-influence matrix D, and all of them together.

#include <benchmark/benchmark.h>

#include <numbers>

#include "coupled/geometry.h"
#include "coupled/panel_method.h"
#include "coupled/wake.h"
#include "tests/coupled/profiles.h"

namespace {

constexpr double kAlpha = 4.0 * std::numbers::pi / 180.0;

const coupled_test::Contour& contour() {
  static const coupled_test::Contour c = coupled_test::nacaContour("2412", true);
  return c;
}

void BM_Repanel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(coupled::repanel(contour().x, contour().y));
}
BENCHMARK(BM_Repanel)->Unit(benchmark::kMicrosecond);

void BM_FactorPanelSystem(benchmark::State& state) {
  const coupled::AirfoilGeometry g = coupled::repanel(contour().x, contour().y);
  for (auto _ : state) {
    coupled::PanelSolver solver(g);
    benchmark::DoNotOptimize(solver.status());
  }
}
BENCHMARK(BM_FactorPanelSystem)->Unit(benchmark::kMicrosecond);

void BM_WakeAndMassInfluence(benchmark::State& state) {
  const coupled::PanelSolver solver(coupled::repanel(contour().x, contour().y));
  coupled::Wake wake = coupled::traceWake(solver, kAlpha);
  coupled::MassInfluence influence(solver, wake.nodes());
  for (auto _ : state) {
    coupled::traceWake(solver, kAlpha, 1.0, wake);
    influence.build(wake);
    benchmark::DoNotOptimize(influence.D().at(0, 0));
  }
}
BENCHMARK(BM_WakeAndMassInfluence)->Unit(benchmark::kMicrosecond);

void BM_WholeSetup(benchmark::State& state) {
  for (auto _ : state) {
    const coupled::PanelSolver solver(coupled::repanel(contour().x, contour().y));
    const coupled::Wake wake = coupled::traceWake(solver, kAlpha);
    coupled::MassInfluence influence(solver, wake.nodes());
    influence.build(wake);
    benchmark::DoNotOptimize(influence.D().at(0, 0));
  }
}
BENCHMARK(BM_WholeSetup)->Unit(benchmark::kMicrosecond);

}  // namespace
