#include "wingpolar/wing_description.h"

#include <toml++/toml.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/command_line.h"
#include "common/run_error.h"
#include "common/text_files.h"
#include "coupled/closure_choice.h"
#include "coupled/compressibility.h"
#include "sections/number_text.h"

namespace wingpolar {

namespace {

namespace fs = std::filesystem;

// More sections than this is not a hand-written description of a straight wing.
constexpr std::size_t kMaxSections = 1000;
// Angles beyond this are typing errors, not twists [deg].
constexpr double kMaxTwist = 45.0;
// Lengths in any unit, but within these bounds, so that areas and the lifting line's
// influence coefficients stay far inside the range of numbers.
constexpr double kShortestLength = 1.0e-6;
constexpr double kLongestLength = 1.0e6;
constexpr double kLowestReynolds = 100.0;  // the sections' methods refuse RE <= 100
constexpr double kHighestReynolds = 1.0e9;

// `text` on one line: control characters (a quoted key or the parser's quote of the
// input may hold them) written as escapes.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      out += '?';
    } else {
      out += c;
    }
  }
  return out;
}

// A fault of the description: "PATH:LINE: KEY: WHAT", on one line.
class Faults {
 public:
  explicit Faults(std::string path) : path_(std::move(path)) {}
  [[noreturn]] void refuse(std::int64_t line, const std::string& key,
                           const std::string& what) const {
    throw common::RunError(oneLine(path_ + ":" + std::to_string(std::max<std::int64_t>(line, 1)) +
                                   ": " + key + ": " + what),
                           common::kExitRefused);
  }

 private:
  std::string path_;
};

std::int64_t lineOf(const toml::node& node) {
  return static_cast<std::int64_t>(node.source().begin.line);
}

// A real number (TOML integer or float), finite.
double realValue(const Faults& faults, const toml::node& node, const std::string& key) {
  std::optional<double> value;
  if (node.is_floating_point()) value = node.as_floating_point()->get();
  if (node.is_integer()) value = static_cast<double>(node.as_integer()->get());
  if (!value) faults.refuse(lineOf(node), key, "takes a number");
  if (!std::isfinite(*value)) faults.refuse(lineOf(node), key, "takes a finite number");
  return *value;
}

std::string textValue(const Faults& faults, const toml::node& node, const std::string& key) {
  if (!node.is_string()) faults.refuse(lineOf(node), key, "takes a text in quotes");
  const std::string text = node.as_string()->get();
  if (text.empty()) faults.refuse(lineOf(node), key, "is empty");
  return text;
}

bool geometryKeyOfAnotherWing(std::string_view key) {
  return key == "sweep" || key == "dihedral" || key.find("sweep") != std::string_view::npos ||
         key.find("dihedral") != std::string_view::npos;
}

[[noreturn]] void refuseKey(const Faults& faults, const toml::node& node, const std::string& key) {
  if (geometryKeyOfAnotherWing(key)) {
    faults.refuse(lineOf(node), key,
                  "sweep and dihedral are not modelled: the wing is straight, its quarter-chord "
                  "line unswept and flat");
  }
  faults.refuse(lineOf(node), key, "unknown key");
}

