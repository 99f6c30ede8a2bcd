#include "coupled/target_lift.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/run_error.h"
#include "coupled/chain.h"
#include "coupled/operating_walker.h"
#include "coupled/sweep.h"

namespace coupled {

double reynoldsOf(const ReynoldsLaw& law, double CL) {
  if (!law.fixedLoading) return law.value;
  const double lift = std::isfinite(CL) ? std::max(CL, kMinLoadingLift) : kMinLoadingLift;
  return std::min(law.value / std::sqrt(lift), kMaxLoadingFactor * law.value);
}

std::string extremeLiftWarning(const OperatingResult& result) {
  if (!result.haveExtreme || result.status == OperatingStatus::kReached) return {};
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s lift reached %.4f at %.3f deg",
                result.target >= result.extremeCL ? "highest" : "lowest", result.extremeCL,
                result.extremeAlpha);
  return buffer;
}

std::vector<OperatingResult> runTargetLift(const AirfoilGeometry& geometry,
                                           const CoupledOptions& options, const ReynoldsLaw& law,
                                           const std::vector<double>& targets, int maxSolves) {
  checkSweepRequest(options, {law.value}, {});
  for (double T : targets)
    if (!std::isfinite(T)) throw common::RunError("coupled: target lifts must be finite");
  OperatingWalker walker(geometry, options, law, maxSolves);
  std::vector<OperatingResult> results;
  for (double T : targets) results.push_back(walker.target(T));
  return results;
}

std::vector<OperatingResult> runFixedLoading(const AirfoilGeometry& geometry,
                                             const CoupledOptions& options, double value,
                                             const std::vector<double>& alphas) {
  checkSweepRequest(options, {value}, alphas);
  std::vector<OperatingResult> results(alphas.size());
  if (alphas.empty()) return results;
  // The chains of coupled/sweep.h: from the angle nearest 0 deg (the first such of the
  // request) up, then from the next lower angle down.
  std::vector<std::size_t> all(alphas.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  const auto [order, start] = splitAtZero(std::move(all), alphas);
  const ReynoldsLaw law{value, true};
  OperatingWalker up(geometry, options, law);
  for (std::size_t i = start; i < order.size(); ++i) results[order[i]] = up.angle(alphas[order[i]]);
  OperatingWalker down(geometry, options, law);
  for (std::size_t i = start; i-- > 0;) results[order[i]] = down.angle(alphas[order[i]]);
  return results;
}

}  // namespace coupled
