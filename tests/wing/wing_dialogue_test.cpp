#include "wing/wing_dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "common/channels.h"
#include "common/record_reader.h"
#include "common/report_writer.h"
#include "common/run_error.h"
#include "support/wing_transcript.h"

namespace {

using wing::kPi;

// Runs the question sequence on `answers`; keeps the console text for inspection.
struct Dialogue {
  explicit Dialogue(std::string answers) : input("the console", std::move(answers)) {}
  wing::WingInput ask() { return wing::askWingInput(reader, writer); }

  common::MemoryLineSource input;
  common::MemoryChannel output{"the console"};
  common::RecordReader reader{input};
  common::ReportWriter writer{output};
};

// Text of the last console line, without its CR LF.
std::string lastLine(const std::string& console) {
  std::string body = console.substr(0, console.size() - 2);
  return body.substr(body.rfind("\r\n") + 2);
}

constexpr double kDeg = kPi / 180.0;

TEST(WingGeometry, AreaAspectRatioAndLinearLawsOfTheWorkedWings) {
  struct Row {
    double semiSpan, chordTip, twistRootDeg, twistTipDeg, alphaDeg;
    double S, AR, y, chord, twistDeg, geometricDeg;
  };
  const Row rows[] = {
      // Rectangular, untwisted: b = 6, S = 6.
      {3, 1, 0, 0, 5, 6.0, 6.0, 1.5, 1.0, 0.0, 5.0},
      // Tapered 2:1 with 3 deg washout, at mid-semi-span.
      {5, 0.5, 0, -3, 4, 7.5, 100.0 / 7.5, 2.5, 0.75, -1.5, 2.5},
      // The same laws continued past the root (y < 0) are not clipped.
      {5, 0.5, 0, -3, 4, 7.5, 100.0 / 7.5, -2.5, 1.25, 1.5, 5.5},
  };
  for (const Row& row : rows) {
    wing::WingInput in;
    in.SEMI_SPAN = row.semiSpan;
    in.CHORD_TIP = row.chordTip;
    in.TWIST_ROOT = row.twistRootDeg * kDeg;
    in.TWIST_TIP = row.twistTipDeg * kDeg;
    in.ALPHA = row.alphaDeg * kDeg;
    const wing::WingGeometry g(in);
    SCOPED_TRACE(row.y);
    EXPECT_DOUBLE_EQ(g.S, row.S);
    EXPECT_DOUBLE_EQ(g.AR, row.AR);
    EXPECT_DOUBLE_EQ(g.FOUR_SEMI_SPAN, 4.0 * row.semiSpan);
    EXPECT_DOUBLE_EQ(g.chordAt(row.y), row.chord);
    EXPECT_NEAR(g.twistAt(row.y) / kDeg, row.twistDeg, 1e-13);
    EXPECT_NEAR(g.geometricAngle(row.y) / kDeg, row.geometricDeg, 1e-13);
  }
}

TEST(AskWingInput, WritesEveryQuestionVerbatimAndConvertsTheAnswers) {
  // Blank lines are passed over; a second number on an answer line is discarded.
  Dialogue d("5 99\n\n0.5\n0\n-3\n0.1, 7\n-2\n\n4\n");
  const wing::WingInput in = d.ask();

  EXPECT_EQ(d.output.text(), test_support::kWingQuestions);
  EXPECT_EQ(in.SEMI_SPAN, 5.0);
  EXPECT_EQ(in.CHORD_TIP, 0.5);
  EXPECT_EQ(in.TWIST_ROOT, 0.0);
  // Multiply first, divide second.
  EXPECT_EQ(in.TWIST_TIP, -3.0 * kPi / 180.0);
  EXPECT_EQ(in.LIFT_SLOPE, 5.729577951308232);
  EXPECT_EQ(in.ALPHA_ZERO_LIFT, -2.0 * kPi / 180.0);
  EXPECT_EQ(in.ALPHA, 4.0 * kPi / 180.0);
}

TEST(AskWingInput, EndOfConsoleBeforeAnAnswerNamesTheConsoleAndTheQuestion) {
  const struct {
    const char* answers;
    const char* question;
  } rows[] = {
      {"", "Semi-span (b/2) ?"},
      {"5\n\n\n", "Chord at the tip ?"},
      {"5\n0.5\n0\n-3\n", "Lift slope ? (degrees-1)"},
      {"5\n0.5\n0\n-3\n0.1\n-2\n", "Angle of attack (degrees) ?"},
  };
  for (const auto& row : rows) {
    Dialogue d(row.answers);
    try {
      d.ask();
      ADD_FAILURE() << "no error for answers \"" << row.answers << "\"";
    } catch (const common::RunError& e) {
      EXPECT_EQ(
          std::string(e.what()),
          std::string("end of file on the console before the answer to \"") + row.question + "\"");
      EXPECT_NE(e.exitStatus(), 0);
    }
  }
}

TEST(AskWingInput, DegenerateWingIsRefusedRightAfterTheAnswerThatMakesIt) {
  const struct {
    const char* answers;
    const char* messageStart;  // the refused answer and its question
    const char* lastQuestion;  // nothing is asked after it
  } rows[] = {
      {"0\n", "refused answer 0 to \"Semi-span (b/2) ?\"", "  Semi-span (b/2) ?"},
      {"-3\n", "refused answer -3 to \"Semi-span (b/2) ?\"", "  Semi-span (b/2) ?"},
      // Zero area.
      {"3\n-1\n", "refused answer -1 to \"Chord at the tip ?\"", "  Chord at the tip ?"},
      // The chord turns negative between root and tip.
      {"3\n-0.5\n", "refused answer -0.5 to \"Chord at the tip ?\"", "  Chord at the tip ?"},
      // b^2 underflows: the aspect ratio is 0.
      {"1e-200\n1\n", "refused answer 1 to \"Chord at the tip ?\"", "  Chord at the tip ?"},
      {"3\n1\n0\n0\n0\n", "refused answer 0 to \"Lift slope ? (degrees-1)\"",
       "  Lift slope ? (degrees-1) "},
      {"3\n1\n0\n0\n-0.1\n", "refused answer -0.1 to \"Lift slope ? (degrees-1)\"",
       "  Lift slope ? (degrees-1) "},
      // x pi overflows before the division by 180.
      {"3\n1\n1e308\n", "refused answer 1e+308 to \"Twist angle at the root (degrees) ?\"",
       "  Twist angle at the root (degrees) ?"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.answers);
    Dialogue d(row.answers);
    try {
      d.ask();
      ADD_FAILURE() << "answers accepted";
    } catch (const common::RunError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(row.messageStart, 0), 0u) << e.what();
      EXPECT_EQ(lastLine(d.output.text()), row.lastQuestion);
    }
  }
}

