#include "wing/wing_program.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "common/channels.h"
#include "common/run_error.h"
#include "support/wing_transcript.h"

namespace {

const std::string& kQuestions = test_support::kWingQuestions;
const std::string& kTaperedWing = test_support::kTaperedWingAnswers;
const std::string kRectangularWing = "3\n1\n0\n0\n0.1\n0\n5\n";

// A whole run in memory.
struct WingRun {
  explicit WingRun(const std::string& answers) : input("the console", answers) {}
  void go() { wing::runWing(input, console, files); }
  const std::string& span() { return files.file("output_span.dat"); }

  common::MemoryLineSource input;
  common::MemoryChannel console{"the console"};
  common::MemoryFileSystem files;
};

int countLines(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++n;
  return n;
}

TEST(RunWing, TaperedWingConsoleTranscriptIsExact) {
  WingRun run(kTaperedWing + "1\n2.5\n\n");
  run.go();
  EXPECT_EQ(run.console.text(), test_support::taperedWingTranscript());
}

TEST(RunWing, SpanFileHasThreeHeaderLinesAndOneHundredFixedWidthStations) {
  WingRun run(kTaperedWing + "0\n\n");
  run.go();
  const std::string& file = run.span();
  ASSERT_EQ(countLines(file), 103);
  EXPECT_EQ(file.back(), '\n');
  const std::string header =
      " TITLE=\"GRID \"\r\n"
      " VARIABLES= \"y\" \"`t\" \"`G\" \"c_l\" \"`a_g\" \"`a_e_f\" \"`a_i\"\r\n"
      " ZONE T=\"semi-span\" F=POINT, I=100\r\n";
  ASSERT_EQ(file.substr(0, header.size()), header);
  const std::string data = file.substr(header.size());
  for (int k = 0; k < 100; ++k) {
    EXPECT_EQ(data.substr(static_cast<std::size_t>(k) * 107 + 105, 2), "\r\n") << "station " << k;
  }
  EXPECT_EQ(data.substr(0, 107),
            "    0.000000000   90.000000000    0.238382147    0.476764294    4.000000000"
            "    2.767642944    1.232357056\r\n");
  EXPECT_EQ(data.substr(99 * 107),
            "    4.999383162    0.900000000    0.003815939    0.116887070    1.000370103"
            "   -0.831129299    1.831499401\r\n");
}

TEST(RunWing, SectionsOutsideTheWingAreRefusedAndTheDialogueGoesOn) {
  // At the tip, beyond it on either side, then a proper section.
  WingRun run(kRectangularWing + "4\n3\n-3\n3.5\n0\n\n");
  run.go();
  const std::string& text = run.console.text();
  const std::string queries = text.substr(text.find("  Number of specific"));
  const std::string refused =
      "  Section refused, |y| must be less than b/2 =   3.00000000000000     \r\n";
  EXPECT_EQ(queries.substr(0, queries.find("  Section at y")),
            "  Number of specific spanwise sections required ?\r\n"
            "  y coordinate of section           1\r\n" +
                refused + "  y coordinate of section           2\r\n" + refused +
                "  y coordinate of section           3\r\n" + refused +
                "  y coordinate of section           4\r\n");
  // The root section of the rectangular wing: its first span-file line.
  EXPECT_NE(queries.find("  Circulation              =  0.209832534536894     \r\n"),
            std::string::npos);
  EXPECT_EQ(queries.substr(queries.size() - 25), "  press any key to stop\r\n");
}

TEST(RunWing, NoSectionsRequestedGoesStraightToTheClosingPrompt) {
  for (const char* count : {"0", "-2"}) {
    WingRun run(kRectangularWing + count + "\n");  // and no line for the prompt: a normal end
    run.go();
    const std::string& text = run.console.text();
    EXPECT_EQ(text.substr(text.find("  Number of specific")),
              "  Number of specific spanwise sections required ?\r\n"
              "  press any key to stop\r\n");
  }
}

// Records how much console text existed when the span file was closed.
class WatchedFiles : public common::FileSystem {
 public:
  explicit WatchedFiles(const common::MemoryChannel& console) : console_(console) {}
  std::unique_ptr<common::LineSource> openInput(const std::string& name) override {
    return files_.openInput(name);
  }
  std::unique_ptr<common::OutputChannel> openOutput(const std::string& name) override {
    return std::make_unique<Watched>(files_.openOutput(name), console_, closedAt_);
  }
  std::size_t closedAt() const { return closedAt_; }

