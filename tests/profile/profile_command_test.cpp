// The profile command from its arguments to the files it writes and its exit status.

#include "profile/profile_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"
#include "common/run_error.h"
#include "sections/coordinate_file.h"
#include "sections/number_text.h"
#include "sections/profile_limits.h"
#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/sections.h"

namespace {

namespace fs = std::filesystem;

class ProfileCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"e387.dat", "naca23021.dat"}) {
      test_support::writeFile(path(name), test_support::dataFile(name));
    }
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // Runs the command; arguments starting with '@' name files in the test folder.
  int run(std::vector<std::string> args) {
    for (std::string& a : args) {
      if (!a.empty() && a[0] == '@') a = path(a.substr(1));
    }
    std::ostringstream out, err;
    const int status = profile::runProfileCommand(args, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  std::string read(const std::string& name) const { return test_support::readFile(path(name)); }

  const test_support::ScratchFolder scratch_{"profile-command"};
  const fs::path& folder_ = scratch_.path();
  std::string out_, err_;
};

TEST_F(ProfileCommand, ImportExportDeckAndCheckWorkTogether) {
  ASSERT_EQ(run({"import", "@e387.dat", "-o", "@e387_81.dat", "--selig", "@e387_81.selig"}), 0)
      << err_;
  EXPECT_NE(out_.find("format: Selig"), std::string::npos);
  EXPECT_NE(out_.find("trailing edge: closed"), std::string::npos);
  EXPECT_NE(out_.find("the program's limits are met"), std::string::npos);
  const sections::CoordinateFile file =
      sections::readCoordinateFile(read("e387_81.dat"), "e387_81");
  EXPECT_EQ(file.NIN, 81);
  EXPECT_EQ(file.PERFIL, "E387");
  EXPECT_TRUE(sections::checkProfileLimits(file).empty());

  ASSERT_EQ(run({"check", "@e387_81.dat"}), 0) << err_;
  ASSERT_EQ(run({"export", "@e387_81.dat", "--selig", "@back.selig"}), 0) << err_;
  // The import's --selig file and the export of its coordinate file: name line and 81 points.
  const std::string exported = read("back.selig");
  const std::string imported = read("e387_81.selig");
  EXPECT_EQ(exported.substr(0, 5), "E387\n");
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 82);
  EXPECT_EQ(std::count(imported.begin(), imported.end(), '\n'), 82);

  ASSERT_EQ(
      run({"deck", "--coords", "@e387_81.dat", "--re", "2e5", "--alpha", "0:4:2", "-o", "@DADOS"}),
      0)
      << err_;
  const std::string deck = read("DADOS");
  EXPECT_EQ(deck.substr(0, 12), "e387_81.dat ");
  EXPECT_NE(deck.find("2.0000E+05"), std::string::npos);
  EXPECT_EQ(std::count(deck.begin(), deck.end(), '\n'), 11);
}

TEST_F(ProfileCommand, NacaSectionIsNormalisedAndChecked) {
  ASSERT_EQ(run({"naca", "2412", "-o", "@n2412.dat", "--points", "30", "--closed-te"}), 0) << err_;
  EXPECT_NE(out_.find("closed trailing edge"), std::string::npos);
  EXPECT_NE(out_.find("chord line: turned by"), std::string::npos);
  const sections::CoordinateFile file = sections::readCoordinateFile(read("n2412.dat"), "n2412");
  EXPECT_EQ(file.NIN, 61);
  EXPECT_EQ(file.PERFIL, "NACA 2412");
}

