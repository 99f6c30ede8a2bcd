#include "profile/profile_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "common/command_line.h"
#include "common/run_error.h"
#include "common/text_files.h"
#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "sections/naca_sections.h"
#include "sections/number_text.h"
#include "sections/profile_argument.h"
#include "sections/profile_limits.h"
#include "sections/profile_normalisation.h"
#include "sections/section_geometry.h"
#include "sections/starting_deck.h"

namespace profile {

namespace {

constexpr int kRefused = common::kExitRefused;
constexpr int kUsage = common::kExitUsage;

using common::UsageError;

const std::string kExitStatusText =
    "\n\nExit status: 0 done, 1 input refused or a file not readable or writable, 2 usage.";

std::string readTextFile(const std::string& path) {
  return common::readInputFile(path, "coordinate file", kRefused);
}

// The options of the subcommand that runs, as given.
using Options = common::GivenOptions;

int surfacePointsOption(const Options& options) {
  const std::optional<std::string> text = options.value("--points");
  if (!text) return sections::kDefaultSurfacePoints;
  const double value = sections::optionReal("--points", *text);
  if (!sections::isSurfacePointCount(value)) {
    throw UsageError(sections::surfacePointsRule("--points"));
  }
  return static_cast<int>(value);
}

double realOption(const Options& options, const std::string& key, double fallback) {
  const std::optional<std::string> text = options.value(key);
  if (!text) return fallback;
  return sections::optionReal(key, *text);
}

// Writes the coordinate file after checking it against the program's limits as it will
// be read back, and the Selig file if asked for.
void writeProfileFiles(const sections::SectionProfile& profile, const Options& options,
                       std::ostream& out) {
  const std::string output = options.required("-o");
  const std::string text = sections::writeCoordinateFile(profile);
  const std::vector<sections::ProfileLimitViolation> violations = sections::acceptedProfileLimits(
      sections::readCoordinateFile(text, output), "the profile to write", kRefused);
  common::writeWholeFile(output, text);
  out << "wrote " << output << ": " << 2 * profile.upper.size() + 1 << " points, name \""
      << sections::programName(profile.name) << "\"; the program's limits are met\n"
      << sections::describeViolations(violations);
  if (const std::optional<std::string> selig = options.value("--selig")) {
    common::writeWholeFile(*selig, sections::writeSelig(sections::programName(profile.name),
                                                        sections::seligPointsOf(profile)));
    out << "wrote " << *selig << " (Selig, chord fractions)\n";
  }
}

// The real values of an option that takes `count` of them separated by commas
// ("0.002,0.1"), each checked as a number.
std::vector<double> realList(const Options& options, const std::string& key, std::size_t count) {
  const std::string text = options.required(key);
  std::vector<std::string_view> items;
  try {
    items = sections::splitListItems(text);
  } catch (const common::RunError& e) {
    throw UsageError(key + ": " + e.what());
  }
  if (items.size() != count) {
    throw UsageError(key + " takes " + std::to_string(count) + " values separated by commas");
  }
  std::vector<double> values;
  for (std::string_view item : items) values.push_back(sections::optionReal(key, item));
  return values;
}

// The section named by a profile argument (a coordinate file of the program, a database
// file or a NACA designation, as polar takes it) in the frame of its coordinate file.
sections::SectionProfile sectionOfArgument(const Options& options, const std::string& key) {
  const std::string argument = options.required(key);
  const sections::ResolvedProfile resolved = sections::resolveProfile(
      argument, options.value("--name").value_or(""), surfacePointsOption(options));
  sections::SectionProfile profile = sections::sectionProfileOf(
      sections::readCoordinateFile(resolved.coordinateText, argument), argument);
  if (const std::optional<std::string> name = options.value("--name")) profile.name = *name;
  return profile;
}

int editCommand(const Options& options, std::ostream& out) {
  sections::ShapeEdit edit;
  edit.thicknessScale = realOption(options, "--thickness", 1.0);
  edit.camberScale = realOption(options, "--camber", 1.0);
  if (options.value("--te-gap")) {
    const std::vector<double> v = realList(options, "--te-gap", 2);
    edit.teGap = v[0];
    edit.teBlend = v[1];
  }
  if (options.value("--le-radius")) {
    const std::vector<double> v = realList(options, "--le-radius", 2);
    edit.radiusScale = v[0];
    edit.radiusBlend = v[1];
  }
  sections::checkShapeEdit(edit);
  surfacePointsOption(options);
  options.required("-o");
  const sections::SectionProfile edited =
      sections::editSection(sectionOfArgument(options, "IN"), edit);
  out << options.required("IN") << " edited:\n"
      << sections::describeSectionNumbers(sections::sectionNumbers(edited));
  writeProfileFiles(edited, options, out);
  return 0;
}

int infoCommand(const Options& options, std::ostream& out) {
  surfacePointsOption(options);
  const sections::SectionProfile profile = sectionOfArgument(options, "FILE");
  out << sections::describeSectionNumbers(sections::sectionNumbers(profile));
  return 0;
}

int flapCommand(const Options& options, std::ostream& out) {
  sections::FlapEdit flap;
  sections::parseHinge(options.required("--hinge"), "--hinge", flap);
  if (!options.value("--deflect")) throw UsageError("missing --deflect");
  flap.deflection = realOption(options, "--deflect", 0.0);
  sections::checkFlapEdit(flap);
  surfacePointsOption(options);
  options.required("-o");
  const sections::FlappedSection flapped =
      sections::flapSection(sectionOfArgument(options, "IN"), flap);
  out << options.required("IN") << ": " << sections::describeFlap(flapped);
  writeProfileFiles(flapped.profile, options, out);
  return 0;
}

int importCommand(const Options& options, std::ostream& out) {
  const std::string input = options.required("FILE");
  const int points = surfacePointsOption(options);
  options.required("-o");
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

int nacaCommand(const Options& options, std::ostream& out) {
  const int points = surfacePointsOption(options);
  options.required("-o");
  const sections::NacaSection naca =
      sections::parseNacaDesignation(options.required("DIGITS"), options.flag("--closed-te"));
  sections::NormalisedSection section = nacaProfile(naca, points);
  if (const std::optional<std::string> name = options.value("--name")) section.profile.name = *name;
  out << "NACA " << naca.designation << ", "
      << (naca.closedTrailingEdge ? "closed trailing edge (-0.1036 x^4)"
                                  : "open trailing edge (-0.1015 x^4)")
      << ", thickness laid off normal to the mean line\n"
      << sections::describeNormalisation(section.report);
  writeProfileFiles(section.profile, options, out);
  return 0;
}

int exportCommand(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string input = options.required("FILE");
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
  common::writeWholeFile(output, sections::writeSelig(name, sections::seligPointsOf(file)));
  out << "wrote " << output << ": " << file.NIN << " points (Selig, chord fractions)\n";
  return 0;
}

int checkCommand(const Options& options, std::ostream& out) {
  const std::string input = options.required("FILE");
  const sections::CoordinateFile file = sections::readCoordinateFile(readTextFile(input), input);
  const std::vector<sections::ProfileLimitViolation> violations =
      sections::acceptedProfileLimits(file, input, kRefused);
  out << input << ": " << file.NIN << " points; the program's limits are met\n"
      << sections::describeViolations(violations);
  return 0;
}

int deckCommand(const Options& options, std::ostream& out, std::ostream& err) {
  sections::DeckRequest request;
  const std::filesystem::path coords = options.required("--coords");
  request.coordinateFile = coords.filename().string();
  request.reynolds = realOption(options, "--re", 0.0);
  if (!options.value("--re")) throw UsageError("missing --re");
  try {
    request.angles = sections::parseAngleList(options.required("--alpha"));
  } catch (const UsageError&) {
    throw;
  } catch (const common::RunError& e) {
    throw UsageError(std::string("--alpha: ") + e.what());
  }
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
      sections::acceptedProfileLimits(file, coords.string(), kRefused);
  if (!violations.empty())
    err << "profile: " << coords.string() << ":\n" << sections::describeViolations(violations);
  const std::string deck = sections::writeStartingDeck(request);
  const std::filesystem::path deckFolder = std::filesystem::path(output).parent_path();
  if (std::filesystem::weakly_canonical(deckFolder.empty() ? "." : deckFolder) !=
      std::filesystem::weakly_canonical(coords.has_parent_path() ? coords.parent_path() : ".")) {
    err << "profile: note: the deck names " << request.coordinateFile
        << "; the program looks for it in the folder where it runs\n";
  }
  common::writeWholeFile(output, deck);
  out << "wrote " << output << ": " << request.angles.size() << " angle(s) at RE "
      << request.reynolds << " for " << request.coordinateFile << "\n";
  return 0;
}

// The command line of profile: the subcommands and their options, read as text.
void declareCommandLine(CLI::App& app) {
  common::setCommandLineRules(app);
  app.require_subcommand(1);
  app.footer("Run \"profile COMMAND --help\" for what a command does and its options." +
             kExitStatusText);
  const auto output = [](CLI::App* command, const std::string& what) {
    command->add_option("-o", what)->type_name("OUT.dat")->required();
  };
  const auto resampling = [](CLI::App* command) {
    command
        ->add_option(
            "--points",
            "stations per surface besides the leading edge, cosine-spaced (default 40, 3 to 50)")
        ->type_name("N");
    command->add_option("--name", "the profile's name (the program reads 20 characters)")
        ->type_name("TEXT");
    command->add_option("--selig", "also write the profile in the Selig layout")
        ->type_name("OUT.selig");
  };

  CLI::App* import = app.add_subcommand(
      "import", "coordinate file of the program from a Selig or Lednicer database file");
  import->footer(
      "Reads a Selig or Lednicer database file (chord fractions or per cent; the format is\n"
      "detected), puts the leading edge (the point of the contour farthest from the\n"
      "trailing-edge midpoint, found on a spline through the points) at (0, 0) and the\n"
      "chord line along x with the chord 100, ends both surfaces at x = 100 (an open\n"
      "trailing edge stays open), and resamples each surface at N cosine-spaced stations\n"
      "besides the leading edge. Reports what it found and changed, and the largest\n"
      "distance of the input points from the new contour. The name is the file's first\n"
      "text line unless --name is given. A note after the coordinates (a blank line, then\n"
      "text to the end of the file) is reported and ignored." +
      kExitStatusText);
  import->add_option("FILE", "the database file")->required();
  output(import, "the coordinate file to write");
  resampling(import);

  CLI::App* naca =
      app.add_subcommand("naca", "coordinate file of the program for a NACA 4- or 5-digit section");
  naca->footer(
      "NACA 4-digit (e.g. 2412) or 5-digit section with one of the mean lines 210, 220,\n"
      "230, 240, 250 (e.g. 23012), open trailing edge unless --closed-te; normalised and\n"
      "resampled as an imported file." +
      kExitStatusText);
  naca->add_option("DIGITS", "the designation, e.g. 2412, 23012 or \"NACA 0012\"")->required();
  output(naca, "the coordinate file to write");
  naca->add_flag("--closed-te")
      ->description("closed trailing edge (-0.1036 x^4 instead of -0.1015 x^4)");
  resampling(naca);

  const auto profileArgument = [&resampling](CLI::App* command, const std::string& key) {
    command
        ->add_option(key,
                     "the profile: a coordinate file of the program, a database file or a NACA "
                     "designation")
        ->required();
    resampling(command);
  };

  CLI::App* edit = app.add_subcommand("edit", "thickness, camber, trailing-edge gap, nose radius");
  edit->footer(
      "Scales the thickness and camber distributions, taken vertically at the same x in\n"
      "the frame of the profile's coordinate file (a coordinate file of the program keeps\n"
      "its frame), sets the trailing-edge gap blended over the last BLEND of the chord\n"
      "(ahead of it nothing moves), and scales the leading-edge radius blended over the\n"
      "first BLEND. The leading edge stays at (0, 0), every point keeps its abscissa." +
      kExitStatusText);
  profileArgument(edit, "IN");
  output(edit, "the coordinate file to write");
  edit->add_option("--thickness", "factor on the thickness, above 0 (default 1)")
      ->type_name("SCALE");
  edit->add_option("--camber", "factor on the camber; 0 symmetric, below 0 inverted (default 1)")
      ->type_name("SCALE");
  edit->add_option("--te-gap", "trailing-edge gap and blend length [chord]")
      ->type_name("GAP,BLEND");
  edit->add_option("--le-radius", "factor on the leading-edge radius and blend length [chord]")
      ->type_name("SCALE,BLEND");

  CLI::App* info = app.add_subcommand("info", "thickness, camber, nose radius, trailing edge");
  info->footer(
      "Prints the maximum thickness and camber with their positions, the leading-edge\n"
      "radius, the trailing-edge gap and angle, in chord fractions of the coordinate\n"
      "file's frame (docs/profile.md defines them)." +
      kExitStatusText);
  profileArgument(info, "FILE");
  info->remove_option(info->get_option("--selig"));

  CLI::App* flap = app.add_subcommand("flap", "a plain flap deflected about a hinge");
  flap->footer(
      "Turns the section behind the hinge about it, trailing edge down for a positive\n"
      "deflection. The side that opens is closed by an arc about the hinge, the side that\n"
      "closes is cut where its two parts meet. The result keeps the frame of the input\n"
      "(the trailing edge then lies short of x = 100, which the program accepts)." +
      kExitStatusText);
  profileArgument(flap, "IN");
  output(flap, "the coordinate file to write");
  flap->add_option("--hinge",
                   "hinge abscissa and height [chord]; the height may be top, bottom or mid")
      ->type_name("XH,YH")
      ->required();
  flap->add_option("--deflect", "deflection [deg], trailing edge down > 0, at most 45")
      ->type_name("DEG")
      ->required();

  CLI::App* exporter =
      app.add_subcommand("export", "a coordinate file of the program in the Selig layout");
  exporter->footer(
      "Writes a coordinate file of the program in the Selig layout (chord fractions)." +
      kExitStatusText);
  exporter->add_option("FILE", "the program's coordinate file")->type_name("FILE.dat")->required();
  exporter->add_option("--selig", "the Selig file to write")->type_name("OUT.selig")->required();

  CLI::App* check =
      app.add_subcommand("check", "check a coordinate file against the program's limits");
  check->footer(
      "Checks a coordinate file against the program's limits: at most 101 points, leading\n"
      "edge (smallest abscissa) at (0, 0), 3 to 51 points per surface besides it, abscissae\n"
      "growing away from the nose, trailing edges at x = 100, and two points on each side\n"
      "of the nose usable by the nose fit." +
      kExitStatusText);
  check->add_option("FILE", "the program's coordinate file")->type_name("FILE.dat")->required();

  CLI::App* deck =
      app.add_subcommand("deck", "a starting deck for one Reynolds number and a list of angles");
  deck->footer(
      "Writes a starting deck for one Reynolds number and a list of angles. Transition\n"
      "option 1 (Cebeci & Smith) by default; 2 to 4 impose it at --xtr-upper / --xtr-lower." +
      kExitStatusText);
  deck->add_option("--coords", "the coordinate file the deck names")
      ->type_name("FILE.dat")
      ->required();
  deck->add_option("--re", "the Reynolds number")->type_name("RE")->required();
  deck->add_option("--alpha",
                   "angles [deg]: first:last:step (e.g. -4:12:1), a,b,c, or a list of both")
      ->type_name("LIST")
      ->required();
  output(deck, "the deck to write");
  deck->get_option("-o")->type_name("DADOS");
  deck->add_option("--transition", "transition option 0 to 5 (default 1)")->type_name("N");
  deck->add_option("--xtr-upper", "imposed transition on the upper surface [% chord]")
      ->type_name("X");
  deck->add_option("--xtr-lower", "imposed transition on the lower surface [% chord]")
      ->type_name("X");
  deck->add_option("--switches",
                   "the four output switches of the deck, 0 or 1 (default \"1 1 1 1\")")
      ->type_name("\"1 1 1 1\"");
}

}  // namespace

std::string profileUsage() {
  CLI::App app("profile: coordinate files for the airfoil program", "profile");
  declareCommandLine(app);
  return app.help();
}

int runProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "help") {
    (args.empty() ? err : out) << profileUsage();
    return args.empty() ? kUsage : 0;
  }
  CLI::App app("profile: coordinate files for the airfoil program", "profile");
  declareCommandLine(app);
  if (const std::optional<int> status = common::parseCommandLine(app, args, out, err)) {
    return *status;
  }
  try {
    const CLI::App* command = app.get_subcommands().front();
    const Options options{command};
    const std::string& name = command->get_name();
    if (name == "import") return importCommand(options, out);
    if (name == "naca") return nacaCommand(options, out);
    if (name == "export") return exportCommand(options, out, err);
    if (name == "check") return checkCommand(options, out);
    if (name == "edit") return editCommand(options, out);
    if (name == "info") return infoCommand(options, out);
    if (name == "flap") return flapCommand(options, out);
    return deckCommand(options, out, err);
  } catch (const UsageError& error) {
    err << common::usageLine("profile", error.what());
    return kUsage;
  } catch (const std::exception& error) {
    err << "profile: error: " << error.what() << "\n";
    return kRefused;
  }
}

}  // namespace profile
