#pragma once
// The wing-polar command line: a wing description (TOML) solved by the nonlinear lifting
// line over a list of angles, its sections' polars computed by the coupled method or read
// from polar files; written as wing_polar.csv, wing_polar.jsonl, span_a<ALPHA>.csv and the
// section polars used. The executable only forwards its arguments here.

#include <ostream>
#include <string>
#include <vector>

#include "wingpolar/nonlinear_lifting_line.h"
#include "wingpolar/section_data.h"
#include "wingpolar/wing_description.h"

namespace wingpolar {

// A whole wing polar in memory: the description's sections, the stations and the points.
struct WingPolarRun {
  WingDescription wing;
  std::vector<SectionData> data;
  WingStations stations;
  std::vector<WingPoint> points;
  SectionReport report;
};

// Checks the values a front end gives (throws common::UsageError naming the option):
// at least one angle, each finite and within +-kMaxWingAngle, stations in
// kMinStations..kMaxStations.
constexpr double kMaxWingAngle = 45.0;  // [deg]
void checkWingPolarOptions(const std::vector<double>& alphas, int stations);

// Solves `wing` at `alphas` [deg] with `stations` per semi-span; the sections' polars
// from `cache` or computed on `threads` threads. Throws common::RunError (exit status 1)
// for a profile that cannot be used (see sectionRequests, sectionData).
WingPolarRun runWingPolar(const WingDescription& wing, const std::vector<double>& alphas,
                          int stations, unsigned threads, const SectionCache& cache = {});
// The same with the sections' requests as sectionRequests(wing, alphas) gives them, for
// `alphas` and `stations` that checkWingPolarOptions has passed.
WingPolarRun runWingPolar(const WingDescription& wing,
                          const std::vector<std::optional<polar::PolarRequest>>& requests,
                          const std::vector<double>& alphas, int stations, unsigned threads,
                          const SectionCache& cache);

// Runs `wing-polar` with `args` (without the program name). The summary goes to `out`,
// per-angle messages and errors to `err`. Returns the exit status: 0 done (angles that
// did not converge are marked in the files), 1 refused input (one line naming the file,
// the line and the key; no file written), a refused results folder, a file that cannot
// be written or no converged angle, 2 a usage error.
int runWingPolarCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of `wing-polar --help`.
std::string wingPolarUsage();

// Whether wing-polar writes files of this name in its folder: wing_polar.csv,
// wing_polar.jsonl, wing_polar.request, span_a*.csv, section*_polar.csv,
// section*_polar.key, and these with ".tmp" added.
bool isWingPolarFileName(std::string_view name);

}  // namespace wingpolar