// The program and `profile check` take or refuse the same coordinate files: the database
// files as they are (not the program's format) and imported, the bundled examples, the
// NACA 0012 with its points in reverse order, and files the program takes with a warning
// (leading edge off the origin, a trailing edge short of x = 100).
TEST_F(ProfileCommand, CheckAndTheProgramTakeOrRefuseTheSameFiles) {
  const auto programTakes = [](const std::string& coordinates) {
    common::MemoryFileSystem files;
    files.files()["DADOS"] = "c.dat\n0 0 0 0\n1\n3.0E6\n2.0\n0\n0\n";
    files.files()["c.dat"] = coordinates;
    common::MemoryChannel consoleChannel("console");
    common::ReportWriter console(consoleChannel);
    auto run = std::make_unique<airfoil::AirfoilRun>();
    try {
      const airfoil::RunOutcome outcome = airfoil::runAirfoil(*run, files, console);
      return outcome != airfoil::RunOutcome::kBadProfile &&
             outcome != airfoil::RunOutcome::kEndOfCoordinates;
    } catch (const common::RunError&) {
      return false;
    }
  };
  const std::string naca0012 =
      test_support::readFile(std::string(AERO_SOURCE_DIR) + "/examples/naca0012/naca0012.dat");
  const sections::CoordinateFile n12 = sections::readCoordinateFile(naca0012, "naca0012");
  // The same points written back in the program's layout after `change`.
  const auto rewritten =
      [&](const std::function<void(std::vector<double>&, std::vector<double>&)>& change) {
        std::vector<double> x = n12.XIN, y = n12.YIN;
        change(x, y);
        std::string text = std::to_string(x.size()) + "\n";
        for (const std::vector<double>* v : {&x, &y}) {
          for (const double value : *v) text += sections::formatFixed(value, 6) + "\n";
        }
        return text + n12.PERFIL + "\n";
      };

  struct Row {
    std::string name;
    std::string text;
    bool taken;
    bool warned;  // `profile check` lists a warning
  };
  std::vector<Row> rows = {
      {"naca0012.dat", naca0012, true, false},
      {"naca2412.dat",
       test_support::readFile(std::string(AERO_SOURCE_DIR) + "/examples/naca2412/naca2412.dat"),
       true, false},
      {"naca0012-reversed.dat", rewritten([](auto& x, auto& y) {
         std::reverse(x.begin(), x.end());
         std::reverse(y.begin(), y.end());
       }),
       false, false},
      {"naca0012-raised.dat", rewritten([](auto&, auto& y) {
         for (double& v : y) v += 0.5;
       }),
       true, true},
      {"naca0012-short.dat", rewritten([](auto& x, auto&) {
         for (double& v : x) v *= 0.995;
       }),
       true, true},
  };
  for (const auto& entry :
       fs::directory_iterator(std::string(AERO_SOURCE_DIR) + "/tests/sections/data")) {
    if (entry.path().extension() != ".dat") continue;
    const std::string name = entry.path().filename().string();
    rows.push_back({name, test_support::readFile(entry.path()), false, false});
    std::ofstream(path(name), std::ios::binary) << rows.back().text;
    if (run({"import", "@" + name, "-o", "@imported.dat"}) == 0) {
      rows.push_back({"imported " + name, read("imported.dat"), true, false});
    }
  }
  ASSERT_GT(rows.size(), 5u + 9u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(path("c.dat"), std::ios::binary) << row.text;
    const int status = run({"check", "@c.dat"});
    EXPECT_EQ(programTakes(row.text), row.taken);
    EXPECT_EQ(status == 0, row.taken) << err_;
    EXPECT_EQ(out_.find("warning:") != std::string::npos, row.warned) << out_;
  }
}

struct StatusCase {
  std::vector<std::string> args;
  int status;
  const char* message;  // part of the standard error
};

