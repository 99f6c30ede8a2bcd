// The profile importer on arbitrary database-file bytes, and the program's coordinate
// file reader on the same bytes.
//
// Input: byte 0 chooses the points per surface of the resampling (3..50); the rest is
// the text of the file. An import that succeeds must give a coordinate file that reads
// back with finite values only and no "nan"/"inf" in its text.
//
// Expected outcomes: common::RunError for a file the steps refuse. Findings: a crash,
// undefined behaviour, a hang, any other exception.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/run_error.h"
#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "sections/profile_limits.h"
#include "sections/profile_normalisation.h"

namespace {

bool spellsNotFinite(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

void requireFinite(const sections::CoordinateFile& file) {
  for (const double x : file.XIN) {
    if (!std::isfinite(x)) std::abort();
  }
  for (const double y : file.YIN) {
    if (!std::isfinite(y)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int span = sections::kMaxSurfacePoints - sections::kMinSurfacePoints + 1;
  const int surfacePoints = sections::kMinSurfacePoints + data[0] % span;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  try {
    const sections::CoordinateFile file = sections::readCoordinateFile(text, "the fuzz input");
    requireFinite(file);
    (void)sections::describeViolations(sections::checkProfileLimits(file));
  } catch (const common::RunError&) {
  }

  try {
    const sections::ImportedSection section =
        sections::importSection(text, "", "FUZZ", surfacePoints);
    (void)sections::describeImport(section.report);
    // The profile's own name may spell anything: check the numbers only.
    sections::SectionProfile unnamed = section.profile;
    unnamed.name = "FUZZ";
    const std::string written = sections::writeCoordinateFile(unnamed);
    if (spellsNotFinite(written)) std::abort();
    const sections::CoordinateFile back = sections::readCoordinateFile(written, "the written file");
    requireFinite(back);
    const std::size_t points = unnamed.lower.size() + unnamed.upper.size() + 1;
    if (static_cast<std::size_t>(back.NIN) != points) std::abort();
  } catch (const common::RunError&) {
  }
  return 0;
}
