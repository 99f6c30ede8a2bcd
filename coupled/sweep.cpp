#include "coupled/sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include "common/run_error.h"

namespace coupled {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;  // [rad]
constexpr double kSeedStep = 1.0 * kDegree;           // see runSweep
constexpr int kSeedStarts = 6;  // starts from scratch tried for a seed: 0..5 deg, see runSweep
constexpr int kSeedStartsBehind = 3;  // then 1..3 deg on the other side of 0, see runSweep
constexpr double kReynoldsStep = 1.4142135623730951;  // sqrt 2; see runSweep
constexpr int kReynoldsFactors = 4;  // starts at Re x 2, 4, 8, 16 when none converges at Re
// ... below this Reynolds number only, where whole chains fail on laminar layers separated
// at the trailing edge; above it the walk seldom helps and would multiply the time a
// failing point takes.
constexpr double kReynoldsWalkBelow = 2.0e5;

struct Chain {
  std::size_t re = 0;               // index into the Reynolds numbers
  std::vector<std::size_t> alphas;  // indices into the angles, in solution order
  // The first `replay` angles are solved only to reach the state the chain goes on from
  // (another chain solves and stores them); their results are not stored.
  std::size_t replay = 0;
  // Positions in `alphas` where a run of the request begins after the first one: a point
  // converged there or later is not used to go back over failed points before it.
  std::vector<std::size_t> barriers;
};

// A sequence of angles along which the sweep checks the trend of its points: the points
// from `checkFrom` on are compared with the converged points before them in `alphas`.
struct Lane {
  std::vector<std::size_t> alphas;  // indices into the angles, in the direction solved
  std::size_t checkFrom = 0;
  bool ascending = true;  // the direction solved: each point comes from the one below it
};

struct Plan {
  std::vector<Chain> chains;  // for every Reynolds number
  std::vector<Lane> lanes;    // of one Reynolds number
};

void checkOptions(const CoupledOptions& o, const std::vector<double>& reynolds,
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

// Replaces every non-finite number by 0 and marks the point failed, unless it is flagged
// supersonic: its numbers are not reported, and the flag is the reason it has none.
void sanitise(PointResult& r) {
  bool bad = false;
  const auto fix = [&](double& v) {
    if (!std::isfinite(v)) {
      v = 0.0;
      bad = true;
    }
  };
  for (double* v : {&r.CL, &r.CD, &r.CDf, &r.CDp, &r.CM, &r.xtrUpper, &r.xtrLower, &r.residual})
    fix(*v);
  for (LayerDistribution* d : {&r.upper, &r.lower, &r.wake})
    for (std::vector<double>* v :
         {&d->x, &d->y, &d->s, &d->ue, &d->dstar, &d->theta, &d->H, &d->cf, &d->nOrCtau})
      for (double& e : *v) fix(e);
  for (double& e : r.cp) fix(e);
  for (double& e : r.cpX) fix(e);
  if (bad && r.status != PointStatus::kSupersonic) r.status = PointStatus::kFailed;
}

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
  std::vector<std::size_t> order = runs.front();
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return alphas[a] < alphas[b]; });
  std::size_t start = 0;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const double d = std::abs(alphas[order[i]]);
    const double best = std::abs(alphas[order[start]]);
    if (d < best || (d == best && order[i] < order[start])) start = i;
  }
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