// The section table `table` (the n-th, 1-based).
WingSection readSection(const Faults& faults, const toml::table& table, int n,
                        const fs::path& folder, const PolarFileReader& readPolar) {
  WingSection section;
  section.line = static_cast<int>(std::max<std::int64_t>(1, lineOf(table)));
  const std::string prefix = "section " + std::to_string(n) + " ";
  bool haveY = false, haveChord = false;
  const toml::node* polarNode = nullptr;
  for (const auto& [k, node] : table) {
    const std::string key(k.str());
    const std::string named = prefix + key;
    if (key == "y") {
      section.y = realValue(faults, node, named);
      haveY = true;
    } else if (key == "chord") {
      section.chord = realValue(faults, node, named);
      if (!(section.chord > 0.0)) faults.refuse(lineOf(node), named, "must be positive");
      if (section.chord < kShortestLength || section.chord > kLongestLength) {
        faults.refuse(lineOf(node), named, "is 1e-6 to 1e6 (the unit of the lengths)");
      }
      haveChord = true;
    } else if (key == "twist") {
      section.twist = realValue(faults, node, named);
      if (std::abs(section.twist) > kMaxTwist) {
        faults.refuse(lineOf(node), named, "is -45 to 45 degrees");
      }
    } else if (key == "profile") {
      const std::string text = textValue(faults, node, named);
      // A file next to the description, else a designation; a file of that name in the
      // current folder only is not taken (the path is then the description's, and refused
      // as no such file).
      std::error_code error;
      const fs::path path = folder / text;
      const bool here = fs::is_regular_file(path, error);
      const bool elsewhere = !here && !folder.empty() && fs::exists(text, error);
      section.profile = here || elsewhere ? path.string() : text;
    } else if (key == "polar") {
      section.polarFile = textValue(faults, node, named);
      polarNode = &node;
    } else {
      refuseKey(faults, node, named);
    }
  }
  if (!haveY) faults.refuse(section.line, prefix + "y", "missing");
  if (!haveChord) faults.refuse(section.line, prefix + "chord", "missing");
  if (section.profile.empty() == section.polarFile.empty()) {
    faults.refuse(section.line, prefix + "profile",
                  section.profile.empty() ? "give a profile or a polar"
                                          : "give a profile or a polar, not both");
  }
  if (polarNode != nullptr) {
    const std::string path = (folder / section.polarFile).string();
    try {
      section.polar = readSectionPolar(readPolar(path));
    } catch (const common::RunError& e) {
      faults.refuse(lineOf(*polarNode), prefix + "polar", path + ": " + e.what());
    }
  }
  return section;
}

}  // namespace

double WingDescription::chordAt(double y) const {
  for (std::size_t k = 1; k < sections.size(); ++k) {
    const WingSection& a = sections[k - 1];
    const WingSection& b = sections[k];
    if (y <= b.y || k + 1 == sections.size()) {
      const double t = (y - a.y) / (b.y - a.y);
      return a.chord + t * (b.chord - a.chord);
    }
  }
  return sections.front().chord;
}

double WingDescription::twistAt(double y) const {
  for (std::size_t k = 1; k < sections.size(); ++k) {
    const WingSection& a = sections[k - 1];
    const WingSection& b = sections[k];
    if (y <= b.y || k + 1 == sections.size()) {
      const double t = (y - a.y) / (b.y - a.y);
      return a.twist + t * (b.twist - a.twist);
    }
  }
  return sections.front().twist;
}

double WingDescription::reynoldsOf(double chord) const {
  if (reRoot) return *reRoot * chord / sections.front().chord;
  if (speed && kinematicViscosity) return *speed * chord / *kinematicViscosity;
  return 0.0;
}

