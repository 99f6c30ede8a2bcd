#include "wingpolar/wing_polar_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>

#include "common/command_line.h"
#include "common/run_error.h"
#include "common/text_files.h"
#include "common/version.h"
#include "polar/polar_file_names.h"
#include "polar/polar_journal.h"
#include "sections/number_text.h"
#include "sections/starting_deck.h"
#include "sections/thread_option.h"
#include "wingpolar/wing_polar_output.h"

namespace wingpolar {

namespace {

namespace fs = std::filesystem;
using common::UsageError;

constexpr int kRefused = common::kExitRefused;
constexpr int kUsage = common::kExitUsage;
const char* const kDefaultFolder = "wing-polar-results";
const char* const kRequestFile = "wing_polar.request";
const char* const kProgram = "wing-polar";
const char* const kTitle =
    "wing-polar: a wing's polar by the nonlinear lifting line on its sections' polars";

std::string exact(double value) {
  return sections::formatShortest(value);
}

// The options as given (converted and checked here before any work).
using Given = common::GivenOptions;

void declareCommandLine(CLI::App& app) {
  common::setCommandLineRules(app);
  app.footer(R"(WING.toml describes a straight wing with an unswept quarter-chord line by two or
more sections from the root (y = 0) to the tip (y = semi_span), chord and twist
linear between them; each section names a profile (a coordinate file, a database
file or a NACA designation, computed by the coupled method at the Reynolds
numbers its part of the span needs, over -10..25 deg by 1 deg widened to the
request) or a polar file (XFOIL's layout, polar_re*.txt or polar.csv of polar,
used as it is). See docs/wing.md.

Files: wing_polar.csv and wing_polar.jsonl (alpha, status, CL, CDi, CDp, CD, CM,
e, L_D, stall_y, stall_margin per angle in the request's order), span_a<ALPHA>.csv
for each converged or irregular-loading angle (a saw-toothed span loading past
the stall, its coefficients withheld), section<K>_polar.csv (the polar.csv layout
of polar) and its key for each computed section, wing_polar.request. A later
run in the same folder reuses the section polars whose key matches. A folder
holding another request's files is refused unless --force (which removes them,
keeping only the section polars this request would compute again); --resume
needs this request's files there. Plot them with wing-plots.

Exit status: 0 done (angles that did not converge are marked), 1 input refused
(one line naming the file, the line and the key), a folder refused, a file not
writable or no angle converged, 2 usage.)");
  app.add_option("WING", "the wing description (TOML)")->required();
  app.add_option("--alpha", "wing angles [deg], first:last:step (e.g. -4:12:1) or a,b,c")
      ->type_name("LIST")
      ->required();
  app.add_option("--stations")
      ->description("lifting-line stations per semi-span, " + std::to_string(kMinStations) +
                    " to " + std::to_string(kMaxStations) + " (" +
                    std::to_string(kDefaultStations) + ")")
      ->type_name("N");
  app.add_option("--threads", "section points computed at once (default: every core)")
      ->type_name("N");
  app.add_option("-o", "where the files go (default wing-polar-results)")->type_name("FOLDER");
  app.add_flag("--resume")->description("go on with a run of the same request in FOLDER");
  app.add_flag("--force")->description("replace the files of another request in FOLDER");
}

std::string sectionFile(std::size_t k, const char* ending) {
  return "section" + std::to_string(k + 1) + "_polar" + ending;
}

// Section number of "section<K>_polar.csv" / ".key" (0-based), if the name is one.
std::optional<std::size_t> sectionOfFile(std::string_view name) {
  if (name.substr(0, 7) != "section") return std::nullopt;
  std::size_t k = 0;
  const auto [end, error] = std::from_chars(name.data() + 7, name.data() + name.size(), k);
  if (error != std::errc() || k == 0) return std::nullopt;
  const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
  if (rest != "_polar.csv" && rest != "_polar.key") return std::nullopt;
  return k - 1;
}

// Everything the files of a run depend on, as text: the version, the stations, the
// angles, the planform, every section's source (a computed section by the identity of
// its polar request, a polar file by its table).
std::string requestText(const WingDescription& wing, const std::vector<double>& alphas,
                        int stations,
                        const std::vector<std::optional<polar::PolarRequest>>& requests) {
  std::string text = "wing-polar request\nversion " + common::projectVersion() + "\nstations " +
                     std::to_string(stations) + "\nalpha";
  for (double a : alphas) text += " " + exact(a);
  text += "\nname " + wing.name + "\nsemi_span " + exact(wing.semiSpan) + "\nreynolds " +
          exact(wing.speed.value_or(0.0)) + " " + exact(wing.kinematicViscosity.value_or(0.0)) +
          " " + exact(wing.reRoot.value_or(0.0)) + "\nmach " + exact(wing.mach) + "\nncrit " +
          exact(wing.ncrit) + "\n";
  for (std::size_t k = 0; k < wing.sections.size(); ++k) {
    const WingSection& s = wing.sections[k];
    text += "section " + exact(s.y) + " " + exact(s.chord) + " " + exact(s.twist);
    if (requests[k]) {
      text += " profile " + polar::requestIdentity(*requests[k]) + "\n";
      continue;
    }
    text += " polar";
    for (std::size_t m = 0; m < s.polar.alpha.size(); ++m) {
      text += " " + exact(s.polar.alpha[m]) + ":" + exact(s.polar.cl[m]) + ":" +
              exact(s.polar.cd[m]) + ":" + exact(s.polar.cm[m]);
      if (m + 1 < s.polar.alpha.size() && s.polar.gapAfter[m] != 0) text += " gap";
    }
    text += "\n";
  }
  return text;
}

std::vector<std::string> ourFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (isWingPolarFileName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the folder may take this request's files, decided before any file changes.
void claimFolder(const fs::path& folder, const std::string& request, std::size_t sections,
                 bool resume, bool force) {
  std::error_code error;
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    throw common::RunError(folder.string() + " is not a folder", kRefused);
  }
  const std::vector<std::string> ours = ourFilesIn(folder);
  const fs::path requestPath = folder / kRequestFile;
  const bool same =
      fs::is_regular_file(requestPath, error) && common::readWholeFile(requestPath) == request;
  if (resume) {
    if (!same) {
      throw common::RunError(
          "nothing to resume in " + folder.string() + ": no files of this request there", kRefused);
    }
    return;
  }
  // Section polars alone are checked by their keys, whatever request left them.
  const bool onlySections = std::all_of(
      ours.begin(), ours.end(), [](const std::string& n) { return sectionOfFile(n).has_value(); });
  if (ours.empty() || same || onlySections) return;
  if (!force) {
    throw common::RunError(folder.string() + " holds the files of another wing polar (" +
                               ours.front() + (ours.size() > 1 ? ", ..." : "") +
                               "); nothing was changed. Use another -o, or --force to replace "
                               "them",
                           kRefused);
  }
  for (const std::string& name : ours) {
    const std::optional<std::size_t> k = sectionOfFile(name);
    if (k && *k < sections) continue;  // checked by its key, reused when it matches
    fs::remove(folder / name, error);
    if (error) throw common::RunError("cannot remove " + (folder / name).string(), kRefused);
  }
}

int wingPolarCommand(const CLI::App& app, std::ostream& out, std::ostream& err) {
  const Given given{&app};
  std::vector<double> alphas;
  try {
    alphas = sections::parseAngleList(*given.value("--alpha"));
  } catch (const common::RunError& e) {
    throw UsageError(std::string("--alpha: ") + e.what());
  }
  const std::optional<std::string> stationsText = given.value("--stations");
  const int stations =
      stationsText ? sections::optionWhole("--stations", *stationsText) : kDefaultStations;
  checkWingPolarOptions(alphas, stations);
  const int threads = sections::threadOption(given.value("--threads"));
  const fs::path folder = given.value("-o").value_or(kDefaultFolder);
  const bool resume = given.flag("--resume");
  const bool force = given.flag("--force");
  if (resume && force) throw UsageError("--resume and --force do not go together");

  // Every input is read and checked before the folder is touched.
  const WingDescription wing = readWingDescription(*given.value("WING"));
  const std::vector<std::optional<polar::PolarRequest>> requests = sectionRequests(wing, alphas);
  const std::string request = requestText(wing, alphas, stations, requests);
  claimFolder(folder, request, wing.sections.size(), resume, force);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    throw common::RunError("cannot create " + folder.string() + ": " + error.message(), kRefused);
  }
  common::writeWholeFile(folder / kRequestFile, request);

