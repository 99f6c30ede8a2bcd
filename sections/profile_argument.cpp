#include "sections/profile_argument.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/run_error.h"
#include "common/text_files.h"
#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "sections/naca_sections.h"
#include "sections/number_text.h"
#include "sections/profile_limits.h"

namespace sections {

namespace {

std::string readProfileFile(const std::string& path) {
  return common::readInputFile(path, "coordinate file", 2);
}

// The program's coordinate file starts with the point count alone on its line; a
// database file starts with a name or with a pair of coordinates.
bool looksLikeCoordinateFile(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.empty()) continue;
    if (fields.size() != 1) return false;
    const std::optional<double> count = parseReal(fields[0]);
    return count && *count == static_cast<double>(static_cast<long long>(*count)) &&
           fields[0].find('.') == std::string_view::npos;
  }
  return false;
}

std::string trimmedName(std::string_view line) {
  std::string name(line.substr(0, std::min(line.size(), kNameLength)));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) {
    name.pop_back();
  }
  return name;
}

// The coordinate file text of a normalised profile, checked as the program will read it.
void finishProfile(ResolvedProfile& profile, const SectionProfile& section) {
  profile.coordinateText = writeCoordinateFile(section);
  profile.name = trimmedName(programName(section.name));
}

void checkLimits(const ResolvedProfile& profile) {
  acceptedProfileLimits(readCoordinateFile(profile.coordinateText, profile.origin), profile.origin);
}

}  // namespace

ResolvedProfile resolveProfile(const std::string& argument, const std::string& name,
                               int surfacePoints) {
  ResolvedProfile profile;
  profile.origin = argument;
  std::error_code error;
  if (std::filesystem::is_regular_file(argument, error)) {
    const std::string text = readProfileFile(argument);
    if (looksLikeCoordinateFile(text)) {
      const CoordinateFile file = readCoordinateFile(text, argument);
      profile.source = ProfileSource::kCoordinateFile;
      profile.coordinateText = text;
      profile.name = trimmedName(file.PERFIL);
      profile.description = "the program's coordinate file, used as it is (" +
                            std::to_string(file.NIN) + " points)\n";
      if (!name.empty()) profile.description += "--name is ignored: the file's name line counts\n";
    } else {
      ImportedSection section;
      try {
        section = importSection(text, name, std::filesystem::path(argument).stem().string(),
                                surfacePoints);
      } catch (const common::RunError& e) {
        throw common::RunError(argument + ": " + e.what());
      }
      profile.source = section.report.format == ContourFormat::kSelig ? ProfileSource::kSelig
                                                                      : ProfileSource::kLednicer;
      profile.description = describeImport(section.report);
      finishProfile(profile, section.profile);
    }
  } else {
    NacaSection naca;
    try {
      naca = parseNacaDesignation(argument, false);
    } catch (const common::RunError& e) {
      throw common::RunError(argument + " is neither a file nor a NACA designation (" + e.what() +
                             ")");
    }
    NormalisedSection section = nacaProfile(naca, surfacePoints);
    if (!name.empty()) section.profile.name = name;
    profile.source = ProfileSource::kNaca;
    profile.description = "NACA " + naca.designation + ", open trailing edge\n" +
                          describeNormalisation(section.report);
    finishProfile(profile, section.profile);
  }
  checkLimits(profile);
  return profile;
}

}  // namespace sections
