#include "polar/polar_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>

#include "common/command_line.h"
#include "common/run_error.h"
#include "common/text_files.h"
#include "polar/point_columns.h"
#include "polar/polar_command_line.h"
#include "polar/polar_csv.h"
#include "polar/polar_distributions.h"
#include "polar/polar_file_names.h"
#include "polar/polar_journal.h"
#include "polar/polar_json_lines.h"
#include "polar/polar_options.h"
#include "polar/polar_sweep.h"
#include "polar/polar_table.h"
#include "sections/number_text.h"
#include "sections/section_geometry.h"
#include "sections/starting_deck.h"
#include "sections/thread_option.h"

namespace polar {

namespace {

namespace fs = std::filesystem;
using common::UsageError;

constexpr int kRefused = common::kExitRefused;
constexpr int kUsage = common::kExitUsage;
constexpr int kSignalStatusBase = 128;  // the shell's status of a process ended by signal N
constexpr int kBarWidth = 40;
constexpr std::size_t kNamesShown = 3;  // files named when a folder is refused
const char* const kDefaultFolder = "polar-results";

// The options as given, converted and checked here before any work.
using Given = common::GivenOptions;

PolarOptions polarOptions(const Given& given) {
  PolarOptions options;
  // The whole numbers' ranges are checked with the other options, by checkPolarOptions.
  const auto set = [&](const char* key) {
    if (const std::optional<std::string> text = given.value(key)) setOption(options, key, *text);
  };
  set("--method");
  options.profile = *given.value("PROFILE");
  set("--name");
  if (const std::optional<std::string> text = given.value("--re")) {
    options.reynolds = listOption("--re", *text);
  }
  if (const std::optional<std::string> text = given.value("--re-sqrt-cl")) {
    options.loadings = listOption("--re-sqrt-cl", *text);
  }
  if (const std::optional<std::string> text = given.value("--alpha")) {
    options.angles = listOption("--alpha", *text);
  }
  if (const std::optional<std::string> text = given.value("--cl")) {
    options.lifts = listOption("--cl", *text);
  }
  set("--transition");
  set("--xtr-upper");
  set("--xtr-lower");
  if (const std::optional<std::string> text = given.value("--distributions")) {
    options.distributionAngles = listOption("--distributions", *text);
  }
  set("--points");
  set("--ncrit");
  set("--panels");
  set("--mach");
  set("--closures");
  set("--flap");
  return options;
}

// A file that grows a line at a time, each line handed to the system once written. It
// starts as `start`, written whole under another name and renamed, so that an earlier
// version of the file is replaced in one step.
class AppendedFile {
 public:
  AppendedFile(const fs::path& path, const std::string& start) : path_(path) {
    common::writeWholeFile(path, start);
    file_.open(path, std::ios::binary | std::ios::app);
    if (!file_) throw common::RunError("cannot write " + path_.string(), kRefused);
  }
  void append(const std::string& text) {
    file_ << text << std::flush;
    if (!file_) throw common::RunError("cannot write " + path_.string(), kRefused);
  }

