// The wing description reader and the section polar reader on arbitrary bytes, then the
// nonlinear lifting line on what they accept.
//
// Input: a wing description (TOML), optionally followed by a line "%%" and the text that
// every polar file the description names reads as. A description whose sections all name
// polar files is solved at three angles with kStations stations per semi-span, which
// bounds the time of one input (the readers bound the sections and the rows).
//
// Expected outcomes: common::RunError (exit status 1) from the readers for a description
// or polar they refuse; otherwise a result of any status for every angle.
// Findings: a crash, undefined behaviour, a hang, another exception, a refusal of more
// than one line, and a "nan" or "inf" in wing_polar.csv, wing_polar.jsonl or a span file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/run_error.h"
#include "wingpolar/nonlinear_lifting_line.h"
#include "wingpolar/section_data.h"
#include "wingpolar/wing_description.h"
#include "wingpolar/wing_polar_output.h"

namespace {

constexpr int kStations = 8;  // the fewest that still cluster toward the tip
constexpr const char* kSeparator = "\n%%\n";

bool showsNotFinite(std::string_view text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const std::string_view w = text.substr(i, 3);
    if (w == "nan" || w == "inf" || w == "NaN" || w == "Inf") return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find(kSeparator);
  const std::string description = input.substr(0, cut);
  const std::string polar =
      cut == std::string::npos ? std::string() : input.substr(cut + std::string(kSeparator).size());
  wingpolar::WingDescription wing;
  try {
    wing = wingpolar::parseWingDescription(description, "fuzz/wing.toml",
                                           [&](const std::string&) { return polar; });
  } catch (const common::RunError& e) {
    if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
    if (e.exitStatus() != 1) std::abort();
    return 0;
  }
  // Texts of the input that the files repeat are replaced: only numbers are looked at.
  wing.name.clear();
  std::vector<wingpolar::SectionData> sections;
  for (const wingpolar::WingSection& s : wing.sections) {
    if (!s.profile.empty()) return 0;  // the coupled method has a target of its own
    sections.push_back({{s.polar}, "section.pol"});
  }
  const wingpolar::WingStations stations = wingpolar::wingStations(wing, sections, kStations);
  const std::vector<wingpolar::WingPoint> points =
      wingpolar::solveWingPolar(stations, {-4.0, 2.0, 9.0});
  if (showsNotFinite(wingpolar::wingPolarCsv(points))) std::abort();
  if (showsNotFinite(wingpolar::wingPolarJsonLines(wing, stations, sections, points))) {
    std::abort();
  }
  for (const wingpolar::WingPoint& p : points) {
    if (p.status == wingpolar::WingPointStatus::kConverged &&
        showsNotFinite(wingpolar::spanCsv(stations, p))) {
      std::abort();
    }
  }
  return 0;
}