TEST_F(ProfileCommand, RefusalsAndUsageErrorsEndWithTheirStatus) {
  std::ofstream(path("huge.dat")) << std::string(2 << 20, ' ');
  std::ofstream(path("bad.dat")) << "3\n100 0 100\n0 0 0\nBAD\n";
  // Usage errors come before any file is read: missing.dat does not exist.
  const std::vector<StatusCase> cases = {
      {{}, 2, "import"},
      {{"import", "@missing.dat"}, 2, "profile: -o is required (see profile --help)\n"},
      {{"import", "@e387.dat", "-o"}, 2, "-o"},
      {{"import", "@missing.dat", "-o", "@x.dat", "--points", "51"}, 2, "--points takes"},
      {{"import", "@missing.dat", "-o", "@x.dat", "--points", "4O"}, 2, "'4O' is not a number"},
      {{"import", "@missing.dat", "-o", "@x.dat", "--bogus"}, 2, "unknown option --bogus"},
      {{"import", "@missing.dat", "--bogus"}, 2, "unknown option --bogus"},
      {{"import", "@missing.dat", "-o", "@x.dat", "-o", "@y.dat"}, 2, "-o given more than once"},
      {{"naca", "2412", "-o", "@x.dat", "--points", "30", "--points", "31"},
       2,
       "--points given more than once"},
      {{"check", "@missing.dat", "@other.dat"}, 2, "unexpected argument"},
      {{"frobnicate"}, 2, "unknown command frobnicate"},
      {{"deck", "--coords", "@missing.dat", "--re", "1e6", "--alpha", "0,,2", "-o", "@D"},
       2,
       "empty item"},
      {{"deck", "--coords", "@missing.dat", "--re", "1e6,", "--alpha", "0", "-o", "@D"},
       2,
       "--re '1e6,' is not a number"},
      {{"deck", "--coords", "@missing.dat", "--alpha", "0", "-o", "@D"}, 2, "--re is required"},
      {{"import", "@naca23021.dat", "-o", "@x.dat"}, 1, "line 2: '......' is not a number"},
      {{"import", "@missing.dat", "-o", "@x.dat"}, 1, "cannot read"},
      {{"import", "@huge.dat", "-o", "@x.dat"}, 1, "too large"},
      {{"import", "@e387.dat", "-o", "@no/such/folder/x.dat"}, 1, "cannot write"},
      {{"naca", "23112", "-o", "@x.dat"}, 1, "reflexed"},
      {{"naca", "44012", "-o", "@x.dat"}, 1, "mean lines 210, 220, 230, 240 and 250"},
      {{"check", "@bad.dat"}, 1, "breaks the program's limits"},
      {{"deck", "--coords", "@bad.dat", "--re", "1e6", "--alpha", "0", "-o", "@D"},
       1,
       "breaks the program's limits"},
      {{"deck", "--coords", "@e387.dat", "--re", "1e6", "--alpha", "0", "-o", "@D"},
       1,
       "not a count of points"},
  };
  for (const StatusCase& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(run(c.args), c.status) << joined;
    EXPECT_NE(err_.find(c.message), std::string::npos) << joined << "\n" << err_;
  }
  EXPECT_FALSE(fs::exists(path("x.dat")));
  EXPECT_FALSE(fs::exists(path("y.dat")));
  EXPECT_FALSE(fs::exists(path("D")));
}

TEST_F(ProfileCommand, ShapeEditsAndFlapsRefuseBadValuesWithOneLineAndNoFile) {
  const std::vector<StatusCase> cases = {
      {{"edit", "naca2412", "--thickness", "0", "-o", "@x.dat"}, 2, "--thickness takes a scale"},
      {{"edit", "naca2412", "--thickness", "-1.2", "-o", "@x.dat"}, 2, "--thickness takes"},
      {{"edit", "naca2412", "--camber", "x", "-o", "@x.dat"}, 2, "--camber 'x' is not a number"},
      {{"edit", "naca2412", "--le-radius", "0,0.1", "-o", "@x.dat"}, 2, "--le-radius takes"},
      {{"edit", "naca2412", "--le-radius", "2", "-o", "@x.dat"}, 2, "takes 2 values"},
      {{"edit", "naca2412", "--te-gap", "-0.01,0.1", "-o", "@x.dat"}, 2, "a gap of 0 or more"},
      {{"edit", "naca2412", "--te-gap", "0.01,0", "-o", "@x.dat"}, 2, "a blend above 0"},
      {{"edit", "@missing.dat", "--te-gap", "0.01,,", "-o", "@x.dat"}, 2, "empty item"},
      {{"edit", "naca9999x", "-o", "@x.dat"}, 1, "neither a file nor a NACA designation"},
      {{"flap", "naca2412", "--hinge", "1.2,mid", "--deflect", "10", "-o", "@x.dat"},
       2,
       "inside the chord"},
      {{"flap", "naca2412", "--hinge", "0.7", "--deflect", "10", "-o", "@x.dat"}, 2, "XH,YH"},
      {{"flap", "naca2412", "--hinge", "0.7,side", "--deflect", "10", "-o", "@x.dat"},
       2,
       "neither a number"},
      {{"flap", "naca2412", "--hinge", "0.7,mid", "--deflect", "50", "-o", "@x.dat"}, 2, "+-45"},
      {{"flap", "naca2412", "--hinge", "0.7,mid", "-o", "@x.dat"}, 2, "--deflect is required"},
      {{"flap", "naca2412", "--hinge", "0.7,0.2", "--deflect", "10", "-o", "@x.dat"},
       1,
       "lies outside the section"},
      {{"info", "@missing.dat"}, 1, "neither a file nor a NACA designation"},
  };
  for (const StatusCase& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(run(c.args), c.status) << joined;
    EXPECT_NE(err_.find(c.message), std::string::npos) << joined << "\n" << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << joined << "\n" << err_;
    EXPECT_TRUE(out_.empty()) << joined << "\n" << out_;
  }
  EXPECT_FALSE(fs::exists(path("x.dat")));
}

