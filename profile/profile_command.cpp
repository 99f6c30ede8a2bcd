#include "profile/profile_command.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "common/run_error.h"
#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "sections/naca_sections.h"
#include "sections/number_text.h"
#include "sections/profile_limits.h"
#include "sections/profile_normalisation.h"
#include "sections/starting_deck.h"

namespace profile {

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;
// Database files are a few kilobytes; anything this big is not a coordinate file and is
// refused before it is read.
constexpr std::uintmax_t kLargestInputFile = 1 << 20;

// A usage error: exit status 2 and a pointer to --help.
class UsageError : public common::RunError {
 public:
  explicit UsageError(const std::string& message) : common::RunError(message, kUsage) {}
};

std::string readTextFile(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw common::RunError("cannot read " + path + ": " + error.message(), kRefused);
  if (size > kLargestInputFile) {
    throw common::RunError(
        path + ": " + std::to_string(size) + " bytes, too large for a coordinate file", kRefused);
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw common::RunError("cannot open " + path, kRefused);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) throw common::RunError("cannot write " + path, kRefused);
}

// Options of one command: "--name value" pairs and flags, and positional arguments.
struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;

  std::optional<std::string> value(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  std::string required(const std::string& key) const {
    const std::optional<std::string> v = value(key);
    if (!v) throw UsageError("missing " + key);
    return *v;
  }
  bool flag(const std::string& key) const { return flags.count(key) > 0; }
};

Options parseOptions(const std::vector<std::string>& args, std::size_t first,
                     const std::vector<std::string>& valueKeys,
                     const std::vector<std::string>& flagKeys) {
  Options options;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto known = [&](const std::vector<std::string>& keys) {
      return std::find(keys.begin(), keys.end(), arg) != keys.end();
    };
    if (known(valueKeys)) {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      options.values[arg] = args[++i];
    } else if (known(flagKeys)) {
      options.flags[arg] = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !sections::parseReal(arg)) {
      throw UsageError("unknown option " + arg);
    } else {
      options.positional.push_back(arg);
    }
  }
  return options;
}

void expectPositional(const Options& options, std::size_t count, const std::string& what) {
  if (options.positional.size() != count) throw UsageError("expected " + what);
}

int surfacePointsOption(const Options& options) {
  const std::optional<std::string> text = options.value("--points");
  if (!text) return sections::kDefaultSurfacePoints;
  const std::optional<double> value = sections::parseReal(*text);
  if (!value || *value != std::floor(*value) || *value < sections::kMinSurfacePoints ||
      *value > sections::kMaxSurfacePoints) {
    throw UsageError("--points takes a whole number from " +
                     std::to_string(sections::kMinSurfacePoints) + " to " +
                     std::to_string(sections::kMaxSurfacePoints));
  }
  return static_cast<int>(*value);
}

double realOption(const Options& options, const std::string& key, double fallback) {
  const std::optional<std::string> text = options.value(key);
  if (!text) return fallback;
  const std::optional<double> value = sections::parseReal(*text);
  if (!value) throw UsageError(key + " '" + *text + "' is " + sections::whyNotReal(*text));
  return *value;
}

// Writes the coordinate file after checking it against the program's limits as it will
// be read back, and the Selig file if asked for.
void writeProfileFiles(const sections::SectionProfile& profile, const Options& options,
                       std::ostream& out) {
  const std::string output = options.required("-o");
  const std::string text = sections::writeCoordinateFile(profile);
  const std::vector<sections::ProfileLimitViolation> violations =
      sections::checkProfileLimits(sections::readCoordinateFile(text, output));
  if (sections::refusedByProgram(violations)) {
    throw common::RunError("the resampled profile breaks the program's limits:\n" +
                               sections::describeViolations(violations),
                           kRefused);
  }
  writeTextFile(output, text);
  out << "wrote " << output << ": " << 2 * profile.upper.size() + 1 << " points, name \""
      << sections::programName(profile.name) << "\"; the program's limits are met\n"
      << sections::describeViolations(violations);
  if (const std::optional<std::string> selig = options.value("--selig")) {
    writeTextFile(*selig, sections::writeSelig(sections::programName(profile.name),
                                               sections::seligPointsOf(profile)));
    out << "wrote " << *selig << " (Selig, chord fractions)\n";
  }
}