// Checks the points of `lane` from lane.checkFrom on (results and checks of one Reynolds
// number, in the request's order). A point is off the trend when it steps away from the
// converged point before it: by more than kOffTrendLift in CL (or kOffTrendMoment in CM)
// per degree, and by that much more than both the slope before (from the two converged
// points before it) and the slope after (to the converged point after it) account for. Its
// trend is the line from the point before it with the slope before (the slope after when
// there is none before). The points after it that go on within kOffTrendLift per degree
// from it are on the same branch and judged against the same line. Each point off the
// trend is solved again warm from the next converged point after it in the lane (reached
// from scratch) and from scratch at its own angle; of the solutions that converge the one
// nearest the trend is kept, and a different one is named in its check. Points are taken
// in the lane's order, each against the points kept before it.
void checkLane(const AirfoilGeometry& geometry, const CoupledOptions& options, double re,
               const std::vector<double>& alphas, const Lane& lane, PointResult* results,
               BranchCheck* checks) {
  const auto converged = [&](std::size_t a) {
    return results[a].status == PointStatus::kConverged;
  };
  // Lane positions of the converged point before / after position p at another angle.
  const auto before = [&](std::size_t p) -> std::optional<std::size_t> {
    for (std::size_t q = p; q-- > 0;)
      if (converged(lane.alphas[q]) && alphas[lane.alphas[q]] != alphas[lane.alphas[p]]) return q;
    return std::nullopt;
  };
  const auto after = [&](std::size_t p) -> std::optional<std::size_t> {
    for (std::size_t q = p + 1; q < lane.alphas.size(); ++q)
      if (converged(lane.alphas[q]) && alphas[lane.alphas[q]] != alphas[lane.alphas[p]]) return q;
    return std::nullopt;
  };
  using Value = double PointResult::*;
  const auto slope = [&](std::size_t from, std::size_t to, Value v) {
    return (results[to].*v - results[from].*v) / (alphas[to] - alphas[from]);
  };
  // The trend a point off it is judged by: the point before the step and the slope there.
  struct Trend {
    double alpha = 0.0;  // [deg]
    double CL = 0.0, CM = 0.0;
    double slopeCL = 0.0, slopeCM = 0.0;  // [1/deg]
  };
  std::optional<Trend> branch;  // while the points go on along a branch off the trend
  for (std::size_t p = lane.checkFrom; p < lane.alphas.size(); ++p) {
    const std::size_t a = lane.alphas[p];
    if (!converged(a)) continue;
    const std::optional<std::size_t> pb = before(p);
    if (!pb) continue;
    const std::size_t prev = lane.alphas[*pb];
    const double a0 = alphas[a], a1 = alphas[prev];
    const double span = std::max(1.0, std::abs(a0 - a1));  // [deg]
    Trend trend;
    const bool onBranch = branch && checks[prev].offTrend &&
                          std::abs(results[a].CL - results[prev].CL) <= kOffTrendLift * span;
    if (onBranch) {
      trend = *branch;
    } else {
      branch.reset();
      const std::optional<std::size_t> pb2 = before(*pb);
      const std::optional<std::size_t> pa = after(p);
      if (!pb2 && !pa) continue;
      const auto stepsAway = [&](Value v, double threshold) {
        const double jump = results[a].*v - results[prev].*v;
        const double limit = threshold * span;
        if (std::abs(jump) <= limit) return false;
        if (pb2 && std::abs(jump - slope(lane.alphas[*pb2], prev, v) * (a0 - a1)) <= limit)
          return false;
        return !(pa && std::abs(jump - slope(a, lane.alphas[*pa], v) * (a0 - a1)) <= limit);
      };
      if (!stepsAway(&PointResult::CL, kOffTrendLift) &&
          !stepsAway(&PointResult::CM, kOffTrendMoment))
        continue;
      trend.alpha = a1;
      trend.CL = results[prev].CL;
      trend.CM = results[prev].CM;
      if (pb2) {
        trend.slopeCL = slope(lane.alphas[*pb2], prev, &PointResult::CL);
        trend.slopeCM = slope(lane.alphas[*pb2], prev, &PointResult::CM);
      } else {
        trend.slopeCL = slope(a, lane.alphas[*pa], &PointResult::CL);
        trend.slopeCM = slope(a, lane.alphas[*pa], &PointResult::CM);
      }
    }
    const double expectedCL = trend.CL + trend.slopeCL * (a0 - trend.alpha);
    const double expectedCM = trend.CM + trend.slopeCM * (a0 - trend.alpha);
    const double reach = std::max(1.0, std::abs(a0 - trend.alpha));  // [deg]
    // How far a solution is from the trend, in units of the thresholds.
    const auto offBy = [&](const PointResult& s) {
      return std::max(std::abs(s.CL - expectedCL) / kOffTrendLift,
                      std::abs(s.CM - expectedCM) / kOffTrendMoment) /
             reach;
    };
    BranchCheck& check = checks[a];
    check.expectedCL = expectedCL;
    const BranchStart own = lane.ascending ? BranchStart::kBelow : BranchStart::kAbove;
    const BranchStart other = lane.ascending ? BranchStart::kAbove : BranchStart::kBelow;
    std::vector<std::pair<PointResult, BranchStart>> solutions;
    solutions.emplace_back(results[a], own);
    const double alpha = a0 * kDegree;
    if (const std::optional<std::size_t> pa = after(p)) {
      ViscousSolver solver(geometry, options);
      if (solver.solve(alphas[lane.alphas[*pa]] * kDegree, re, false).status ==
          PointStatus::kConverged)
        solutions.emplace_back(solver.solve(alpha, re, true), other);
    }
    {
      ViscousSolver solver(geometry, options);
      solutions.emplace_back(solver.solve(alpha, re, false), BranchStart::kCold);
    }
    std::size_t kept = 0;
    for (std::size_t k = 1; k < solutions.size(); ++k) {
      PointResult& s = solutions[k].first;
      s.alpha = a0;
      sanitise(s);
      if (s.status == PointStatus::kConverged && offBy(s) < offBy(solutions[kept].first)) kept = k;
    }
    for (std::size_t k = 0; k < solutions.size() && !check.otherFound; ++k) {
      const PointResult& s = solutions[k].first;
      if (k == kept || s.status != PointStatus::kConverged ||
          std::abs(s.CL - solutions[kept].first.CL) <= kSameBranchLift)
        continue;
      check.otherFound = true;
      check.otherCL = s.CL;
      check.otherStart = solutions[k].second;
    }
    if (kept != 0) results[a] = std::move(solutions[kept].first);
    check.offTrend = kept == 0 || offBy(results[a]) > 1.0;
    if (check.offTrend) {
      branch = trend;
    } else {
      branch.reset();
    }
  }
}

}  // namespace

