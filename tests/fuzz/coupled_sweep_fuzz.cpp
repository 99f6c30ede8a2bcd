// The coupled method on arbitrary coordinate-file bytes: the program's coordinate-file
// reader, then coupled::runSweep at one Reynolds number and one angle.
//
// Input: the bytes of a coordinate file (at most kMaxCoordinateBytes; the program's
// files of 101 points fit). The sweep uses kPanels panels to bound the time of one
// input: one repanelling, one Newton solution of at most coupled::kMaxNewtonIterations
// iterations, and the cold retry.
//
// Expected outcomes: common::RunError from the reader or the repanelling for a file or
// contour they refuse; otherwise one result of any status.
// Findings: a crash, undefined behaviour, a hang, another exception, not one result,
// and a NaN or infinity in the result (runSweep promises finite values).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "coupled/sweep.h"
#include "sections/coordinate_file.h"

namespace {

constexpr std::size_t kMaxCoordinateBytes = 4096;
constexpr int kPanels = coupled::kMinPanelCount;  // the fewest allowed: the same paths, sooner
constexpr double kReynolds = 1.0e6;               // attached and transitional flow on most contours
constexpr double kAlpha = 4.0;                    // [deg]

bool finite(const std::vector<double>& values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool finite(const coupled::PointResult& r) {
  for (double v : {r.CL, r.CD, r.CDf, r.CDp, r.CM, r.xtrUpper, r.xtrLower, r.residual}) {
    if (!std::isfinite(v)) return false;
  }
  for (const coupled::LayerDistribution* d : {&r.upper, &r.lower, &r.wake}) {
    for (const std::vector<double>* v :
         {&d->x, &d->y, &d->s, &d->ue, &d->dstar, &d->theta, &d->H, &d->cf, &d->nOrCtau}) {
      if (!finite(*v)) return false;
    }
  }
  return finite(r.cp) && finite(r.cpX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxCoordinateBytes) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  coupled::CoupledOptions options;
  options.panels = kPanels;
  std::vector<coupled::PointResult> results;
  try {
    const sections::CoordinateFile file = sections::readCoordinateFile(text, "fuzz input");
    results = coupled::runSweep(file, options, {kReynolds}, {kAlpha}, 1);
  } catch (const common::RunError&) {
    return 0;
  }
  if (results.size() != 1 || !finite(results.front())) std::abort();
  return 0;
}
