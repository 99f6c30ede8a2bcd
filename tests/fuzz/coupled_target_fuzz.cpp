// Target lift and fixed loading of the coupled method (coupled/target_lift.h) on arbitrary
// coordinate-file bytes: the program's coordinate-file reader, then coupled::runTargetLift
// with a fixed loading for one lift on the attached branch and one beyond any maximum.
//
// Input: the bytes of a coordinate file (at most kMaxCoordinateBytes; the program's files
// of 101 points fit). kPanels panels and kSolves solutions a target bound the time of one
// input.
//
// Expected outcomes: common::RunError from the reader or the repanelling for a file or
// contour they refuse; otherwise one result a target, of any status.
// Findings: a crash, undefined behaviour, a hang, another exception, a result count that
// is not the target count, a NaN or infinity in a result, a result reached whose lift is
// not the target's, or a Reynolds number outside the law's range.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "coupled/sweep.h"
#include "coupled/target_lift.h"
#include "sections/coordinate_file.h"

namespace {

constexpr std::size_t kMaxCoordinateBytes = 4096;
constexpr int kPanels = coupled::kMinPanelCount;  // the fewest allowed: the same paths, sooner
constexpr double kLoading = 5.0e5;                // Re sqrt(CL): Re 1e6 at CL 0.25
const std::vector<double> kTargets = {0.5, 4.0};  // attached on most sections; beyond any
// Solutions a target may take here: a solution takes up to 0.3 s in this sanitised build
// (coupled::kMaxTargetSolves, 100, took the S1223 seed's two targets, whose starts are hard
// to find at 120 panels, 51 s), and a dozen reach both paths of the walk, the start's
// approach and the steps.
constexpr int kSolves = 12;

bool finite(const coupled::PointResult& r) {
  for (double v : {r.alpha, r.re, r.CL, r.CD, r.CDf, r.CDp, r.CM, r.xtrUpper, r.xtrLower}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxCoordinateBytes) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  coupled::CoupledOptions options;
  options.panels = kPanels;
  std::vector<coupled::OperatingResult> results;
  try {
    const sections::CoordinateFile file = sections::readCoordinateFile(text, "fuzz input");
    coupled::PanelOptions panels;
    panels.panels = kPanels;
    results = coupled::runTargetLift(coupled::repanel(file, panels), options, {kLoading, true},
                                     kTargets, kSolves);
  } catch (const common::RunError&) {
    return 0;
  }
  if (results.size() != kTargets.size()) std::abort();
  for (std::size_t k = 0; k < results.size(); ++k) {
    const coupled::OperatingResult& r = results[k];
    if (!finite(r.point) || !std::isfinite(r.extremeCL) || !std::isfinite(r.extremeAlpha)) {
      std::abort();
    }
    if (r.status != coupled::OperatingStatus::kReached) continue;
    if (std::abs(r.point.CL - kTargets[k]) > coupled::kLiftTolerance) std::abort();
    if (!(r.point.re > 0.0 && r.point.re <= coupled::kMaxLoadingFactor * kLoading)) std::abort();
  }
  return 0;
}
