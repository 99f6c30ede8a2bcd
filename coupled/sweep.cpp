#include "coupled/sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "common/run_error.h"
#include "coupled/branch_check.h"
#include "coupled/chain.h"

namespace coupled {

namespace {

struct Plan {
  std::vector<Chain> chains;  // for every Reynolds number
  std::vector<Lane> lanes;    // of one Reynolds number
};

// The request's angles cut into monotonic runs, in the request's order: a run goes on
// while the angles keep the direction of its first step; an angle equal to the one before
// stays in its run.
std::vector<std::vector<std::size_t>> monotonicRuns(const std::vector<double>& alphas) {
  std::vector<std::vector<std::size_t>> runs;
  int direction = 0;
  for (std::size_t i = 0; i < alphas.size(); ++i) {
    const double step = i == 0 ? 0.0 : alphas[i] - alphas[i - 1];
    const int d = step > 0.0 ? 1 : (step < 0.0 ? -1 : 0);
    if (i == 0 || (direction != 0 && d != 0 && d != direction)) {
      runs.emplace_back();
      direction = 0;
    } else if (direction == 0) {
      direction = d;
    }
    runs.back().push_back(i);
  }
  return runs;
}

Plan planOf(std::size_t reCount, const std::vector<double>& alphas) {
  Plan plan;
  const std::vector<std::vector<std::size_t>> runs = monotonicRuns(alphas);
  if (runs.empty()) return plan;
  // The first run, sorted, is split at the angle nearest 0 deg.
  const auto [order, start] = splitAtZero(runs.front(), alphas);
  Chain up;
  for (std::size_t i = start; i < order.size(); ++i) up.alphas.push_back(order[i]);
  Chain down;
  for (std::size_t i = start; i-- > 0;) down.alphas.push_back(order[i]);
  Lane upLane{order, start, true};
  Lane downLane{{order.rbegin(), order.rend()}, order.size() - start, false};
  plan.lanes = {upLane};
  if (!down.alphas.empty()) plan.lanes.push_back(downLane);
  // The later runs, one chain in the request's order, go on from the state of the first
  // run's last angle: at the end of its chain, or (a run down to the angle nearest 0 from
  // above) the first point of the chain up, solved again for it.
  Chain later;
  const std::size_t last = runs.front().back();
  for (std::size_t r = 1; r < runs.size(); ++r) {
    later.barriers.push_back(later.alphas.size());
    later.alphas.insert(later.alphas.end(), runs[r].begin(), runs[r].end());
    const bool ascending = runs[r].size() < 2 ? alphas[runs[r].front()] > alphas[runs[r - 1].back()]
                                              : alphas[runs[r][1]] > alphas[runs[r][0]];
    plan.lanes.push_back({runs[r], 0, ascending});
  }
  if (!later.alphas.empty()) {
    Chain& from = !down.alphas.empty() && down.alphas.back() == last ? down : up;
    if (from.alphas.back() == last) {
      for (std::size_t& b : later.barriers) b += from.alphas.size();
      from.alphas.insert(from.alphas.end(), later.alphas.begin(), later.alphas.end());
      from.barriers = later.barriers;
      later.alphas.clear();
    } else {
      later.replay = 1;
      later.alphas.insert(later.alphas.begin(), last);
      for (std::size_t& b : later.barriers) b += 1;
    }
  }
  for (std::size_t r = 0; r < reCount; ++r) {
    for (Chain* c : {&up, &down, &later}) {
      if (c->alphas.empty()) continue;
      plan.chains.push_back(*c);
      plan.chains.back().re = r;
    }
  }
  return plan;
}

// Runs the chains on up to `threads` threads (at least one), each chain on one thread,
// taken in the plan's order as threads come free; a chain writes only its own results
// (runChain), so the results do not depend on the thread count.
void runChains(const AirfoilGeometry& geometry, const CoupledOptions& options,
               const std::vector<double>& reynolds, const std::vector<double>& alphas,
               const std::vector<Chain>& chains, unsigned threads,
               std::vector<PointResult>& results) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&]() {
    for (std::size_t c = next.fetch_add(1); c < chains.size(); c = next.fetch_add(1))
      runChain(geometry, options, reynolds, alphas, chains[c], results);
  };
  const unsigned count = std::max(
      1u,
      std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(chains.size(), 1))));
  if (count == 1) {
    worker();
  } else {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < count; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
  }
}

}  // namespace

void checkSweepRequest(const CoupledOptions& o, const std::vector<double>& reynolds,
                       const std::vector<double>& alphas) {
  if (!(o.mach >= 0.0 && o.mach < kMaxMach))
    throw common::RunError("coupled: Mach number must lie in [0, 0.99)");
  if (!(o.ncrit > 0.0 && std::isfinite(o.ncrit)))
    throw common::RunError("coupled: Ncrit must be positive");
  for (const auto& x : {o.xtrUpper, o.xtrLower})
    if (x && !(*x >= 0.0 && *x <= 100.0))
      throw common::RunError("coupled: forced transition must lie in [0, 100] % chord");
  for (double re : reynolds)
    if (!(re > 0.0 && std::isfinite(re)))
      throw common::RunError("coupled: Reynolds numbers must be positive");
  for (double a : alphas)
    if (!std::isfinite(a)) throw common::RunError("coupled: angles must be finite");
}

std::vector<PointResult> runSweep(const AirfoilGeometry& geometry, const CoupledOptions& options,
                                  const std::vector<double>& reynolds,
                                  const std::vector<double>& alphas, unsigned threads,
                                  std::vector<BranchCheck>* checks) {
  checkSweepRequest(options, reynolds, alphas);
  std::vector<PointResult> results(reynolds.size() * alphas.size());
  const Plan plan = planOf(reynolds.size(), alphas);
  runChains(geometry, options, reynolds, alphas, plan.chains, threads, results);
  std::vector<BranchCheck> found(results.size());
  for (std::size_t r = 0; r < reynolds.size(); ++r)
    for (const Lane& lane : plan.lanes)
      checkLane(geometry, options, reynolds[r], alphas, lane, &results[r * alphas.size()],
                &found[r * alphas.size()]);
  if (checks) *checks = std::move(found);
  return results;
}

std::vector<PointResult> runSweep(std::span<const double> x, std::span<const double> y,
                                  const CoupledOptions& options,
                                  const std::vector<double>& reynolds,
                                  const std::vector<double>& alphas, unsigned threads) {
  PanelOptions po;
  po.panels = options.panels;
  return runSweep(repanel(x, y, po), options, reynolds, alphas, threads);
}

std::vector<PointResult> runSweep(const sections::CoordinateFile& file,
                                  const CoupledOptions& options,
                                  const std::vector<double>& reynolds,
                                  const std::vector<double>& alphas, unsigned threads) {
  PanelOptions po;
  po.panels = options.panels;
  return runSweep(repanel(file, po), options, reynolds, alphas, threads);
}

}  // namespace coupled