TEST(AskWingInput, PointedTipAndNegativeTwistsAreAWing) {
  Dialogue d("2\n0\n-4\n-6\n0.11\n-1\n-3\n");
  const wing::WingInput in = d.ask();
  EXPECT_EQ(in.CHORD_TIP, 0.0);
  const wing::WingGeometry g(in);
  EXPECT_DOUBLE_EQ(g.S, 2.0);
  EXPECT_DOUBLE_EQ(g.AR, 8.0);
}

TEST(AskWingInput, MalformedAnswerEndsTheRunWithAnErrorNamingTheConsole) {
  Dialogue d("3\none\n");
  try {
    d.ask();
    ADD_FAILURE() << "malformed answer accepted";
  } catch (const common::RunError& e) {
    EXPECT_NE(std::string(e.what()).find("the console"), std::string::npos) << e.what();
  }
}

TEST(WingWaitForStop, AnyLineOrTheEndOfTheInputEndsTheRun) {
  for (const char* rest : {"\n", "x y z\n", "7\n8\n", ""}) {
    SCOPED_TRACE(rest);
    common::MemoryLineSource input("the console", rest);
    common::MemoryChannel output("the console");
    common::RecordReader reader(input);
    common::ReportWriter writer(output);
    wing::waitForStop(reader, writer);
    EXPECT_EQ(output.text(), "  press any key to stop\r\n");
  }
}

}  // namespace