 private:
  fs::path path_;
  std::ofstream file_;
};

// The files of our names in `folder`, sorted.
std::vector<std::string> polarFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (isPolarFileName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the results folder may take the files of `request`, decided before any file
// changes: a folder without files of our names, or holding the journal of this very
// request, may; --force clears the files of our names (and only those); --resume needs
// the journal of this request. Returns the journal's text when resuming.
std::string claimFolder(const fs::path& folder, const PolarRequest& request, bool resume,
                        bool force) {
  std::error_code error;
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    throw common::RunError(folder.string() + " is not a folder", kRefused);
  }
  const std::vector<std::string> ours = polarFilesIn(folder);
  const fs::path journal = folder / kJournalFile;
  const std::string journalText =
      fs::is_regular_file(journal, error) ? common::readWholeFile(journal) : std::string();
  const bool sameRequest = journalIdentity(journalText) == requestIdentity(request);
  if (resume) {
    if (!sameRequest) {
      throw common::RunError(
          "nothing to resume in " + folder.string() + ": " +
              (journalText.empty() ? "no polar.journal there"
                                   : "its polar.journal is of another request (another "
                                     "profile, list, option or version)"),
          kRefused);
    }
    return journalText;
  }
  if (ours.empty() || sameRequest) return {};
  if (!force) {
    std::string shown;
    for (std::size_t k = 0; k < std::min(ours.size(), kNamesShown); ++k) {
      shown += (k > 0 ? ", " : "") + ours[k];
    }
    if (ours.size() > kNamesShown) shown += ", ...";
    throw common::RunError(folder.string() + " holds the files of another polar (" + shown +
                               "); nothing was changed. Use another -o, --resume to go on with "
                               "the same command, or --force to replace them",
                           kRefused);
  }
  for (const std::string& name : ours) {
    fs::remove(folder / name, error);
    if (error) throw common::RunError("cannot remove " + (folder / name).string(), kRefused);
  }
  return {};
}

// The bar, redrawn in place: "[#####-----]  12/34 points".
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  void update(std::size_t done, std::size_t total) {
    if (!shown_ || total == 0) return;
    const auto filled = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) *
                                         static_cast<double>(kBarWidth));
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), '-') << "] " << done << "/"
         << total << " points" << std::flush;
    drawn_ = true;
    if (done == total) clear();
  }
  // Takes the bar off its line, for a message.
  void clear() {
    if (!shown_ || !drawn_) return;
    err_ << "\r" << std::string(kBarWidth + 32, ' ') << "\r" << std::flush;
    drawn_ = false;
  }

 private:
  std::ostream& err_;
  bool shown_;
  bool drawn_ = false;
};

// "3.25e-04": a residual for a message.
std::string scientific(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2e", value);
  return buffer;
}

std::string pointPlace(const PolarRequest& request, const PolarPoint& point) {
  return (request.fixedLoading ? "Re*sqrt(CL) " : "RE ") + reynoldsTag(point.requestedRE) +
         (point.requestedCL ? ", CL " + angleTag(*point.requestedCL)
                            : ", alpha " + angleTag(point.requestedALFA));
}

// What a point that ended has to say, on the standard error: the points that ended
// early, the runs that failed, distributions that could not be read.
std::string pointMessages(const PolarRequest& request, const PolarPoint& point) {
  const std::string where = "polar: " + pointPlace(request, point) + ": ";
  std::string text;
  switch (point.status) {
    case PointStatus::kSeparated:
      text += where + std::string(airfoil::caseEndingText(airfoil::CaseEnding::kSeparated)) +
              " at ITER " + std::to_string(point.summary.ITER) + "\n";
      break;
    case PointStatus::kCannotProceed:
      text += where + std::string(airfoil::caseEndingText(airfoil::CaseEnding::kCannotProceed)) +
              " at ITER " + std::to_string(point.summary.ITER) + "; no values\n";
      break;
    case PointStatus::kRunFailed:
      text += where + point.failure + "\n";
      break;
    case PointStatus::kNotConverged:
      text += where + "not converged in " + std::to_string(point.coupled.iterations) +
              " iterations (residual " + scientific(point.coupled.residual) + ")" +
              (point.failure.empty() ? "" : "; " + point.failure) + "; no values\n";
      break;
    case PointStatus::kBeyondClmax:
      text += where + "beyond the section's extreme of lift (" + point.failure + "); no values\n";
      break;
    case PointStatus::kSupersonic:
      text += where + "supersonic flow at the surface, beyond the compressibility correction; " +
              "no values\n";
      break;
    case PointStatus::kFailed:
      text += where +
              (point.failure.empty() ? std::string("no coupled solution could be started")
                                     : point.failure) +
              "; no values\n";
      break;
    case PointStatus::kCompleted:
    case PointStatus::kConverged:
    case PointStatus::kInterrupted:
      break;
  }
  if (point.hasDistributions && point.status != PointStatus::kRunFailed &&
      point.status != PointStatus::kFailed && !point.failure.empty()) {
    text += where + "no boundary-layer distributions: " + point.failure + "\n";
  }
  return text;
}

