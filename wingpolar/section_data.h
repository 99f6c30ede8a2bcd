#pragma once
// The section data of a wing: the polars of its sections (computed by the coupled
// method for a section that names a profile, read from the file for one that names a
// polar) and their blend into the polar of each spanwise station.
//
// A profile section is computed at the Reynolds numbers its part of the span needs:
// from the smallest to the largest chord of the intervals next to it, log-spaced with
// neighbours at most kReynoldsRatio apart (one Reynolds number for a constant chord),
// each rounded outward to three significant digits. Its angles are a fixed grid of whole
// degrees, kGridLowest to kGridHighest, widened to reach kGridMargin beyond the lowest
// and the highest geometric angle (wing angle plus twist) of the request; the upper part
// of the grid reaches past the sections' stall, where their maximum lift is found.
// At a station between sections k and k+1 (t = (y - y_k)/(y_{k+1} - y_k)) every
// coefficient and the maximum lift are (1 - t) times section k's plus t times section
// k+1's, each section's interpolated linearly in log RE between its two Reynolds numbers
// around the station's (held at the nearest one outside them) and linearly in angle.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "polar/polar_sweep.h"
#include "wingpolar/section_polar.h"
#include "wingpolar/wing_description.h"

namespace wingpolar {

constexpr double kGridLowest = -10.0;  // [deg]
constexpr double kGridHighest = 25.0;  // [deg]
constexpr double kGridMargin = 5.0;    // [deg], beyond the request's geometric angles
constexpr double kGridStep = 1.0;      // [deg]
constexpr double kReynoldsRatio = 1.5;
constexpr std::size_t kMaxSectionReynolds = 12;

// The angles of every computed section polar of a request [deg], increasing.
std::vector<double> sectionAngleGrid(const WingDescription& wing,
                                     const std::vector<double>& wingAngles);

// The Reynolds numbers at which section k (a profile section) is computed, increasing.
std::vector<double> sectionReynolds(const WingDescription& wing, std::size_t k);

// The coupled polar of profile section k over `angles`, its profile loaded. Throws
// common::RunError (exit status 1) "FILE:LINE: section K profile: WHAT" for a profile
// that cannot be read, imported or repanelled.
polar::PolarRequest sectionRequest(const WingDescription& wing, std::size_t k,
                                   const std::vector<double>& angles);

// The tables of a section, by increasing RE; a polar file gives one.
struct SectionData {
  std::vector<SectionPolar> tables;
  std::string origin;  // the profile argument or the polar file, for messages
};

// Where computed section polars are kept between runs: `load` gives the polar.csv text
// stored for section k under `identity` (polar::requestIdentity of its request), or
// nothing; `save` stores it. Either may be empty.
struct SectionCache {
  std::function<std::optional<std::string>(std::size_t k, const std::string& identity)> load;
  std::function<void(std::size_t k, const std::string& identity, const std::string& csv)> save;
};

// How the section data were obtained, for the summary.
struct SectionReport {
  std::size_t computed = 0;  // profile sections computed in this run
  std::size_t reused = 0;    // profile sections taken from the cache
};

// The requests of the profile sections of `wing` for the wing angles `wingAngles` [deg]
// (nothing for a polar-file section), their profiles loaded: every profile is checked
// here, before any work. Throws common::RunError as sectionRequest.
std::vector<std::optional<polar::PolarRequest>> sectionRequests(
    const WingDescription& wing, const std::vector<double>& wingAngles);

// The data of every section of `wing`: polar files as read, profile sections (`requests`
// as sectionRequests gives them) from the cache when it holds their identity, otherwise
// computed on `threads` threads (the results do not depend on it; once for sections of
// the same request) and saved. A computed table keeps the converged points; the others
// become gaps. Throws common::RunError (exit status 1) when a profile section has fewer
// than two converged points at one of its Reynolds numbers.
std::vector<SectionData> sectionData(
    const WingDescription& wing, const std::vector<std::optional<polar::PolarRequest>>& requests,
    unsigned threads, const SectionCache& cache, SectionReport* report = nullptr);

// The tables of a computed polar (`points` in the order of runPolar).
SectionData tablesOf(const polar::PolarRequest& request,
                     const std::vector<polar::PolarPoint>& points);

// The polar of the station at y [length unit] whose chord Reynolds number is RE (0 for
// a wing of polar files only), and its maximum lift.
struct StationPolar {
  SectionPolar table;  // on the union of the contributing tables' angles, in their common range
  double clMax = 0.0;  // blended maximum lift of the sections
  double alphaClMax = 0.0;  // angle of the largest lift of `table` [deg]
  bool overlap = true;      // false when the contributing tables share no range of angles
};
StationPolar stationPolar(const WingDescription& wing, const std::vector<SectionData>& data,
                          double y, double RE);

}  // namespace wingpolar
