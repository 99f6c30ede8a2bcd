#pragma once
// The geometry of a section in the frame of its coordinate file: thickness and camber,
// the numbers that describe a section (maximum thickness and camber, nose radius,
// trailing-edge gap and angle), shape edits and a plain flap.
//
// Frame: the file's own, no normalisation. Thickness and camber are taken vertically, at
// the same x: t(x) = yu(x) - yl(x), c(x) = (yu(x) + yl(x)) / 2, each surface read at the
// other's abscissae off the section spline. The section spline is the cubic spline of x
// and y over the accumulated chord length between the points (sections::ContourSpline)
// with a parabolic run-out at both ends (zero third derivative in the first and last
// intervals), which follows the end slopes of a surface better than the natural end.

#include <optional>
#include <string>
#include <vector>

#include "sections/contour_spline.h"
#include "sections/coordinate_file.h"

namespace sections {

// The surfaces of a coordinate file [% chord]: the point of smallest abscissa is the
// leading edge, the points before it the INTRADORSO, those after it the EXTRADORSO.
// Throws common::RunError when a surface has fewer than two points or the leading edge
// is not at (0, 0).
SectionProfile sectionProfileOf(const CoordinateFile& file, const std::string& source);

// What describes a section, in chord fractions (the chord is 1, the file's 100 %).
struct SectionNumbers {
  double maxThickness = 0.0;   // largest t(x) [chord]
  double maxThicknessX = 0.0;  // its abscissa [chord]
  double maxCamber = 0.0;      // c(x) of largest magnitude, with its sign [chord]
  double maxCamberX = 0.0;     // its abscissa [chord]
  double leadingEdgeRadius =
      0.0;                       // 1 / curvature of the section spline at the leading edge [chord]
  double trailingEdgeGap = 0.0;  // distance between the two trailing-edge points [chord]
  double trailingEdgeAngle = 0.0;  // between the end tangents of the two surfaces [deg]
};

SectionNumbers sectionNumbers(const SectionProfile& profile);

// One line per number, named in words.
std::string describeSectionNumbers(const SectionNumbers& numbers);

// Shape edits, applied in this order: thickness and camber scaled, the nose radius
// scaled, the trailing-edge gap set. Each point keeps its abscissa.
struct ShapeEdit {
  double thicknessScale = 1.0;  // factor on t(x), > 0
  double camberScale = 1.0;     // factor on c(x); 0 gives the symmetric section, < 0 inverts it
  // The nose radius times radiusScale (> 0), blended out over radiusBlend of the chord
  // from the nose: t(x) times g(x) = 1 + (sqrt(radiusScale) - 1) w(x / radiusBlend), w
  // the quintic step from 1 at the nose to 0 at the blend's end with w' = w'' = 0 at
  // both ends. Near the nose t grows as sqrt(2 r x), so a factor g(0) on t is g(0)^2 on r.
  std::optional<double> radiusScale;
  double radiusBlend = 0.0;  // [chord], (0, 1]
  // The trailing-edge thickness t(1) set to teGap [chord], >= 0, by adding
  // (teGap - t(1)) r(u) to t(x), u = (x - (1 - teBlend)) / teBlend, r the quintic ramp
  // from 0 to 1 (r' = r'' = 0 at both ends): ahead of x = 1 - teBlend nothing moves.
  std::optional<double> teGap;
  double teBlend = 0.0;  // [chord], (0, 1]
};

// Throws common::UsageError, naming the command-line option, for a scale out of its
// range, a negative gap or a blend outside (0, 1].
void checkShapeEdit(const ShapeEdit& edit);

// The edited section, in the frame of `profile`. Throws common::RunError when the edit
// makes the surfaces cross (t(x) < 0 somewhere).
SectionProfile editSection(const SectionProfile& profile, const ShapeEdit& edit);

// Where the hinge lies across the section at its abscissa.
enum class HingeHeight {
  kGiven,   // FlapEdit::hingeY as given
  kTop,     // on the upper surface: yl + t
  kBottom,  // on the lower surface: yl
  kMiddle,  // halfway: yl + t / 2
};

struct FlapEdit {
  double hingeX = 0.0;  // [chord], inside the section: 0 < hingeX < trailing-edge abscissa
  HingeHeight height = HingeHeight::kMiddle;
  double hingeY = 0.0;      // [chord], with kGiven; between the surfaces at hingeX
  double deflection = 0.0;  // [deg], trailing edge down > 0, |deflection| <= kMaxFlapDeflection
};

constexpr double kMaxFlapDeflection = 45.0;  // [deg] beyond this the knuckle folds over itself

// Parses the hinge height of the command line: "top", "bottom", "mid" or a number
// [chord]. Throws common::UsageError naming `option`.
void parseHingeHeight(const std::string& text, const std::string& option, FlapEdit& flap);

// Parses "XH,YH" (YH a number, top, bottom or mid) into `flap`, and "XH,YH,DEG" with the
// deflection (not checked: checkFlapEdit). Throws common::UsageError naming `option` for
// anything else.
void parseHinge(const std::string& text, const std::string& option, FlapEdit& flap);
FlapEdit parseFlapSetting(const std::string& text, const std::string& option);

// Throws common::UsageError, naming the command-line option, for a deflection beyond
// kMaxFlapDeflection or a hinge abscissa outside (0, 1).
void checkFlapEdit(const FlapEdit& flap);

struct FlappedSection {
  SectionProfile profile;  // [% chord], the file's frame
  Point hinge;             // [chord]
  // Where the flap begins on each surface [chord]: on the side that opens the start of
  // the arc about the hinge, on the side that closes the joint of the two parts.
  Point upperBreak;
  Point lowerBreak;
  double deflection = 0.0;  // [deg], trailing edge down > 0
};

// Turns the part of the section behind x = hingeX about the hinge by -deflection. On the
// side that opens the gap is filled with an arc about the hinge through the surface at
// hingeX; on the side that closes, the fixed and the turned surface are cut where they
// meet and joined there. Throws common::RunError for a hinge not between the surfaces
// (on them is allowed), a result that crosses itself or holds more points per surface
// than a coordinate file takes.
FlappedSection flapSection(const SectionProfile& profile, const FlapEdit& flap);

// "flap hinged at (0.7000, 0.0123) chord, deflected 10.00 deg (trailing edge down > 0)"
// and a line end.
std::string describeFlap(const FlappedSection& flapped);

// Whether the point p [chord] of the contour lies on the flap of `flapped`: behind the
// line from the hinge through the break of its surface (`upper`).
bool onFlap(const FlappedSection& flapped, Point p, bool upper);

}  // namespace sections
