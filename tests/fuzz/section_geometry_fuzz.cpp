// The section numbers, shape edits and flaps on arbitrary coordinate files and settings.
//
// Input: bytes 0..7 choose the settings (thickness and camber scales, trailing-edge gap
// and blend, nose-radius scale and blend, hinge abscissa and height, deflection), byte 8
// whether the hinge height is a number or top, bottom or mid; the rest is the text of a
// coordinate file of the program (read as it is) or, when it is not one, of a database
// file (imported at 40 stations per surface). Settings out of range must be refused with
// common::UsageError before any work; anything the steps do must end in finite numbers.
//
// Expected outcomes: common::RunError (and UsageError) for what the steps refuse.
// Findings: a crash, undefined behaviour, a hang, a NaN or infinity in a result, any other
// exception.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/command_line.h"
#include "common/run_error.h"
#include "sections/contour_import.h"
#include "sections/coordinate_file.h"
#include "sections/profile_limits.h"
#include "sections/section_geometry.h"

namespace {

constexpr std::size_t kSettingBytes = 9;

// A byte spread over [low, high], with a few values just outside it.
double spread(std::uint8_t byte, double low, double high) {
  return low - 0.05 * (high - low) + 1.1 * (high - low) * byte / 255.0;
}

void requireFinite(const sections::SectionProfile& profile) {
  for (const auto* surface : {&profile.upper, &profile.lower}) {
    for (const sections::Point& p : *surface) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
    }
  }
}

void requireFinite(const sections::SectionNumbers& n) {
  for (double v : {n.maxThickness, n.maxThicknessX, n.maxCamber, n.maxCamberX, n.leadingEdgeRadius,
                   n.trailingEdgeGap, n.trailingEdgeAngle}) {
    if (std::isnan(v)) std::abort();
  }
}

sections::SectionProfile sectionOf(std::string_view text) {
  try {
    const sections::CoordinateFile file = sections::readCoordinateFile(text, "the fuzz input");
    if (!sections::refusedByProgram(sections::checkProfileLimits(file))) {
      return sections::sectionProfileOf(file, "the fuzz input");
    }
  } catch (const common::RunError&) {
  }
  return sections::importSection(text, "", "FUZZ", 40).profile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kSettingBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + kSettingBytes),
                              size - kSettingBytes);
  sections::ShapeEdit edit;
  edit.thicknessScale = spread(data[0], 0.0, 3.0);
  edit.camberScale = spread(data[1], -2.0, 2.0);
  if (data[2] % 2 == 1) {
    edit.teGap = spread(data[2], 0.0, 0.05);
    edit.teBlend = spread(data[3], 0.0, 1.0);
  }
  if (data[4] % 2 == 1) {
    edit.radiusScale = spread(data[4], 0.0, 4.0);
    edit.radiusBlend = spread(data[5], 0.0, 1.0);
  }
  sections::FlapEdit flap;
  flap.hingeX = spread(data[6], 0.0, 1.0);
  flap.deflection = spread(data[7], -sections::kMaxFlapDeflection, sections::kMaxFlapDeflection);
  switch (data[8] % 4) {
    case 0:
      flap.height = sections::HingeHeight::kGiven;
      flap.hingeY = spread(data[8], -0.1, 0.1);
      break;
    case 1:
      flap.height = sections::HingeHeight::kTop;
      break;
    case 2:
      flap.height = sections::HingeHeight::kBottom;
      break;
    default:
      flap.height = sections::HingeHeight::kMiddle;
      break;
  }

  try {
    const sections::SectionProfile section = sectionOf(text);
    requireFinite(sections::sectionNumbers(section));
    try {
      const sections::SectionProfile edited = sections::editSection(section, edit);
      requireFinite(edited);
      requireFinite(sections::sectionNumbers(edited));
    } catch (const common::RunError&) {
    }
    try {
      const sections::FlappedSection flapped = sections::flapSection(section, flap);
      requireFinite(flapped.profile);
      (void)sections::readCoordinateFile(sections::writeCoordinateFile(flapped.profile), "flap");
    } catch (const common::RunError&) {
    }
  } catch (const common::RunError&) {
  }
  return 0;
}