TEST_F(ProfileCommand, EditInfoAndFlapWriteFilesTheProgramTakes) {
  ASSERT_EQ(run({"import", "@e387.dat", "-o", "@e387_81.dat"}), 0) << err_;
  ASSERT_EQ(run({"info", "@e387_81.dat"}), 0) << err_;
  for (const char* line :
       {"maximum thickness: 0.0907", "maximum camber: 0.0378", "leading-edge radius: 0.0068",
        "trailing-edge gap: 0.000000 chord", "trailing-edge angle: 3.6"}) {
    EXPECT_NE(out_.find(line), std::string::npos) << line << "\n" << out_;
  }
  // A database file and a designation are taken as polar takes them.
  ASSERT_EQ(run({"info", "@e387.dat"}), 0) << err_;
  ASSERT_EQ(run({"edit", "naca2412", "--thickness", "1.5", "--camber", "0", "--te-gap",
                 "0.002,0.25", "-o", "@thick.dat"}),
            0)
      << err_;
  ASSERT_EQ(run({"info", "@thick.dat"}), 0) << err_;
  EXPECT_NE(out_.find("maximum thickness: 0.180"), std::string::npos) << out_;
  EXPECT_NE(out_.find("(a symmetric section)"), std::string::npos) << out_;
  EXPECT_NE(out_.find("trailing-edge gap: 0.002000 chord"), std::string::npos) << out_;
  ASSERT_EQ(run({"flap", "@e387_81.dat", "--hinge", "0.75,mid", "--deflect", "15", "-o",
                 "@flap.dat", "--selig", "@flap.selig"}),
            0)
      << err_;
  ASSERT_EQ(run({"check", "@flap.dat"}), 0) << err_;
  // The turned trailing edge lies short of x = 100: a warning, which the program accepts.
  EXPECT_NE(out_.find("does not end at x = 100"), std::string::npos) << out_;
  EXPECT_TRUE(fs::exists(path("flap.selig")));
}

TEST_F(ProfileCommand, HelpOnEveryCommandAndTheVersion) {
  EXPECT_EQ(run({"--help"}), 0);
  for (const char* command :
       {"import", "naca", "export", "check", "deck", "edit", "info", "flap"}) {
    EXPECT_NE(out_.find(command), std::string::npos) << out_;
  }
  for (const char* command :
       {"import", "naca", "export", "check", "deck", "edit", "info", "flap"}) {
    EXPECT_EQ(run({command, "--help"}), 0) << command;
    EXPECT_NE(out_.find(std::string("Usage: profile ") + command), std::string::npos) << out_;
    EXPECT_TRUE(err_.empty()) << err_;
  }
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out_, "profile " AERO_VERSION_TEXT "\n");
}

// A database file ending with a note imports to the same coordinate file as without it;
// the note is reported.
TEST_F(ProfileCommand, TrailingNoteOfADatabaseFileIsReportedAndIgnored) {
  std::ofstream(path("noted.dat"), std::ios::binary)
      << test_support::dataFile("e387.dat") << "\nFrom the wind tunnel report, 1988.\n";
  ASSERT_EQ(run({"import", "@e387.dat", "-o", "@plain_81.dat"}), 0) << err_;
  ASSERT_EQ(run({"import", "@noted.dat", "-o", "@noted_81.dat"}), 0) << err_;
  EXPECT_NE(out_.find("note after the coordinates ignored"), std::string::npos) << out_;
  EXPECT_EQ(read("noted_81.dat"), read("plain_81.dat"));
}

}  // namespace
