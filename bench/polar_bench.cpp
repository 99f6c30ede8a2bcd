// Throughput of polars: a 100-angle polar of NACA 0012 at one Reynolds number, every
// angle a whole 21-pass run in-process, on one thread and on two. The counter
// "angles/s" is the number of polar points finished per second of wall time.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "polar/polar_sweep.h"

namespace {

constexpr int kAngles = 100;  // -5 to 14.8 deg in steps of 0.2

void BM_Polar100Angles(benchmark::State& state) {
  polar::PolarRequest request;
  request.profile = sections::resolveProfile("naca0012", "", 40);
  request.reynolds = {3e6};
  for (int k = 0; k < kAngles; ++k) request.angles.push_back(-5.0 + 0.2 * k);
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    const std::vector<polar::PolarPoint> points = polar::runPolar(request, threads);
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["angles/s"] =
      benchmark::Counter(static_cast<double>(kAngles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Polar100Angles)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
