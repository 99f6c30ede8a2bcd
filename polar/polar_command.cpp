#include "polar/polar_command.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

#include "common/run_error.h"
#include "polar/polar_output.h"
#include "polar/polar_sweep.h"
#include "sections/number_text.h"
#include "sections/profile_normalisation.h"
#include "sections/starting_deck.h"

namespace polar {

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;
constexpr std::size_t kMaxReynolds = 50;  // groups of a polar; more is a typo
constexpr unsigned kMaxThreads = 256;
constexpr int kBarWidth = 40;
const char* const kDefaultFolder = "polar-results";

class UsageError : public common::RunError {
 public:
  explicit UsageError(const std::string& message) : common::RunError(message, kUsage) {}
};

// "--name value" pairs and flags, and positional arguments.
struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;

  std::optional<std::string> value(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
};

Options parseOptions(const std::vector<std::string>& args) {
  static const std::vector<std::string> kValueKeys = {
      "-o",          "--re",      "--alpha",         "--transition", "--xtr-upper",
      "--xtr-lower", "--threads", "--distributions", "--points",     "--name"};
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (std::find(kValueKeys.begin(), kValueKeys.end(), arg) != kValueKeys.end()) {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      if (options.values.count(arg) > 0) throw UsageError(arg + " given twice");
      options.values[arg] = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError("unknown option " + arg);
    } else {
      options.positional.push_back(arg);
    }
  }
  return options;
}

double realValue(const std::string& key, const std::string& text) {
  const std::optional<double> value = sections::parseReal(text);
  if (!value) throw UsageError(key + " '" + text + "' is " + sections::whyNotReal(text));
  return *value;
}

int wholeValue(const Options& options, const std::string& key, int fallback, int low, int high) {
  const std::optional<std::string> text = options.value(key);
  if (!text) return fallback;
  const double value = realValue(key, *text);
  if (value != std::floor(value) || value < low || value > high) {
    throw UsageError(key + " takes a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high));
  }
  return static_cast<int>(value);
}

std::vector<double> reynoldsList(const std::string& text) {
  std::vector<double> list;
  for (std::string_view field : sections::splitFields(text)) {
    const double RE = realValue("--re", std::string(field));
    if (!(RE > 100.0)) throw UsageError("--re: every Reynolds number must be above 100");
    list.push_back(RE);
  }
  if (list.empty()) throw UsageError("--re needs at least one Reynolds number");
  if (list.size() > kMaxReynolds) {
    throw UsageError("--re: more than " + std::to_string(kMaxReynolds) + " Reynolds numbers");
  }
  return list;
}

std::vector<double> angleList(const std::string& key, const std::string& text) {
  try {
    return sections::parseAngleList(text);
  } catch (const common::RunError& e) {
    throw UsageError(key + ": " + e.what());
  }
}

TransitionOption transitionOption(const Options& options) {
  TransitionOption t;
  t.ITRANS = wholeValue(options, "--transition", 1, 0, 5);
  const bool upper = t.ITRANS == 2 || t.ITRANS == 4;
  const bool lower = t.ITRANS == 3 || t.ITRANS == 4;
  const auto position = [&](const std::string& key, bool needed) {
    const std::optional<std::string> text = options.value(key);
    if (!needed) {
      if (text) throw UsageError(key + " goes with --transition 2, 3 or 4 only");
      return 0.0;
    }
    if (!text) throw UsageError("--transition " + std::to_string(t.ITRANS) + " needs " + key);
    const double x = realValue(key, *text);
    if (!(x >= 0.0 && x <= 100.0)) throw UsageError(key + " is 0 to 100 (% chord)");
    return x;
  };
  t.XTREXT = position("--xtr-upper", upper);
  t.XTRINT = position("--xtr-lower", lower);
  return t;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) throw common::RunError("cannot write " + path.string(), kRefused);
}

// The bar, redrawn in place: "[#####-----]  12/34 points".
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, bool shown) : err_(err), shown_(shown) {}
  void update(std::size_t done, std::size_t total) {
    if (!shown_) return;
    const auto filled = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) *
                                         static_cast<double>(kBarWidth));
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), '-') << "] " << done << "/"
         << total << " points" << std::flush;
    if (done == total) err_ << "\r" << std::string(kBarWidth + 32, ' ') << "\r" << std::flush;
  }

 private:
  std::ostream& err_;
  bool shown_;
};

int polarCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 bool progressBar) {
  const Options options = parseOptions(args);
  if (options.positional.size() != 1) {
    throw UsageError("expected one profile: polar PROFILE --re LIST --alpha LIST");
  }
  PolarRequest request;
  if (!options.value("--re")) throw UsageError("missing --re");
  if (!options.value("--alpha")) throw UsageError("missing --alpha");
  request.reynolds = reynoldsList(*options.value("--re"));
  request.angles = angleList("--alpha", *options.value("--alpha"));
  request.transition = transitionOption(options);
  if (const std::optional<std::string> text = options.value("--distributions")) {
    request.distributionAngles = angleList("--distributions", *text);
    for (double a : request.distributionAngles) {
      if (std::none_of(request.angles.begin(), request.angles.end(),
                       [&](double b) { return sameAngle(a, b); })) {
        throw UsageError("--distributions: " + sections::formatFixed(a, 4) +
                         " is not one of the angles");
      }
    }
  }
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const auto threads = static_cast<unsigned>(wholeValue(
      options, "--threads", static_cast<int>(std::min(hardware, kMaxThreads)), 1, kMaxThreads));
  const int surfacePoints = wholeValue(options, "--points", sections::kDefaultSurfacePoints,
                                       sections::kMinSurfacePoints, sections::kMaxSurfacePoints);
  const std::filesystem::path folder = options.value("-o").value_or(kDefaultFolder);

  try {
    request.profile = loadPolarProfile(options.positional[0], options.value("--name").value_or(""),
                                       surfacePoints);
  } catch (const common::RunError& e) {
    throw common::RunError(e.what(), kRefused);
  }
  out << request.profile.origin << ": " << request.profile.name << "\n"
      << request.profile.description;

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw common::RunError("cannot create " + folder.string() + ": " + error.message());
  writeFile(folder / kPolarCoordinateFile, request.profile.coordinateText);

  ProgressBar bar(err, progressBar);
  const std::vector<PolarPoint> points = runPolar(
      request, threads, [&](std::size_t done, std::size_t total) { bar.update(done, total); });

  const std::size_t perGroup = request.angles.size();
  for (std::size_t g = 0; g < request.reynolds.size(); ++g) {
    const auto first = points.begin() + static_cast<std::ptrdiff_t>(g * perGroup);
    const std::vector<PolarPoint> group(first, first + static_cast<std::ptrdiff_t>(perGroup));
    const std::string tag = reynoldsTag(request.reynolds[g]);
    writeFile(folder / ("polar_re" + tag + ".txt"),
              xfoilPolarText(request, request.reynolds[g], group));
    for (const PolarPoint& point : group) {
      if (!point.hasDistributions || point.status == PointStatus::kRunFailed) continue;
      const std::string name = "re" + tag + "_a" + angleTag(point.requestedALFA) + ".csv";
      writeFile(folder / ("cp_" + name), pressureCsv(point));
      writeFile(folder / ("bl_" + name), boundaryLayerCsv(point));
    }
  }
  writeFile(folder / "polar.csv", polarCsv(request, points));
  writeFile(folder / "polar.jsonl", polarJsonLines(request, points));

  std::size_t withValues = 0;
  bool warned = false;
  for (const PolarPoint& point : points) {
    const double alfa = point.requestedALFA;
    const std::string where = "RE " + reynoldsTag(point.requestedRE) + ", alpha " + angleTag(alfa);
    switch (point.status) {
      case PointStatus::kCompleted:
        ++withValues;
        break;
      case PointStatus::kSeparated:
        ++withValues;
        out << where << ": " << airfoil::caseEndingText(airfoil::CaseEnding::kSeparated)
            << " at ITER " << point.summary.ITER << "\n";
        break;
      case PointStatus::kCannotProceed:
        out << where << ": " << airfoil::caseEndingText(airfoil::CaseEnding::kCannotProceed)
            << " at ITER " << point.summary.ITER << "; no values\n";
        break;
      case PointStatus::kRunFailed:
        err << "polar: " << where << ": " << point.failure << "\n";
        break;
    }
    if (point.status != PointStatus::kRunFailed && !point.failure.empty()) {
      err << "polar: " << where << ": no boundary-layer distributions: " << point.failure << "\n";
    }
    if (!point.console.empty() && !warned) {
      err << "polar: the program warned:\n" << point.console;
      warned = true;
    }
  }
  out << "wrote " << (folder / "polar.csv").string() << ", polar.jsonl and "
      << request.reynolds.size() << " polar table(s): " << points.size() << " point(s), "
      << withValues << " with values, on " << std::min<std::size_t>(threads, points.size())
      << " thread(s)\n";
  if (withValues == 0) throw common::RunError("no point has values", kRefused);
  return 0;
}

}  // namespace

std::string polarUsage() {
  return R"(polar: the polar of a profile by the airfoil analysis, run in-process

  polar PROFILE --re LIST --alpha LIST [-o FOLDER] [--transition N]
        [--xtr-upper X] [--xtr-lower X] [--distributions LIST] [--threads N]
        [--points N] [--name TEXT]

  PROFILE is the program's coordinate file (used as it is), a Selig or Lednicer
  database file (imported and resampled as "profile import" does, --points
  stations per surface, default 40), or a NACA designation such as naca0012 or
  "NACA 23012". Every point is a run of its own on the deck the airfoil program
  would read: the coordinate file, one Reynolds number, one angle, 21 passes.

  --re LIST             Reynolds numbers, e.g. 1e6,3e6
  --alpha LIST          angles [deg], first:last:step (e.g. -4:12:1) or a,b,c
  --transition N        0 H-Rex, 1 Cebeci & Smith (default), 2 imposed on the
                        upper surface at --xtr-upper, 3 on the lower at
                        --xtr-lower, 4 on both [% chord]
  --distributions LIST  angles (among --alpha) whose pressure and boundary-layer
                        distributions are written
  --threads N           points computed at once (default: every core)
  -o FOLDER             where the files go (default polar-results)

  Files: polar_re<RE>.txt (the polar-file layout of XFOIL: CL = CLGAMMA,
  CD = Squire-Young CDSY, CDp = CDSY - CDF, CM about the quarter chord nose up,
  transition x/c), polar.csv and polar.jsonl (every quantity and status of every
  point), profile.dat (the coordinate file the runs read), and for each angle of
  --distributions cp_re<RE>_a<ALFA>.csv and bl_re<RE>_a<ALFA>.csv. Plot them with
  plots/polar_plots.py.

Exit status: 0 done (points that ended early are marked in the files), 1 input
refused, a file not writable or no point with values, 2 usage.
)";
}

int runPolarCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    bool progressBar) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << polarUsage();
    return args.empty() ? kUsage : 0;
  }
  try {
    return polarCommand(args, out, err, progressBar);
  } catch (const UsageError& error) {
    err << "polar: " << error.what() << " (see polar --help)\n";
    return kUsage;
  } catch (const std::exception& error) {
    err << "polar: error: " << error.what() << "\n";
    return kRefused;
  }
}

}  // namespace polar