std::vector<PointResult> runSweep(const AirfoilGeometry& geometry, const CoupledOptions& options,
                                  const std::vector<double>& reynolds,
                                  const std::vector<double>& alphas, unsigned threads,
                                  std::vector<BranchCheck>* checks) {
  checkOptions(options, reynolds, alphas);
  std::vector<PointResult> results(reynolds.size() * alphas.size());
  const Plan plan = planOf(reynolds.size(), alphas);
  const std::vector<Chain>& chains = plan.chains;
  std::atomic<std::size_t> next{0};
  const auto worker = [&]() {
    for (;;) {
      const std::size_t c = next.fetch_add(1);
      if (c >= chains.size()) return;
      const Chain& chain = chains[c];
      const double re = reynolds[chain.re];
      const auto failed = [](const PointResult& p) {
        return p.status != PointStatus::kConverged && p.status != PointStatus::kSupersonic;
      };
      const auto radians = [&](std::size_t a) { return alphas[a] * std::numbers::pi / 180.0; };
      // A chain in which no point converges is run again with the seed's continuation in
      // the Reynolds number (below) for its first point: only then, so that every chain
      // that converges somewhere keeps the solutions it reaches without it.
      for (const bool reynoldsWalk : {false, true}) {
        if (reynoldsWalk && re >= kReynoldsWalkBelow) break;
        ViscousSolver solver(geometry, options);
        bool warm = false;
        double lastAlpha = 0.0;            // [rad] of the last converged point
        std::size_t firstUnconverged = 0;  // chain index after the last converged point
        // The result r of a warm step to `to` from the converged `from`; when it failed, the
        // step again in two halves.
        const auto halvedIfFailed = [&](double from, double to, PointResult r) {
          if (failed(r) &&
              solver.solve(0.5 * (from + to), re, true).status == PointStatus::kConverged)
            r = solver.solve(to, re, true);
          return r;
        };
        std::size_t position = 0;  // in the chain, of the point being solved
        const auto store = [&](std::size_t a, PointResult r) {
          if (position < chain.replay) return;
          r.alpha = alphas[a];
          sanitise(r);
          results[chain.re * alphas.size() + a] = std::move(r);
        };
        for (std::size_t i = 0; i < chain.alphas.size(); ++i) {
          position = i;
          // A later run of a request that turns does not go back over the failed points of
          // the run before it: those were approached from the other side.
          if (i == chain.replay ||
              std::find(chain.barriers.begin(), chain.barriers.end(), i) != chain.barriers.end())
            firstUnconverged = std::max(firstUnconverged, i);
          const std::size_t a = chain.alphas[i];
          const double alpha = radians(a);
          PointResult r = solver.solve(alpha, re, warm);
          // A failed warm start tries again in two half steps from the last converged
          // angle, then cold.
          if (warm) r = halvedIfFailed(lastAlpha, alpha, std::move(r));
          if (warm && failed(r)) r = solver.solve(alpha, re, false);
          // Nothing converged yet in this chain: approach the angle from the angle
          // nearest 0 deg that converges from scratch, in steps of at most kSeedStep, a
          // step that fails tried again in two halves and then passed over (the next step
          // goes from the last angle that converged: in 2 deg steps stopped at the first
          // failure, 416 of the 456 points of the validation grid converged asked for alone;
          // in 1 deg steps passing over failures, 430). The starts: 0 deg, then whole
          // degrees toward the angle, up to kSeedStarts of them; for an angle within 1 deg
          // of 0, 1 deg on either side; then whole degrees on the other side of 0, up to
          // kSeedStartsBehind. (0 deg fails from scratch on some cambered sections whose
          // neighbours do not; on the BACNLF at Re 2e5 every start from 1 to -1 deg fails,
          // while 2 deg converges and the steps from it reach -1 deg, the chain from there
          // -4 deg.)
          if (!warm && failed(r)) {
            const int toward =
                std::min(kSeedStarts, static_cast<int>(std::ceil(std::abs(alpha) / kDegree)));
            std::vector<double> starts;
            for (int k = 0; k < toward; ++k) starts.push_back(std::copysign(k * kDegree, alpha));
            if (toward <= 1) starts.insert(starts.end(), {kDegree, -kDegree});
            for (int k = 1; k <= kSeedStartsBehind; ++k) {
              const double behind = -std::copysign(k * kDegree, alpha);
              if (std::find(starts.begin(), starts.end(), behind) == starts.end())
                starts.push_back(behind);
            }
            double from = 0.0;
            bool on = false;
            for (std::size_t k = 0; !on && k < starts.size(); ++k) {
              from = starts[k];
              on = solver.solve(from, re, false).status == PointStatus::kConverged;
            }
            // No start converges at this Reynolds number: the angle itself and then the
            // same starts at a larger one, then down to this one in steps of kReynoldsStep,
            // warm (continuation in the Reynolds number).
            PointResult walked;
            std::vector<double> highStarts{alpha};
            for (const double start : starts)
              if (start != alpha) highStarts.push_back(start);
            for (int m = 1; reynoldsWalk && !on && m <= kReynoldsFactors; ++m) {
              const double high = re * std::pow(kReynoldsStep, 2 * m);
              for (std::size_t k = 0; !on && k < highStarts.size(); ++k) {
                from = highStarts[k];
                if (solver.solve(from, high, false).status != PointStatus::kConverged) continue;
                on = true;
                for (int q = 2 * m - 1; on && q >= 0; --q) {
                  walked = solver.solve(from, re * std::pow(kReynoldsStep, q), true);
                  on = walked.status == PointStatus::kConverged;
                }
              }
            }
            if (on && from == alpha) r = std::move(walked);
            const int steps = static_cast<int>(std::ceil(std::abs(alpha - from) / kSeedStep));
            double at = from;
            for (int k = 1; on && k <= steps; ++k) {
              const double to = k == steps ? alpha : from + (alpha - from) * k / steps;
              PointResult s = halvedIfFailed(at, to, solver.solve(to, re, true));
              if (s.status == PointStatus::kConverged) at = to;
              if (k == steps) r = std::move(s);
            }
          }
          // The second run differs from the first only in the start of its first point:
          // if that fails again, the run ends and the rest keep the first run's results
          // (a walk for each of them would multiply the time a failing chain takes).
          if (reynoldsWalk && i == 0 && failed(r)) break;
          const bool converged = r.status == PointStatus::kConverged;
          if (converged) lastAlpha = alpha;
          store(a, std::move(r));
          // A converged point after points that failed (from every start, or warm from the
          // side they were approached from): go back over them from it, warm, each from the
          // one after it (a step that fails tried again in two halves), then solve this
          // point again so that the chain goes on from its own angle. A point where the
          // transition of one surface jumps (a laminar layer that reaches the trailing edge
          // at the next angle) is often reached from one side only.
          if (converged && firstUnconverged < i) {
            for (std::size_t k = i; k-- > firstUnconverged;) {
              const double back = radians(chain.alphas[k]);
              PointResult b = halvedIfFailed(lastAlpha, back, solver.solve(back, re, true));
              if (b.status != PointStatus::kConverged) break;
              lastAlpha = back;
              position = k;
              store(chain.alphas[k], std::move(b));
            }
            position = i;
            if (lastAlpha != alpha &&
                solver.solve(alpha, re, true).status == PointStatus::kConverged)
              lastAlpha = alpha;
          }
          warm = warm || converged;
          if (converged) firstUnconverged = i + 1;
        }
        if (warm) break;
      }
    }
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