  SectionCache cache;
  cache.load = [&](std::size_t k, const std::string& identity) -> std::optional<std::string> {
    std::error_code e;
    const fs::path key = folder / sectionFile(k, ".key");
    const fs::path csv = folder / sectionFile(k, ".csv");
    if (!fs::is_regular_file(key, e) || !fs::is_regular_file(csv, e)) return std::nullopt;
    if (common::readWholeFile(key) != identity + "\n") return std::nullopt;
    return common::readWholeFile(csv);
  };
  cache.save = [&](std::size_t k, const std::string& identity, const std::string& csv) {
    common::writeWholeFile(folder / sectionFile(k, ".csv"), csv);
    common::writeWholeFile(folder / sectionFile(k, ".key"), identity + "\n");
  };
  const WingPolarRun run =
      runWingPolar(wing, requests, alphas, stations, static_cast<unsigned>(threads), cache);
  const std::vector<SectionData>& data = run.data;
  const WingStations& w = run.stations;
  const std::vector<WingPoint>& points = run.points;

  // Span files of an earlier run of this request that no longer converge would mislead.
  for (const std::string& name : ourFilesIn(folder)) {
    if (name.substr(0, 6) == "span_a") fs::remove(folder / name, error);
  }
  std::size_t spans = 0, converged = 0;
  for (const WingPoint& p : points) {
    // An irregular loading's stations are written too, for a look at its saw tooth; its
    // coefficients are not (wing_polar.csv).
    if (!p.stations.empty()) {
      common::writeWholeFile(folder / spanFileName(p.alpha), spanCsv(w, p));
      ++spans;
    }
    if (p.status == WingPointStatus::kConverged) {
      ++converged;
    } else {
      err << kProgram << ": alpha " << polar::angleTag(p.alpha) << ": "
          << wingPointStatusName(p.status) << ": " << p.problem << "\n";
    }
  }
  common::writeWholeFile(folder / kWingPolarCsv, wingPolarCsv(points));
  common::writeWholeFile(folder / kWingPolarJsonl, wingPolarJsonLines(wing, w, data, points));

