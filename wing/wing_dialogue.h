#pragma once
// The wing's console dialogue and its geometry.
//
// Lengths are in root chords (the root chord is the reference length, 1); angles are
// asked in degrees and held in radians. y is the spanwise coordinate measured from the
// root: 0 at the root, SEMI_SPAN at the tip.

#include "common/record_reader.h"
#include "common/report_writer.h"

namespace wing {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kDegreesPerRadian = 57.29577951308232;  // 180 / pi, for printing

// The answers of the dialogue, converted to the units held.
struct WingInput {
  double SEMI_SPAN = 0.0;        // b/2 [root chords], > 0
  double CHORD_TIP = 0.0;        // tip chord = taper ratio [root chords], >= 0
  double TWIST_ROOT = 0.0;       // twist at the root [rad], nose up positive
  double TWIST_TIP = 0.0;        // twist at the tip [rad]
  double LIFT_SLOPE = 0.0;       // section lift-curve slope [1/rad] (asked per degree), > 0
  double ALPHA_ZERO_LIFT = 0.0;  // section angle of zero lift [rad]
  double ALPHA = 0.0;            // wing angle of attack [rad], the twist is added to it
};

// Wing area of both halves with a linear taper [root chords^2].
double wingArea(double semiSpan, double chordTip);
// Aspect ratio b^2 / S with the span b = 2 semiSpan.
double aspectRatio(double semiSpan, double area);

// Derived geometry and the linear laws along the span. The laws take y as it comes:
// they are not clipped to the wing, and a negative y continues them past the root.
struct WingGeometry {
  explicit WingGeometry(const WingInput& wingInput);

  WingInput input;              // the answers the laws are built from
  double S = 0.0;               // wing area, both halves [root chords^2]
  double AR = 0.0;              // aspect ratio b^2 / S
  double FOUR_SEMI_SPAN = 0.0;  // 4 b/2, twice the span [root chords]

  // Chord, linear from 1 at the root to CHORD_TIP at the tip [root chords].
  double chordAt(double y) const;
  // Twist, linear from TWIST_ROOT to TWIST_TIP [rad].
  double twistAt(double y) const;
  // Geometric angle of attack of the section, twist + ALPHA [rad].
  double geometricAngle(double y) const;
};

// Asks the questions of the wing geometry, the section data and the angle of attack,
// one answer per console line, and converts the answers. An answer that makes the
// wing degenerate (semi-span not positive, negative tip chord, lift slope not
// positive, a number out of range) is refused at once with common::RunError naming
// the question, before anything is computed. The end of the console input before an
// answer throws common::RunError naming the console.
WingInput askWingInput(common::RecordReader& answers, common::ReportWriter& console);

// Writes the closing prompt and waits for one console line, whatever it holds. The end
// of the console input there ends the run normally: everything has been written.
void waitForStop(common::RecordReader& answers, common::ReportWriter& console);

// Reads one 64-bit real answer to `question`; throws common::RunError naming the
// console when its input ends first.
double readRealAnswer(common::RecordReader& answers, std::string_view question);

}  // namespace wing
