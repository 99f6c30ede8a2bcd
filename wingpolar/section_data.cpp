#include "wingpolar/section_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/command_line.h"
#include "common/run_error.h"
#include "polar/polar_csv.h"
#include "polar/polar_journal.h"
#include "sections/profile_argument.h"
#include "sections/profile_normalisation.h"

namespace wingpolar {

namespace {

// `value` rounded to three significant digits, down or up.
double roundedOutward(double value, bool up) {
  const double scale = std::pow(10.0, std::floor(std::log10(value)) - 2.0);
  const double units = value / scale;
  return (up ? std::ceil(units - 1e-9) : std::floor(units + 1e-9)) * scale;
}

double roundedNearest(double value) {
  const double scale = std::pow(10.0, std::floor(std::log10(value)) - 2.0);
  return std::round(value / scale) * scale;
}

struct Contribution {
  double weight = 0.0;
  const SectionPolar* table = nullptr;
};

// Section `data`'s tables at RE with `weight`: linear in log RE between the two around it.
void addSection(const SectionData& data, double RE, double weight, std::vector<Contribution>& out) {
  if (weight == 0.0) return;
  const std::vector<SectionPolar>& t = data.tables;
  if (t.size() == 1 || !(RE > 0.0) || RE <= t.front().RE) {
    out.push_back({weight, &t.front()});
    return;
  }
  if (RE >= t.back().RE) {
    out.push_back({weight, &t.back()});
    return;
  }
  std::size_t m = 0;
  while (m + 2 < t.size() && RE > t[m + 1].RE) ++m;
  const double w = std::log(RE / t[m].RE) / std::log(t[m + 1].RE / t[m].RE);
  if (w < 1.0) out.push_back({weight * (1.0 - w), &t[m]});
  if (w > 0.0) out.push_back({weight * w, &t[m + 1]});
}

}  // namespace

std::vector<double> sectionAngleGrid(const WingDescription& wing,
                                     const std::vector<double>& wingAngles) {
  double lowTwist = wing.sections.front().twist, highTwist = lowTwist;
  for (const WingSection& s : wing.sections) {
    lowTwist = std::min(lowTwist, s.twist);
    highTwist = std::max(highTwist, s.twist);
  }
  double low = kGridLowest, high = kGridHighest;
  for (double a : wingAngles) {
    low = std::min(low, std::floor(a + lowTwist - kGridMargin));
    high = std::max(high, std::ceil(a + highTwist + kGridMargin));
  }
  std::vector<double> grid;
  for (double a = low; a <= high + 1e-9; a += kGridStep) grid.push_back(a);
  return grid;
}

std::vector<double> sectionReynolds(const WingDescription& wing, std::size_t k) {
  const std::vector<WingSection>& s = wing.sections;
  double low = s[k].chord, high = s[k].chord;
  for (std::size_t j : {k - 1, k + 1}) {
    if (j < s.size()) {  // k - 1 wraps past the end at the root
      low = std::min(low, s[j].chord);
      high = std::max(high, s[j].chord);
    }
  }
  const double lowRE = roundedOutward(wing.reynoldsOf(low), false);
  const double highRE = roundedOutward(wing.reynoldsOf(high), true);
  if (highRE <= lowRE * (1.0 + 1e-9)) return {roundedNearest(wing.reynoldsOf(s[k].chord))};
  const auto intervals = std::min<std::size_t>(
      kMaxSectionReynolds - 1,
      static_cast<std::size_t>(std::ceil(std::log(highRE / lowRE) / std::log(kReynoldsRatio))));
  std::vector<double> list{lowRE};
  for (std::size_t j = 1; j < intervals; ++j) {
    const double f = static_cast<double>(j) / static_cast<double>(intervals);
    list.push_back(roundedNearest(lowRE * std::pow(highRE / lowRE, f)));
  }
  list.push_back(highRE);
  return list;
}

polar::PolarRequest sectionRequest(const WingDescription& wing, std::size_t k,
                                   const std::vector<double>& angles) {
  const WingSection& s = wing.sections[k];
  polar::PolarRequest request;
  request.method = polar::Method::kCoupled;
  request.reynolds = sectionReynolds(wing, k);
  request.angles = angles;
  request.coupled.ncrit = wing.ncrit;
  request.coupled.mach = wing.mach;
  request.coupled.closures = wing.closures;
  try {
    request.profile = sections::resolveProfile(s.profile, "", sections::kDefaultSurfacePoints);
    polar::coupledGeometry(request);
  } catch (const common::RunError& e) {
    std::string what = e.what();
    std::replace(what.begin(), what.end(), '\n', ' ');
    throw common::RunError(wing.file + ":" + std::to_string(s.line) + ": section " +
                               std::to_string(k + 1) + " profile: " + what,
                           common::kExitRefused);
  }
  return request;
}

SectionData tablesOf(const polar::PolarRequest& request,
                     const std::vector<polar::PolarPoint>& points) {
  SectionData data;
  data.origin = request.profile.origin;
  data.tables = readSectionPolarSet(polar::polarCsv(request, points));
  return data;
}

std::vector<std::optional<polar::PolarRequest>> sectionRequests(
    const WingDescription& wing, const std::vector<double>& wingAngles) {
  const std::vector<double> grid = sectionAngleGrid(wing, wingAngles);
  std::vector<std::optional<polar::PolarRequest>> requests(wing.sections.size());
  for (std::size_t k = 0; k < wing.sections.size(); ++k) {
    if (!wing.sections[k].profile.empty()) requests[k] = sectionRequest(wing, k, grid);
  }
  return requests;
}

std::vector<SectionData> sectionData(
    const WingDescription& wing, const std::vector<std::optional<polar::PolarRequest>>& requests,
    unsigned threads, const SectionCache& cache, SectionReport* report) {
  std::vector<SectionData> data(wing.sections.size());
  // The polars computed in this run by their request's identity: sections of one profile
  // at the same Reynolds numbers (a wing of one profile and two sections) share one.
  std::vector<std::pair<std::string, std::string>> computed;
  for (std::size_t k = 0; k < wing.sections.size(); ++k) {
    const WingSection& s = wing.sections[k];
    if (!requests[k]) {
      data[k].tables = {s.polar};
      data[k].origin = s.polarFile;
      continue;
    }
    const polar::PolarRequest& request = *requests[k];
    const std::string identity = polar::requestIdentity(request);
    std::string csv;
    if (cache.load) {
      if (const std::optional<std::string> kept = cache.load(k, identity)) csv = *kept;
    }
    const bool reused = !csv.empty();
    if (!reused) {
      const auto same = std::find_if(computed.begin(), computed.end(),
                                     [&](const auto& c) { return c.first == identity; });
      if (same != computed.end()) {
        csv = same->second;
      } else {
        csv = polar::polarCsv(request, polar::runPolar(request, threads));
        computed.emplace_back(identity, csv);
      }
      if (cache.save) cache.save(k, identity, csv);
    }
    const std::string where = wing.file + ":" + std::to_string(s.line) + ": section " +
                              std::to_string(k + 1) + " profile: ";
    try {
      data[k].tables = readSectionPolarSet(csv);
    } catch (const common::RunError& e) {
      throw common::RunError(where +
                                 "the coupled method gave fewer than two points at a "
                                 "Reynolds number (" +
                                 e.what() + ")",
                             common::kExitRefused);
    }
    if (data[k].tables.size() != request.reynolds.size()) {
      throw common::RunError(where + "a Reynolds number without converged points",
                             common::kExitRefused);
    }
    data[k].origin = request.profile.origin;
    if (report) ++(reused ? report->reused : report->computed);
  }
  return data;
}

StationPolar stationPolar(const WingDescription& wing, const std::vector<SectionData>& data,
                          double y, double RE) {
  const std::vector<WingSection>& s = wing.sections;
  std::size_t k = 0;
  while (k + 2 < s.size() && y > s[k + 1].y) ++k;
  const double t = std::clamp((y - s[k].y) / (s[k + 1].y - s[k].y), 0.0, 1.0);
  std::vector<Contribution> parts;
  addSection(data[k], RE, 1.0 - t, parts);
  addSection(data[k + 1], RE, t, parts);

  StationPolar station;
  station.table.RE = RE;
  double low = parts.front().table->alpha.front();
  double high = parts.front().table->alpha.back();
  std::vector<double> angles;
  for (const Contribution& c : parts) {
    low = std::max(low, c.table->alpha.front());
    high = std::min(high, c.table->alpha.back());
    station.clMax += c.weight * maxLift(*c.table);
    angles.insert(angles.end(), c.table->alpha.begin(), c.table->alpha.end());
  }
  if (!(high > low)) {
    station.overlap = false;
    const SectionPolar& first = *parts.front().table;
    station.table = first;
    station.table.RE = RE;
    station.alphaClMax = first.alpha.front();
    return station;
  }
  angles.push_back(low);
  angles.push_back(high);
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
  SectionPolar& table = station.table;
  for (double a : angles) {
    if (a < low || a > high) continue;
    double cl = 0.0, cd = 0.0, cm = 0.0;
    for (const Contribution& c : parts) {
      const PolarValue v = evaluate(*c.table, a);
      cl += c.weight * v.cl;
      cd += c.weight * v.cd;
      cm += c.weight * v.cm;
    }
    table.alpha.push_back(a);
    table.cl.push_back(cl);
    table.cd.push_back(cd);
    table.cm.push_back(cm);
  }
  const auto top = std::max_element(table.cl.begin(), table.cl.end());
  station.alphaClMax = table.alpha[static_cast<std::size_t>(top - table.cl.begin())];
  // An interval of the blend is a gap when, at its middle, any contribution is in one.
  for (std::size_t j = 0; j + 1 < table.alpha.size(); ++j) {
    const double middle = 0.5 * (table.alpha[j] + table.alpha[j + 1]);
    const bool gap = std::any_of(parts.begin(), parts.end(), [&](const Contribution& c) {
      return evaluate(*c.table, middle).where == PolarPlace::kGap;
    });
    table.gapAfter.push_back(gap ? 1 : 0);
  }
  return station;
}

}  // namespace wingpolar