WingDescription parseWingDescription(std::string_view text, const std::string& path,
                                     const PolarFileReader& readPolar) {
  const Faults faults(path);
  toml::table root;
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    faults.refuse(static_cast<std::int64_t>(e.source().begin.line), "syntax",
                  std::string(e.description()));
  }
  const fs::path folder = fs::path(path).parent_path();
  WingDescription wing;
  wing.file = path;
  bool haveSemiSpan = false;
  std::int64_t semiSpanLine = 1;
  const toml::array* sectionArray = nullptr;
  std::int64_t sectionLine = 1;
  std::optional<std::int64_t> speedLine, viscosityLine, reLine;
  for (const auto& [k, node] : root) {
    const std::string key(k.str());
    if (key == "name") {
      wing.name = textValue(faults, node, key);
    } else if (key == "semi_span") {
      wing.semiSpan = realValue(faults, node, key);
      if (!(wing.semiSpan > 0.0)) faults.refuse(lineOf(node), key, "must be positive");
      if (wing.semiSpan < kShortestLength || wing.semiSpan > kLongestLength) {
        faults.refuse(lineOf(node), key, "is 1e-6 to 1e6 (the unit of the lengths)");
      }
      haveSemiSpan = true;
      semiSpanLine = lineOf(node);
    } else if (key == "speed") {
      wing.speed = realValue(faults, node, key);
      if (!(*wing.speed > 0.0)) faults.refuse(lineOf(node), key, "must be positive");
      speedLine = lineOf(node);
    } else if (key == "kinematic_viscosity") {
      wing.kinematicViscosity = realValue(faults, node, key);
      if (!(*wing.kinematicViscosity > 0.0)) faults.refuse(lineOf(node), key, "must be positive");
      viscosityLine = lineOf(node);
    } else if (key == "re_root") {
      wing.reRoot = realValue(faults, node, key);
      if (!(*wing.reRoot > kLowestReynolds && *wing.reRoot <= kHighestReynolds)) {
        faults.refuse(lineOf(node), key, "is a Reynolds number above 100 and at most 1e9");
      }
      reLine = lineOf(node);
    } else if (key == "mach") {
      wing.mach = realValue(faults, node, key);
      if (!(wing.mach >= 0.0 && wing.mach < coupled::kMaxMach)) {
        faults.refuse(lineOf(node), key,
                      "is 0 or more and below " + sections::formatFixed(coupled::kMaxMach, 2));
      }
    } else if (key == "ncrit") {
      wing.ncrit = realValue(faults, node, key);
      if (!(wing.ncrit > 0.0 && wing.ncrit <= 20.0)) {
        faults.refuse(lineOf(node), key, "is above 0 and at most 20");
      }
    } else if (key == "closures") {
      const std::string name = textValue(faults, node, key);
      const std::optional<coupled::ClosureSet> set = coupled::offeredClosureSet(name);
      if (!set) faults.refuse(lineOf(node), key, coupled::notAnOfferedClosureSet(name));
      wing.closures = *set;
    } else if (key == "section") {
      sectionArray = node.as_array();
      sectionLine = lineOf(node);
      if (sectionArray == nullptr || !sectionArray->is_array_of_tables()) {
        faults.refuse(lineOf(node), key, "write each section as a [[section]] table");
      }
    } else {
      refuseKey(faults, node, key);
    }
  }
  if (!haveSemiSpan) faults.refuse(1, "semi_span", "missing");
  if (sectionArray == nullptr || sectionArray->size() < 2) {
    faults.refuse(sectionLine, "section", "a wing needs two or more [[section]] tables");
  }
  if (sectionArray->size() > kMaxSections) {
    faults.refuse(sectionLine, "section", "more than 1000 sections");
  }
  int n = 0;
  for (const toml::node& node : *sectionArray) {
    wing.sections.push_back(readSection(faults, *node.as_table(), ++n, folder, readPolar));
  }
  for (std::size_t k = 0; k < wing.sections.size(); ++k) {
    const WingSection& s = wing.sections[k];
    const std::string key = "section " + std::to_string(k + 1) + " y";
    if (k == 0 && s.y != 0.0) faults.refuse(s.line, key, "the first section is the root, y = 0");
    if (k > 0 && !(s.y > wing.sections[k - 1].y)) {
      faults.refuse(s.line, key, "y must increase from section to section");
    }
  }
  if (wing.sections.back().y != wing.semiSpan) {
    faults.refuse(semiSpanLine, "semi_span", "the last section's y must equal semi_span");
  }
  if (wing.speed.has_value() != wing.kinematicViscosity.has_value()) {
    faults.refuse(speedLine.value_or(viscosityLine.value_or(1)),
                  wing.speed ? "kinematic_viscosity" : "speed",
                  "speed and kinematic_viscosity go together");
  }
  if (wing.reRoot && wing.speed) {
    faults.refuse(*reLine, "re_root", "give re_root or speed and kinematic_viscosity, not both");
  }
  if (wing.speed) {
    const double RE = wing.reynoldsOf(wing.sections.front().chord);
    if (!(RE > kLowestReynolds && RE <= kHighestReynolds)) {
      faults.refuse(*speedLine, "speed",
                    "the root chord's Reynolds number speed chord / kinematic_viscosity is not "
                    "above 100 and at most 1e9 (chords in metres)");
    }
  }
  for (const WingSection& s : wing.sections) {
    if (s.profile.empty()) continue;
    if (!wing.reRoot && !wing.speed) {
      faults.refuse(s.line, "re_root",
                    "a section names a profile: give re_root, or speed and kinematic_viscosity");
    }
    const double RE = wing.reynoldsOf(s.chord);
    if (!(RE > kLowestReynolds && RE <= kHighestReynolds)) {
      faults.refuse(s.line, "section chord",
                    "its Reynolds number is not above 100 and at most 1e9");
    }
  }
  return wing;
}

std::string readTextFile(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    throw common::RunError("cannot read " + path + ": no such file", common::kExitRefused);
  }
  return common::readInputFile(path, "description or polar file", common::kExitRefused);
}

WingDescription readWingDescription(const std::string& path) {
  return parseWingDescription(readTextFile(path), path, readTextFile);
}

}  // namespace wingpolar
