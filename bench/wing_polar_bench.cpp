// The wing polar: the nonlinear lifting line alone on section data given (a tapered,
// washed-out wing of two sections that stall, 21 angles through the stall, 60 stations
// per semi-span, stations and influence set up included), and a whole run with its
// sections computed by the coupled method (NACA 2412, two sections, two Reynolds
// numbers each, -10..25 deg) on one thread and on four.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "wingpolar/nonlinear_lifting_line.h"
#include "wingpolar/section_data.h"
#include "wingpolar/wing_fixtures.h"
#include "wingpolar/wing_polar_command.h"

namespace {

wingpolar::WingDescription twoSections(double tipChord, double tipTwist) {
  wingpolar::WingDescription w;
  w.file = "bench.toml";
  w.semiSpan = 5.0;
  w.reRoot = 1.0e6;
  for (const auto& [y, c, t] : {std::tuple{0.0, 1.0, 0.0}, {5.0, tipChord, tipTwist}}) {
    wingpolar::WingSection s;
    s.y = y;
    s.chord = c;
    s.twist = t;
    w.sections.push_back(s);
  }
  return w;
}

std::vector<double> angles() {
  std::vector<double> a;
  for (int k = 0; k <= 20; ++k) a.push_back(-4.0 + k);  // -4..16 deg
  return a;
}

void BM_WingSolution(benchmark::State& state) {
  wingpolar::WingDescription w = twoSections(0.4, -3.0);
  std::vector<wingpolar::SectionData> data;
  for (wingpolar::WingSection& s : w.sections) {
    s.polarFile = "stall.pol";
    s.polar = test_support::stallingSection();
    data.push_back({{s.polar}, s.polarFile});
  }
  const int stations = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const wingpolar::WingStations st = wingpolar::wingStations(w, data, stations);
    const std::vector<wingpolar::WingPoint> points = wingpolar::solveWingPolar(st, angles());
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_WingSolution)
    ->Arg(40)
    ->Arg(60)
    ->Arg(120)
    ->ArgName("stations")
    ->Unit(benchmark::kMillisecond);

void BM_WholeRunWithCoupledSections(benchmark::State& state) {
  wingpolar::WingDescription w = twoSections(0.8, -2.0);
  for (wingpolar::WingSection& s : w.sections) s.profile = "naca2412";
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    const wingpolar::WingPolarRun run =
        wingpolar::runWingPolar(w, angles(), wingpolar::kDefaultStations, threads);
    benchmark::DoNotOptimize(run.points.data());
  }
}
BENCHMARK(BM_WholeRunWithCoupledSections)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