  out << wingSummary(wing, w, points);
  for (std::size_t k = 0; k < wing.sections.size(); ++k) {
    out << "section " << k + 1 << " (y = " << sections::formatFixed(wing.sections[k].y, 4)
        << "): " << data[k].origin;
    if (requests[k]) {
      out << ", coupled method at Re";
      for (const SectionPolar& t : data[k].tables) out << " " << polar::reynoldsTag(t.RE);
      out << " -> " << sectionFile(k, ".csv");
    } else {
      out << ", polar file";
    }
    out << "\n";
  }
  out << "section polars: " << run.report.computed << " computed, " << run.report.reused
      << " reused\n";
  out << "wrote " << (folder / kWingPolarCsv).string() << ", " << kWingPolarJsonl << " and "
      << spans << " span file(s)\n";
  if (converged == 0) throw common::RunError("no angle converged", kRefused);
  return 0;
}

}  // namespace

void checkWingPolarOptions(const std::vector<double>& alphas, int stations) {
  if (alphas.empty()) throw UsageError("--alpha needs at least one angle");
  for (double a : alphas) {
    if (!(std::abs(a) <= kMaxWingAngle)) {
      throw UsageError("--alpha: every angle is -45 to 45 degrees");
    }
  }
  if (stations < kMinStations || stations > kMaxStations) {
    throw UsageError("--stations takes a whole number from " + std::to_string(kMinStations) +
                     " to " + std::to_string(kMaxStations));
  }
}

WingPolarRun runWingPolar(const WingDescription& wing,
                          const std::vector<std::optional<polar::PolarRequest>>& requests,
                          const std::vector<double>& alphas, int stations, unsigned threads,
                          const SectionCache& cache) {
  WingPolarRun run;
  run.wing = wing;
  run.data = sectionData(wing, requests, threads, cache, &run.report);
  run.stations = wingStations(wing, run.data, stations);
  run.points = solveWingPolar(run.stations, alphas);
  return run;
}

WingPolarRun runWingPolar(const WingDescription& wing, const std::vector<double>& alphas,
                          int stations, unsigned threads, const SectionCache& cache) {
  checkWingPolarOptions(alphas, stations);
  return runWingPolar(wing, sectionRequests(wing, alphas), alphas, stations, threads, cache);
}

bool isWingPolarFileName(std::string_view name) {
  if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") {
    name.remove_suffix(4);
  }
  if (name == kWingPolarCsv || name == kWingPolarJsonl || name == kRequestFile) return true;
  if (name.substr(0, 6) == "span_a" && name.size() > 10 && name.substr(name.size() - 4) == ".csv") {
    return true;
  }
  return sectionOfFile(name).has_value();
}

std::string wingPolarUsage() {
  CLI::App app(kTitle, kProgram);
  declareCommandLine(app);
  return app.help();
}

int runWingPolarCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  if (args.empty()) {
    err << wingPolarUsage();
    return kUsage;
  }
  CLI::App app(kTitle, kProgram);
  declareCommandLine(app);
  if (const std::optional<int> status = common::parseCommandLine(app, args, out, err)) {
    return *status;
  }
  try {
    return wingPolarCommand(app, out, err);
  } catch (const UsageError& error) {
    err << common::usageLine(kProgram, error.what());
    return kUsage;
  } catch (const common::RunError& error) {
    err << kProgram << ": " << error.what() << "\n";
    return kRefused;
  } catch (const std::exception& error) {
    err << kProgram << ": error: " << error.what() << "\n";
    return kRefused;
  }
}

}  // namespace wingpolar
