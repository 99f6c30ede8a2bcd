#include "wing/wing_dialogue.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "common/run_error.h"

namespace wing {

namespace {

// The question texts, as they appear on the console after writeFree's leading blank.
constexpr std::string_view kSemiSpanQuestion = " Semi-span (b/2) ?";
constexpr std::string_view kChordTipQuestion = " Chord at the tip ?";
constexpr std::string_view kTwistRootQuestion = " Twist angle at the root (degrees) ?";
constexpr std::string_view kTwistTipQuestion = " Twist angle at the tip (degrees) ?";
constexpr std::string_view kLiftSlopeQuestion = " Lift slope ? (degrees-1) ";
constexpr std::string_view kZeroLiftQuestion = " Zero lift angle ? (degrees) ";
constexpr std::string_view kAlphaQuestion = " Angle of attack (degrees) ? ";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Shortest text that reads back as the same double.
std::string shortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

[[noreturn]] void refuse(std::string_view question, double answer, std::string_view reason) {
  throw common::RunError("refused answer " + shortest(answer) + " to \"" +
                         std::string(trimmed(question)) + "\": " + std::string(reason));
}

// Asks for an angle in degrees and returns it in radians (multiply first, then divide).
double askAngle(common::RecordReader& answers, common::ReportWriter& console,
                std::string_view question) {
  console.writeFree({question});
  const double degrees = readRealAnswer(answers, question);
  const double radians = degrees * kPi / 180.0;
  if (!std::isfinite(radians))
    refuse(question, degrees, "the angle is out of the range of numbers");
  return radians;
}

}  // namespace

double wingArea(double semiSpan, double chordTip) {
  return 2.0 * (chordTip * semiSpan + (1.0 - chordTip) * semiSpan * 0.5);
}

double aspectRatio(double semiSpan, double area) {
  return semiSpan * (4.0 * semiSpan) / area;
}

WingGeometry::WingGeometry(const WingInput& wingInput)
    : input(wingInput),
      S(wingArea(wingInput.SEMI_SPAN, wingInput.CHORD_TIP)),
      AR(aspectRatio(wingInput.SEMI_SPAN, S)),
      FOUR_SEMI_SPAN(4.0 * wingInput.SEMI_SPAN) {}

double WingGeometry::chordAt(double y) const {
  return 1.0 - (1.0 - input.CHORD_TIP) * y / input.SEMI_SPAN;
}

double WingGeometry::twistAt(double y) const {
  return ((input.TWIST_TIP - input.TWIST_ROOT) * y) / input.SEMI_SPAN + input.TWIST_ROOT;
}

double WingGeometry::geometricAngle(double y) const {
  return twistAt(y) + input.ALPHA;
}

double readRealAnswer(common::RecordReader& answers, std::string_view question) {
  double value = 0.0;
  if (answers.readFree({common::ReadItem(&value)}) == common::ReadStatus::kEndOfData) {
    throw common::RunError("end of file on " + answers.source().name() +
                           " before the answer to \"" + std::string(trimmed(question)) + "\"");
  }
  return value;
}

WingInput askWingInput(common::RecordReader& answers, common::ReportWriter& console) {
  WingInput in;
  console.writeFree({" Input of wing geometry"});
  console.writeFree({" !"});
  console.writeFree({" Chord at the root is the reference length"});
  console.writeFree({" !"});

  console.writeFree({kSemiSpanQuestion});
  in.SEMI_SPAN = readRealAnswer(answers, kSemiSpanQuestion);
  // Every law along the span divides by the semi-span.
  if (!(in.SEMI_SPAN > 0.0) || !std::isfinite(in.SEMI_SPAN)) {
    refuse(kSemiSpanQuestion, in.SEMI_SPAN,
           "the semi-span must be a positive number of root chords");
  }

  console.writeFree({kChordTipQuestion});
  in.CHORD_TIP = readRealAnswer(answers, kChordTipQuestion);
  // A pointed tip (0) is a wing; a negative tip chord makes the chord, and with -1 the
  // area, vanish somewhere on the span and the section lift divide by it.
  if (!(in.CHORD_TIP >= 0.0) || !std::isfinite(in.CHORD_TIP)) {
    refuse(kChordTipQuestion, in.CHORD_TIP,
           "the tip chord must be zero or positive (a negative one makes the chord turn "
           "negative along the span)");
  }
  const double area = wingArea(in.SEMI_SPAN, in.CHORD_TIP);
  const double ratio = aspectRatio(in.SEMI_SPAN, area);
  if (!(area > 0.0 && ratio > 0.0) || !std::isfinite(area) || !std::isfinite(ratio)) {
    refuse(kChordTipQuestion, in.CHORD_TIP,
           "with the semi-span " + shortest(in.SEMI_SPAN) +
               " the wing area or aspect ratio is out of the range of numbers");
  }

  in.TWIST_ROOT = askAngle(answers, console, kTwistRootQuestion);
  in.TWIST_TIP = askAngle(answers, console, kTwistTipQuestion);
  console.writeFree({" !"});
  console.writeFree({" Wing section parameters "});
  console.writeFree({" !"});

  console.writeFree({kLiftSlopeQuestion});
  const double slopePerDegree = readRealAnswer(answers, kLiftSlopeQuestion);
  in.LIFT_SLOPE = slopePerDegree * 180.0 / kPi;
  // The collocation equations divide by the lift slope; a section whose lift does not
  // grow with the angle of attack has no lifting-line solution.
  if (!(in.LIFT_SLOPE > 0.0) || !std::isfinite(in.LIFT_SLOPE)) {
    refuse(kLiftSlopeQuestion, slopePerDegree,
           "the lift slope must be a positive number per degree");
  }

  in.ALPHA_ZERO_LIFT = askAngle(answers, console, kZeroLiftQuestion);
  console.writeFree({" !"});
  in.ALPHA = askAngle(answers, console, kAlphaQuestion);
  console.writeFree({" !"});
  return in;
}

void waitForStop(common::RecordReader& answers, common::ReportWriter& console) {
  console.writeFree({" press any key to stop"});
  // Any line, even an empty one, ends the run; so does the end of the input.
  (void)answers.readFree(std::span<const common::ReadItem>());
}

}  // namespace wing
