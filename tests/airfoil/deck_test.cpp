#include "airfoil/deck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"

namespace {

using airfoil::ContinuationKind;
using airfoil::DeckStatus;

// A small profile file: five points, abscissae over two lines, ordinates on one.
const char* const kFivePoints =
    "5\n"
    "100.0 50.0 0.0\n"
    "50.0 100.0\n"
    "-0.1 -5.0 0.0 5.0 0.1\n"
    "TEST PROFILE\n";

class DeckTest : public ::testing::Test {
 protected:
  void open(const std::string& dados) {
    fs.files()["DADOS"] = dados;
    airfoil::openRunFiles(fs, files);
  }
  void openWithProfile(const std::string& dadosAfterName) {
    fs.files()["perfil.dat"] = kFivePoints;
    open("perfil.dat\n" + dadosAfterName);
    ASSERT_EQ(airfoil::readProfile(fs, files, settings, profile), DeckStatus::kOk);
  }
  std::string coordFile() const { return std::string(airfoil::asView(settings.COORDFILE)); }

  common::MemoryFileSystem fs;
  airfoil::RunFiles files;
  airfoil::RunSettings settings;
  airfoil::ProfileCoordinates profile;
};

TEST_F(DeckTest, OpensAllFiveFilesBeforeReadingAndCreatesTheReports) {
  open("");
  for (const char* name : {"DADOS", "GERAL", "POTEN", "CAMLIM", "GRAFIC"}) {
    EXPECT_EQ(fs.files().count(name), 1u) << name;
  }
  airfoil::closeRunFiles(files);
  airfoil::closeRunFiles(files);  // a second close is harmless
}

TEST_F(DeckTest, SevenLineDeckGivesOneCaseWithCebeciSmithOnBothSurfaces) {
  // Words after the values of a line are comments.
  openWithProfile(
      "0 0 0 0   switches off\n"
      "1         Cebeci and Smith\n"
      "1.0E6     Reynolds number\n"
      "2.0       degrees\n"
      "0\n"
      "0\n");
  EXPECT_EQ(coordFile(), "perfil.dat          ");
  ASSERT_EQ(airfoil::readOutputSwitches(files, settings), DeckStatus::kOk);
  EXPECT_EQ(settings.SWPOTEN, 0);
  ASSERT_EQ(airfoil::readTransitionOption(files, settings), DeckStatus::kOk);
  EXPECT_EQ(settings.ITRANS, 1);
  ASSERT_EQ(airfoil::readReynolds(files, settings), DeckStatus::kOk);
  EXPECT_EQ(settings.RE, 1.0e6f);
  EXPECT_EQ(settings.NU, 1.0e-4f);
  EXPECT_EQ(settings.STEPFAC, 16.0f);
  ASSERT_EQ(airfoil::readAngle(files, settings), DeckStatus::kOk);
  EXPECT_EQ(settings.ALFA, 2.0f);
  EXPECT_EQ(airfoil::readContinuation(files), ContinuationKind::kEndOfRun);
}

TEST_F(DeckTest, ContinuationRecordsSelectNewAngleOrNewReynolds) {
  openWithProfile("0 0 0 0\n1\n1.0E6\n2.0\n1\n4.0\n0\n1\n3.0E6\n2.0\n0\n0\n");
  ASSERT_EQ(airfoil::readOutputSwitches(files, settings), DeckStatus::kOk);
  ASSERT_EQ(airfoil::readTransitionOption(files, settings), DeckStatus::kOk);
  ASSERT_EQ(airfoil::readReynolds(files, settings), DeckStatus::kOk);
  ASSERT_EQ(airfoil::readAngle(files, settings), DeckStatus::kOk);

  ASSERT_EQ(airfoil::readContinuation(files), ContinuationKind::kNewAngle);
  ASSERT_EQ(airfoil::readAngle(files, settings), DeckStatus::kOk);
  EXPECT_EQ(settings.ALFA, 4.0f);
  EXPECT_EQ(settings.RE, 1.0e6f);

  ASSERT_EQ(airfoil::readContinuation(files), ContinuationKind::kNewReynolds);
  ASSERT_EQ(airfoil::readReynolds(files, settings), DeckStatus::kOk);
  EXPECT_EQ(settings.RE, 3.0e6f);
  ASSERT_EQ(airfoil::readAngle(files, settings), DeckStatus::kOk);
  EXPECT_EQ(settings.ALFA, 2.0f);
  EXPECT_EQ(airfoil::readContinuation(files), ContinuationKind::kEndOfRun);
}

// Reads the first case of a deck as the driver does; names the read that met the
// end of the data, or "none".
std::string firstEndOfData(common::MemoryFileSystem& fs, const std::string& dados) {
  fs.files()["DADOS"] = dados;
  airfoil::RunFiles run;
  airfoil::openRunFiles(fs, run);
  airfoil::RunSettings s;
  airfoil::ProfileCoordinates p;
  if (airfoil::readProfile(fs, run, s, p) != DeckStatus::kOk) return "record 1";
  if (airfoil::readOutputSwitches(run, s) != DeckStatus::kOk) return "switches";
  if (airfoil::readTransitionOption(run, s) != DeckStatus::kOk) return "transition";
  if (airfoil::readReynolds(run, s) != DeckStatus::kOk) return "Reynolds";
  if (airfoil::readAngle(run, s) != DeckStatus::kOk) return "angle";
  switch (airfoil::readContinuation(run)) {
    case ContinuationKind::kEndOfData:
      return "continuation";
    case ContinuationKind::kNewAngle:
      return airfoil::readAngle(run, s) != DeckStatus::kOk ? "second angle" : "none";
    case ContinuationKind::kNewReynolds:
    case ContinuationKind::kEndOfRun:
      return "none";
  }
  return "none";
}

TEST(DeckEndOfData, IsReportedAtWhicheverDeckRecordMeetsIt) {
  struct Case {
    const char* expected;
    const char* dados;
  };
  const Case cases[] = {
      {"record 1", ""},
      {"switches", "perfil.dat\n"},
      {"transition", "perfil.dat\n0 0 0 0\n2\n"},  // option 2 needs record 3a
      {"Reynolds", "perfil.dat\n0 0 0 0\n1\n"},
      {"angle", "perfil.dat\n0 0 0 0\n1\n1.0E6\n"},
      {"continuation", "perfil.dat\n0 0 0 0\n1\n1.0E6\n2.0\n"},
      {"continuation", "perfil.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n"},  // second value missing
      {"second angle", "perfil.dat\n0 0 0 0\n1\n1.0E6\n2.0\n1\n"},
      {"none", "perfil.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n0\n"},
  };
  for (const Case& c : cases) {
    common::MemoryFileSystem fs;
    fs.files()["perfil.dat"] = kFivePoints;
    EXPECT_EQ(firstEndOfData(fs, c.dados), c.expected) << c.dados;
  }
}

TEST_F(DeckTest, ReynoldsNumberMustExceedOneHundred) {
  openWithProfile("100.0\n100.5\n");
  EXPECT_EQ(airfoil::readReynolds(files, settings), DeckStatus::kReynoldsTooLow);
  ASSERT_EQ(airfoil::readReynolds(files, settings), DeckStatus::kOk);
  EXPECT_EQ(settings.STEPFAC, 1.0f);
  EXPECT_EQ(settings.NU, static_cast<float>(100.0 / 100.5));
}

TEST(StepFactor, GrowsBySqrtTenPerDecadeAwayFromOneMillion) {
  // Within a decade of 10^6 the factor is 16; each further whole decade multiplies
  // it by sqrt(10) (10^(k/2) with real k/2), never below 1.
  struct Case {
    float expected;
    float RE;
  };
  const Case cases[] = {
      {1.0f, 500.0f},  {1.6f, 5000.0f},   {5.0596f, 5.0e4f}, {16.0f, 1.01e5f}, {16.0f, 1.0e6f},
      {16.0f, 9.9e6f}, {5.0596f, 9.9e4f}, {50.596f, 2.0e7f}, {160.0f, 1.0e8f}, {1.0f, 100.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(airfoil::stepFactor(c.RE), c.expected, 1e-4f * c.expected) << "RE " << c.RE;
  }
}

TEST_F(DeckTest, TransitionOptionReadsOnlyThePositionsItNeeds) {
  struct Case {
    const char* deck;  // record 3, record 3a if any, then RE
    int ITRANS;
    float XTREXT;
    float XTRINT;
  };
  const Case cases[] = {
      {"7\n2.0E6\n", 0, 0.0f, 0.0f},  // unknown option: no 3a, becomes 0
      {"-1\n2.0E6\n", 0, 0.0f, 0.0f},
      {"5\n2.0E6\n", 5, 0.0f, 0.0f},
      {"2\n30.0\n2.0E6\n", 2, 30.0f, 0.0f},
      {"3\n40.0\n2.0E6\n", 3, 0.0f, 40.0f},
      {"4\n30.0 40.0  upper then lower\n2.0E6\n", 4, 30.0f, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    airfoil::RunFiles run;
    fs.files()["DADOS"] = c.deck;
    airfoil::openRunFiles(fs, run);
    airfoil::RunSettings s;
    ASSERT_EQ(airfoil::readTransitionOption(run, s), DeckStatus::kOk);
    EXPECT_EQ(s.ITRANS, c.ITRANS);
    EXPECT_EQ(s.XTREXT, c.XTREXT);
    EXPECT_EQ(s.XTRINT, c.XTRINT);
    ASSERT_EQ(airfoil::readReynolds(run, s), DeckStatus::kOk);
    EXPECT_EQ(s.RE, 2.0e6f);  // the record after 3a is the Reynolds number
  }
}

TEST_F(DeckTest, CoordinateFileValuesSpreadOverLinesAreReadCompletely) {
  fs.files()["perfil.dat"] = kFivePoints;
  open("perfil.dat          trailing words beyond the name's twenty columns\n");
  ASSERT_EQ(airfoil::readProfile(fs, files, settings, profile), DeckStatus::kOk);
  ASSERT_EQ(profile.NIN, 5);
  const float x[] = {100.0f, 50.0f, 0.0f, 50.0f, 100.0f};
  const float y[] = {-0.1f, -5.0f, 0.0f, 5.0f, 0.1f};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(profile.XIN(i), x[i - 1]) << i;
    EXPECT_EQ(profile.YIN(i), y[i - 1]) << i;
  }
  EXPECT_EQ(std::string(airfoil::asView(profile.PERFIL)), "TEST PROFILE        ");
}

TEST_F(DeckTest, CoordinateFileEndingEarlyOrMissingIsEndOfCoordinates) {
  const std::vector<std::string> truncated = {
      "",                                       // missing file, created empty
      "5\n",                                    // no abscissae
      "5\n100 50 0 50\n",                       // one abscissa short
      "5\n100 50 0 50 100\n-0.1 -5 0 5 0.1\n",  // no profile-name line
  };
  for (const std::string& text : truncated) {
    SCOPED_TRACE(text);
    airfoil::RunFiles run;
    common::MemoryFileSystem memory;
    if (!text.empty()) memory.files()["perfil.dat"] = text;
    memory.files()["DADOS"] = "perfil.dat\n";
    airfoil::openRunFiles(memory, run);
    airfoil::ProfileCoordinates p;
    EXPECT_EQ(airfoil::readProfile(memory, run, settings, p), DeckStatus::kEndOfCoordinates);
    EXPECT_EQ(memory.files().count("perfil.dat"), 1u);
  }
}

TEST_F(DeckTest, TooManyPointsAreRefusedBeforeAnyValueIsRead) {
  fs.files()["big.dat"] = "102\n1 2 3 4 5 6 7 8 9 10\n";
  open("big.dat\n");
  EXPECT_EQ(airfoil::readProfile(fs, files, settings, profile), DeckStatus::kBadProfile);
  EXPECT_EQ(profile.NIN, 102);
  EXPECT_EQ(profile.XIN(1), 0.0f);  // nothing was read into the table
}

TEST_F(DeckTest, BlankFirstRecordNamesNoFileAndEndsTheRunWithAMessage) {
  open("   \n");
  EXPECT_THROW(airfoil::readProfile(fs, files, settings, profile), common::RunError);
}

TEST_F(DeckTest, MalformedNumberInTheDeckEndsTheRunNamingTheFile) {
  openWithProfile("0 0 0 x\n");
  try {
    airfoil::readOutputSwitches(files, settings);
    FAIL() << "a letter in an integer record was accepted";
  } catch (const common::RunError& e) {
    EXPECT_NE(std::string(e.what()).find("DADOS"), std::string::npos) << e.what();
  }
}

}  // namespace