int importCommand(const std::vector<std::string>& args, std::ostream& out) {
  const Options options = parseOptions(args, 1, {"-o", "--points", "--selig", "--name"}, {});
  expectPositional(options, 1, "one input file: profile import FILE -o OUT.dat");
  const std::string input = options.positional[0];
  const int points = surfacePointsOption(options);
  const std::string text = readTextFile(input);
  sections::ImportedSection section;
  try {
    section = sections::importSection(text, options.value("--name").value_or(""),
                                      std::filesystem::path(input).stem().string(), points);
  } catch (const common::RunError& error) {
    throw common::RunError(input + ": " + error.what(), kRefused);
  }
  out << input << ":\n" << sections::describeImport(section.report);
  writeProfileFiles(section.profile, options, out);
  return 0;
}

int nacaCommand(const std::vector<std::string>& args, std::ostream& out) {
  const Options options =
      parseOptions(args, 1, {"-o", "--points", "--selig", "--name"}, {"--closed-te"});
  expectPositional(options, 1, "one designation: profile naca 2412 -o OUT.dat");
  const sections::NacaSection naca =
      sections::parseNacaDesignation(options.positional[0], options.flag("--closed-te"));
  sections::NormalisedSection section = nacaProfile(naca, surfacePointsOption(options));
  if (const std::optional<std::string> name = options.value("--name")) section.profile.name = *name;
  out << "NACA " << naca.designation << ", "
      << (naca.closedTrailingEdge ? "closed trailing edge (-0.1036 x^4)"
                                  : "open trailing edge (-0.1015 x^4)")
      << ", thickness laid off normal to the mean line\n"
      << sections::describeNormalisation(section.report);
  writeProfileFiles(section.profile, options, out);
  return 0;
}

int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options options = parseOptions(args, 1, {"--selig"}, {});
  expectPositional(options, 1, "one coordinate file: profile export FILE.dat --selig OUT");
  const std::string input = options.positional[0];
  const std::string output = options.required("--selig");
  const sections::CoordinateFile file = sections::readCoordinateFile(readTextFile(input), input);
  const std::vector<sections::ProfileLimitViolation> violations =
      sections::checkProfileLimits(file);
  if (!violations.empty()) {
    err << "profile: warning: " << input << " breaks the program's limits:\n"
        << sections::describeViolations(violations);
  }
  std::string name = file.PERFIL;
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  writeTextFile(output, sections::writeSelig(name, sections::seligPointsOf(file)));
  out << "wrote " << output << ": " << file.NIN << " points (Selig, chord fractions)\n";
  return 0;
}

int checkCommand(const std::vector<std::string>& args, std::ostream& out) {
  const Options options = parseOptions(args, 1, {}, {});
  expectPositional(options, 1, "one coordinate file: profile check FILE.dat");
  const std::string input = options.positional[0];
  const sections::CoordinateFile file = sections::readCoordinateFile(readTextFile(input), input);
  const std::vector<sections::ProfileLimitViolation> violations =
      sections::checkProfileLimits(file);
  if (sections::refusedByProgram(violations)) {
    throw common::RunError(
        input + " breaks the program's limits:\n" + sections::describeViolations(violations),
        kRefused);
  }
  out << input << ": " << file.NIN << " points; the program's limits are met\n"
      << sections::describeViolations(violations);
  return 0;
}

int deckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options options = parseOptions(args, 1,
                                       {"-o", "--coords", "--re", "--alpha", "--transition",
                                        "--xtr-upper", "--xtr-lower", "--switches"},
                                       {});
  expectPositional(options, 0, "only options: profile deck --coords F --re RE --alpha A -o DADOS");
  sections::DeckRequest request;
  const std::filesystem::path coords = options.required("--coords");
  request.coordinateFile = coords.filename().string();
  request.reynolds = realOption(options, "--re", 0.0);
  if (!options.value("--re")) throw UsageError("missing --re");
  request.angles = sections::parseAngleList(options.required("--alpha"));
  const double transition = realOption(options, "--transition", 1.0);
  if (transition != std::floor(transition) || transition < 0.0 || transition > 5.0) {
    throw UsageError("--transition takes 0 to 5");
  }
  request.transition = static_cast<int>(transition);
  request.upperTransition = realOption(options, "--xtr-upper", 0.0);
  request.lowerTransition = realOption(options, "--xtr-lower", 0.0);
  if (const std::optional<std::string> switches = options.value("--switches")) {
    const std::vector<std::string_view> fields = sections::splitFields(*switches);
    if (fields.size() != 4) throw UsageError("--switches takes four values, e.g. \"1 1 1 1\"");
    for (std::size_t k = 0; k < 4; ++k) {
      const std::optional<double> v = sections::parseReal(fields[k]);
      request.switches[k] = v ? static_cast<int>(*v) : -1;
      if (!v || *v != request.switches[k]) throw UsageError("switches are 0 or 1");
    }
  }
  const std::string output = options.required("-o");
  const sections::CoordinateFile file =
      sections::readCoordinateFile(readTextFile(coords.string()), coords.string());
  const std::vector<sections::ProfileLimitViolation> violations =
      sections::checkProfileLimits(file);
  if (sections::refusedByProgram(violations)) {
    throw common::RunError(coords.string() + " breaks the program's limits:\n" +
                               sections::describeViolations(violations),
                           kRefused);
  }
  if (!violations.empty())
    err << "profile: " << coords.string() << ":\n" << sections::describeViolations(violations);
  const std::string deck = sections::writeStartingDeck(request);
  const std::filesystem::path deckFolder = std::filesystem::path(output).parent_path();
  if (std::filesystem::weakly_canonical(deckFolder.empty() ? "." : deckFolder) !=
      std::filesystem::weakly_canonical(coords.has_parent_path() ? coords.parent_path() : ".")) {
    err << "profile: note: the deck names " << request.coordinateFile
        << "; the program looks for it in the folder where it runs\n";
  }
  writeTextFile(output, deck);
  out << "wrote " << output << ": " << request.angles.size() << " angle(s) at RE "
      << request.reynolds << " for " << request.coordinateFile << "\n";
  return 0;
}

}  // namespace

std::string profileUsage() {
  return R"(profile: coordinate files for the airfoil program

  profile import FILE -o OUT.dat [--points N] [--name TEXT] [--selig OUT.selig]
      Reads a Selig or Lednicer database file (chord fractions or per cent; the
      format is detected), puts the leading edge (the point of the contour
      farthest from the trailing-edge midpoint, found on a spline through the
      points) at (0, 0) and the chord line along x with the chord 100, ends both
      surfaces at x = 100 (an open trailing edge stays open), and resamples each
      surface at N cosine-spaced stations besides the leading edge (default 40,
      3 to 50). Reports what it found and changed, and the largest distance of
      the input points from the new contour. The name is the file's first text
      line unless --name is given; the program reads 20 characters of it.
  profile naca DIGITS -o OUT.dat [--closed-te] [--points N] [--name TEXT] [--selig OUT.selig]
      NACA 4-digit (e.g. 2412) or 5-digit section with mean line 210 to 250
      (e.g. 23012), open trailing edge unless --closed-te; normalised and
      resampled as an imported file.
  profile export FILE.dat --selig OUT.selig
      Writes a coordinate file of the program in the Selig layout (chord fractions).
  profile check FILE.dat
      Checks a coordinate file against the program's limits: at most 101 points,
      leading edge (smallest abscissa) at (0, 0), 3 to 51 points per surface
      besides it, abscissae growing away from the nose, trailing edges at x = 100,
      and two points on each side of the nose usable by the nose fit.
  profile deck --coords FILE.dat --re RE --alpha LIST -o DADOS
               [--transition N] [--xtr-upper X] [--xtr-lower X] [--switches "1 1 1 1"]
      Writes a starting deck for one Reynolds number and the angles LIST, given as
      first:last:step (e.g. -4:12:1) or a,b,c. Transition option 1 (Cebeci & Smith)
      by default; 2 to 4 impose it at --xtr-upper / --xtr-lower [% chord].

Exit status: 0 done, 1 input refused or a file not readable or writable, 2 usage.
)";
}

int runProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? err : out) << profileUsage();
    return args.empty() ? kUsage : 0;
  }
  try {
    const std::string& command = args[0];
    if (command == "import") return importCommand(args, out);
    if (command == "naca") return nacaCommand(args, out);
    if (command == "export") return exportCommand(args, out, err);
    if (command == "check") return checkCommand(args, out);
    if (command == "deck") return deckCommand(args, out, err);
    throw UsageError("unknown command " + command);
  } catch (const UsageError& error) {
    err << "profile: " << error.what() << " (see profile --help)\n";
    return kUsage;
  } catch (const common::RunError& error) {
    err << "profile: error: " << error.what() << "\n";
    return kRefused;
  } catch (const std::exception& error) {
    err << "profile: error: " << error.what() << "\n";
    return kRefused;
  }
}

}  // namespace profile