 private:
  class Watched : public common::OutputChannel {
   public:
    Watched(std::unique_ptr<common::OutputChannel> file, const common::MemoryChannel& console,
            std::size_t& closedAt)
        : file_(std::move(file)), console_(console), closedAt_(closedAt) {}
    ~Watched() override { closedAt_ = console_.text().size(); }
    void put(std::string_view bytes) override { file_->put(bytes); }
    const std::string& name() const override { return file_->name(); }

   private:
    std::unique_ptr<common::OutputChannel> file_;
    const common::MemoryChannel& console_;
    std::size_t& closedAt_;
  };

  common::MemoryFileSystem files_;
  const common::MemoryChannel& console_;
  std::size_t closedAt_ = std::string::npos;
};

TEST(RunWing, SpanFileIsClosedBeforeTheFirstSectionQuestion) {
  common::MemoryLineSource input("the console", kTaperedWing + "1\n1\n\n");
  common::MemoryChannel console("the console");
  WatchedFiles files(console);
  wing::runWing(input, console, files);
  EXPECT_EQ(files.closedAt(), console.text().find("  Number of specific"));
}

TEST(RunWing, NonIntegerSectionCountEndsTheRunAfterTheSpanFile) {
  WingRun run(kTaperedWing + "2.5\n");
  EXPECT_THROW(run.go(), common::RunError);
  EXPECT_EQ(countLines(run.span()), 103);
}

TEST(RunWing, EndOfConsoleAtASectionNamesTheConsole) {
  WingRun run(kTaperedWing + "2\n1\n");
  try {
    run.go();
    ADD_FAILURE() << "no error";
  } catch (const common::RunError& e) {
    EXPECT_STREQ(e.what(),
                 "end of file on the console before the answer to \"y coordinate of section 2\"");
  }
}

TEST(RunWing, ResultsOutOfTheRangeOfNumbersAreRefusedBeforeAnyOutput) {
  // A steep section and an angle near the top of the double range: CL^2 overflows.
  WingRun run("3\n1\n0\n0\n1e300\n0\n1e306\n");
  try {
    run.go();
    ADD_FAILURE() << "no error";
  } catch (const common::RunError& e) {
    EXPECT_NE(std::string(e.what()).find("out of the range of numbers"), std::string::npos);
  }
  EXPECT_EQ(run.console.text(), kQuestions);
  EXPECT_EQ(run.files.files().count("output_span.dat"), 0u);
}

TEST(RunWing, PointedAndUnloadedWingsRunToTheEndWithFiniteNumbers) {
  const char* const wings[] = {
      "4\n0\n2\n-2\n0.1\n-1\n3\n",  // pointed tip: zero chord at y = b/2
      "3\n1\n0\n0\n0.1\n0\n0\n",    // untwisted wing at its zero-lift angle
  };
  for (const char* answers : wings) {
    SCOPED_TRACE(answers);
    WingRun run(std::string(answers) + "1\n0.5\n\n");
    run.go();
    for (std::string text : {run.console.text(), run.span()}) {
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(text.find("nan"), std::string::npos);
      EXPECT_EQ(text.find("inf"), std::string::npos);
      EXPECT_EQ(text.find("*"), std::string::npos);
    }
    EXPECT_EQ(countLines(run.span()), 103);
  }
}

}  // namespace