// The distributions of a point, when asked for: classic points that ran, coupled points
// that converged (`geometry` is the coupled method's contour, null for the classic one).
void writeDistributions(const fs::path& folder, const PolarRequest& request,
                        const PolarPoint& point, const coupled::AirfoilGeometry* geometry) {
  if (!point.hasDistributions || point.status == PointStatus::kRunFailed) return;
  const std::string name =
      groupTag(request, point.requestedRE) + "_a" + angleTag(point.requestedALFA) + ".csv";
  if (geometry != nullptr) {
    if (point.status != PointStatus::kConverged) return;
    common::writeWholeFile(folder / ("cp_" + name), coupledPressureCsv(point, *geometry));
    common::writeWholeFile(folder / ("bl_" + name), coupledBoundaryLayerCsv(point));
    return;
  }
  common::writeWholeFile(folder / ("cp_" + name), pressureCsv(point));
  common::writeWholeFile(folder / ("bl_" + name), boundaryLayerCsv(point));
}

// The tables, polar.csv and polar.jsonl of `points`, in the request's order.
void writeResults(const fs::path& folder, const PolarRequest& request,
                  const std::vector<PolarPoint>& points) {
  const std::size_t perGroup = pointsPerGroup(request);
  for (std::size_t g = 0; g < request.reynolds.size(); ++g) {
    const auto first = points.begin() + static_cast<std::ptrdiff_t>(g * perGroup);
    const std::vector<PolarPoint> group(first, first + static_cast<std::ptrdiff_t>(perGroup));
    common::writeWholeFile(folder / ("polar_" + groupTag(request, request.reynolds[g]) + ".txt"),
                           xfoilPolarText(request, request.reynolds[g], group));
  }
  common::writeWholeFile(folder / "polar.csv", polarCsv(request, points));
  common::writeWholeFile(folder / "polar.jsonl", polarJsonLines(request, points));
}

// The indices of the points that have ended (not interrupted), in the request's order.
std::vector<std::size_t> endedPoints(const std::vector<PolarPoint>& points) {
  std::vector<std::size_t> ended;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (points[k].status != PointStatus::kInterrupted) ended.push_back(k);
  }
  return ended;
}

// The journal of `request` with the points `kept`, in that order.
std::string journalOf(const PolarRequest& request, const std::vector<PolarPoint>& points,
                      const std::vector<std::size_t>& kept) {
  std::string text = journalHeader(request);
  for (std::size_t k : kept) text += journalLine(k, points[k]);
  return text;
}

// polar.jsonl with the points `kept`, in that order.
std::string jsonOf(const PolarRequest& request, const std::vector<PolarPoint>& points,
                   const std::vector<std::size_t>& kept) {
  std::string text = polarJsonMetadata(request);
  for (std::size_t k : kept) text += polarJsonRecord(request, points[k]);
  return text;
}

// The summary of a run that ended, and its exit status: 0, or kSignalStatusBase + the
// signal when points were interrupted. Throws common::RunError when no point has values.
int endOfRun(std::ostream& out, std::ostream& err, const fs::path& folder,
             const PolarRequest& request, const std::vector<PolarPoint>& points, int threads,
             const std::function<int()>& interruption) {
  std::size_t withValues = 0, interrupted = 0;
  for (const PolarPoint& point : points) {
    if (pointHasValues(point)) ++withValues;
    if (point.status == PointStatus::kInterrupted) ++interrupted;
  }
  out << "wrote " << (folder / "polar.csv").string() << ", polar.jsonl and "
      << request.reynolds.size() << " polar table(s): " << points.size() << " point(s), "
      << withValues << " with values, on "
      << std::min<std::size_t>(static_cast<std::size_t>(threads), points.size()) << " thread(s)\n";
  if (interrupted > 0) {
    const int signal = interruption ? interruption() : 0;
    err << "polar: interrupted: " << points.size() - interrupted << " of " << points.size()
        << " point(s) done, the others marked \"interrupted\"; the same command with --resume "
           "computes them\n";
    return kSignalStatusBase + signal;
  }
  if (withValues == 0) throw common::RunError("no point has values", kRefused);
  return 0;
}

int polarCommand(const CLI::App& app, std::ostream& out, std::ostream& err, bool progressBar,
                 const std::function<int()>& interruption) {
  // Every option is converted and checked before any file is read or written.
  const Given given{&app};
  const PolarOptions options = polarOptions(given);
  checkPolarOptions(options);
  const int threads = sections::threadOption(given.value("--threads"));
  const fs::path folder = given.value("-o").value_or(kDefaultFolder);
  const bool resume = given.flag("--resume");
  const bool force = given.flag("--force");
  if (resume && force) throw UsageError("--resume and --force do not go together");

  const PolarRequest request = polarRequest(options);
  out << request.profile.origin << ": " << request.profile.name << "\n"
      << request.profile.description;

  const std::string journalText = claimFolder(folder, request, resume, force);
  std::vector<PolarPoint> points = pendingPoints(request);
  std::vector<std::size_t> kept;  // points of the journal, in the request's order
  if (resume) {
    readJournal(journalText, request, points);
    reopenIncompleteChains(request, points);
    kept = endedPoints(points);
  }
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw common::RunError("cannot create " + folder.string() + ": " + error.message());
  common::writeWholeFile(folder / kPolarCoordinateFile, request.profile.coordinateText);

  // The journal and polar.jsonl start again with the points already ended, then take
  // each point as it ends.
  AppendedFile journal(folder / kJournalFile, journalOf(request, points, kept));
  AppendedFile liveJson(folder / "polar.jsonl", jsonOf(request, points, kept));
  if (!kept.empty()) {
    out << "resuming: " << kept.size() << " of " << points.size() << " point(s) already done\n";
  }

  std::optional<coupled::AirfoilGeometry> geometry;
  if (request.method == Method::kCoupled) geometry = coupledGeometry(request);
  ProgressBar bar(err, progressBar);
  bool warned = false;
  SweepControl control;
  control.stopRequested = [&] { return interruption && interruption() != 0; };
  control.pointEnded = [&](std::size_t k, const PolarPoint& point) {
    writeDistributions(folder, request, point, geometry ? &*geometry : nullptr);
    journal.append(journalLine(k, point));
    liveJson.append(polarJsonRecord(request, point));
    std::string messages = pointMessages(request, point);
    if (!point.console.empty() && !warned) {
      messages += "polar: the program warned:\n" + point.console;
      warned = true;
    }
    if (!messages.empty()) {
      bar.clear();
      err << messages;
    }
  };
  control.progress = [&](std::size_t done, std::size_t total) { bar.update(done, total); };
  runPolarPoints(request, static_cast<unsigned>(threads), points, control);
  bar.clear();
  writeResults(folder, request, points);
  // The journal too in the request's order, so that every file of a folder is the same
  // whatever the number of threads.
  common::writeWholeFile(folder / kJournalFile, journalOf(request, points, endedPoints(points)));

  return endOfRun(out, err, folder, request, points, threads, interruption);
}

}  // namespace

std::string polarUsage() {
  CLI::App app("polar: the polar of a profile by the airfoil analysis, run in-process", "polar");
  declareCommandLine(app);
  return app.help();
}

int runPolarCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    bool progressBar, const std::function<int()>& interruption) {
  if (args.empty()) {
    err << polarUsage();
    return kUsage;
  }
  CLI::App app("polar: the polar of a profile by the airfoil analysis, run in-process", "polar");
  declareCommandLine(app);
  if (const std::optional<int> status = common::parseCommandLine(app, args, out, err)) {
    return *status;
  }
  try {
    return polarCommand(app, out, err, progressBar, interruption);
  } catch (const UsageError& error) {
    err << common::usageLine("polar", error.what());
    return kUsage;
  } catch (const std::exception& error) {
    err << "polar: error: " << error.what() << "\n";
    return kRefused;
  }
}

}  // namespace polar
