// Bad inputs given to the built airfoil program, one row each: what it says, where,
// and its exit status. docs/robustness.md lists the same rows.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/naca.h"
#include "support/program_runner.h"
#include "support/scratch_folder.h"
#ifndef AERO_AIRFOIL_EXE
#error "AERO_AIRFOIL_EXE must name the built airfoil program"
#endif

namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::writeFile;

struct Profile {
  std::vector<double> x, y;
  std::string name;
};

// A symmetric NACA 4-digit profile of thickness t (in chords) at 2n + 1 points,
// INTRADORSO first, both trailing-edge points at x = 100.
Profile naca00(double t, int n) {
  Profile p;
  const double pi = std::acos(-1.0);
  auto thickness = [t](double x) {
    return test_support::nacaHalfThickness(t, x, test_support::kOpenTrailingEdge);
  };
  for (int i = -n; i <= n; ++i) {
    const int k = i < 0 ? -i : i;
    const double x = k == n ? 1.0 : 0.5 * (1.0 - std::cos(pi * k / n));
    p.x.push_back(100.0 * x);
    p.y.push_back((i < 0 ? -100.0 : 100.0) * thickness(x));
  }
  p.name = "NACA 00" + std::to_string(static_cast<int>(std::lround(t * 100.0)));
  return p;
}

std::string coordinateFile(const Profile& p, const std::string& lineEnd = "\n") {
  std::ostringstream out;
  out << p.x.size() << lineEnd;
  char field[32];
  for (const std::vector<double>* values : {&p.x, &p.y}) {
    for (std::size_t i = 0; i < values->size(); ++i) {
      std::snprintf(field, sizeof field, " %.5f", (*values)[i]);
      out << field << ((i % 8 == 7 || i + 1 == values->size()) ? lineEnd : "");
    }
  }
  out << p.name << lineEnd;
  return out.str();
}

Profile edited(Profile p, void (*edit)(Profile&)) {
  edit(p);
  return p;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

const std::string kDeck = "c.dat\n0 0 0 0\n1\n1.0E6\n2.0\n0\n0\n";
const std::string kEndOfDeck = "\r\n     END OF FILE DURING READ \r\n EXECUTION TERMINATED\r\n";
const std::string kEndOfCoordinates =
    "\r\n     END OF FILE DURING READ IN FILE c.dat               \r\n"
    " EXECUTION TERMINATED\r\n";
const std::string kTooLow =
    "\r\n                   O NUMERO DE REYNOLDS PEDIDO E MUITO BAIXO !\r\n"
    "\r\n                        O CALCULO NAO PODE PROSSEGUIR !!!\r\n";
const std::string kRefused = "\r\n EXECUTION TERMINATED\r\n";  // after the message
const std::string kCaseDone = "CASE";                          // the last case ran to its end

enum class Setup { kNone, kGeralIsFolder, kGeralIsDiskFull, kReadOnlyFolder };

struct Row {
  const char* name;
  std::string dados;
  std::string coords;   // "-" leaves the coordinate file out
  std::string message;  // expected on the standard error (status 0: standard output)
  int status;
  std::string geralEnd;  // how GERAL ends; kCaseDone: complete cases and no message
  Setup setup = Setup::kNone;
};

TEST(AirfoilRobustness, EachBadInputEndsWithItsMessageAndStatus) {
  const std::string n12 = coordinateFile(naca00(0.12, 40));
  const std::string fewer = "fewer than 7 points";
  const std::string deckWith = "c.dat\n0 0 0 0\n1\n";
  const std::string wrongWay = "the points run the wrong way round";
  const std::string seeGeral = "(see GERAL)";
  const std::vector<Row> rows = {
      {"empty DADOS", "", "-", "at the end of DADOS", 1, kEndOfDeck},
      {"empty coordinate file", kDeck, "", "coordinate file ended", 1, kEndOfCoordinates},
      {"missing coordinate file", kDeck, "-", "coordinate file ended", 1, kEndOfCoordinates},
      {"deck ends after record 1", "c.dat\n", n12, "at the end of DADOS", 1, kEndOfDeck},
      {"deck ends after record 2", "c.dat\n0 0 0 0\n", n12, "at the end of DADOS", 1, kEndOfDeck},
      {"deck ends after record 3", deckWith, n12, "at the end of DADOS", 1, kEndOfDeck},
      {"deck ends before record 3a", "c.dat\n0 0 0 0\n4\n", n12, "at the end of DADOS", 1,
       kEndOfDeck},
      {"deck ends after record 4", deckWith + "1.0E6\n", n12, "at the end of DADOS", 1, kEndOfDeck},
      {"deck ends after record 5", deckWith + "1.0E6\n2.0\n", n12, "at the end of DADOS", 1,
       kEndOfDeck},
      {"deck ends after the first continuation value", deckWith + "1.0E6\n2.0\n0\n", n12,
       "at the end of DADOS", 1, kEndOfDeck},
      {"deck ends before the new angle", deckWith + "1.0E6\n2.0\n1\n", n12, "at the end of DADOS",
       1, kEndOfDeck},
      {"deck ends before the new Reynolds number", deckWith + "1.0E6\n2.0\n0\n1\n", n12,
       "at the end of DADOS", 1, kEndOfDeck},
      {"letters in a deck number", deckWith + "1.0E6x\n2.0\n0\n0\n", n12,
       "malformed value \"1.0E6x\" for a 32-bit real item in DADOS, line 4", 2, kRefused},
      {"letters in a coordinate", kDeck, replaceAll(n12, " 100.00000", " 1OO.00000"),
       "malformed value \"1OO.00000\" for a 32-bit real item in c.dat, line 2", 2, kRefused},
      {"NIN 0", kDeck, "0\n0\n0\nZERO\n", fewer, 1, kRefused},
      {"NIN 1", kDeck, "1\n0\n0\nONE\n", fewer, 1, kRefused},
      {"NIN 3", kDeck, "3\n100 0 100\n-1 0 1\nTHREE\n", fewer, 1, kRefused},
      {"NIN 101", kDeck, coordinateFile(naca00(0.12, 50)), "", 0, kCaseDone},
      {"NIN 102", kDeck, "102\n", "the profile has 102 points, more than the 101", 1, kRefused},
      {"NIN 10^9", kDeck, "1000000000\n", "the profile has 1000000000 points", 1, kRefused},
      {"duplicated point", kDeck,
       coordinateFile(edited(naca00(0.12, 40),
                             [](Profile& p) {
                               p.x.insert(p.x.begin() + 60, p.x[60]);
                               p.y.insert(p.y.begin() + 60, p.y[60]);
                             })),
       "the EXTRADORSO abscissae do not grow strictly", 1, kRefused},
      {"unordered abscissae", kDeck,
       coordinateFile(edited(naca00(0.12, 40),
                             [](Profile& p) {
                               std::swap(p.x[10], p.x[11]);
                               std::swap(p.y[10], p.y[11]);
                             })),
       "the INTRADORSO abscissae do not grow strictly", 1, kRefused},
      {"points in the reverse order", kDeck,
       coordinateFile(edited(naca00(0.12, 40),
                             [](Profile& p) {
                               std::reverse(p.x.begin(), p.x.end());
                               std::reverse(p.y.begin(), p.y.end());
                             })),
       wrongWay, 1, kRefused},
      {"trailing edge short of 100", kDeck,
       coordinateFile(edited(naca00(0.12, 40),
                             [](Profile& p) {  // the trailing-edge points left out
                               p.x.erase(p.x.begin());
                               p.y.erase(p.y.begin());
                               p.x.pop_back();
                               p.y.pop_back();
                             })),
       "E UMA EXTRAPOLACAO", 0, kCaseDone},
      {"1 % thick profile", kDeck, coordinateFile(naca00(0.01, 40)), "", 0, kCaseDone},
      {"40 % thick profile", kDeck, coordinateFile(naca00(0.40, 40)), "", 0, kCaseDone},
      {"angle of attack 30", deckWith + "1.0E6\n30.0\n0\n0\n", n12, "", 0, kCaseDone},
      {"angle of attack -30", deckWith + "1.0E6\n-30.0\n0\n0\n", n12, "", 0, kCaseDone},
      {"RE 100", deckWith + "100.0\n2.0\n0\n0\n", n12, "must exceed 100", 1, kTooLow},
      {"RE 100.5", deckWith + "100.5\n2.0\n0\n0\n", n12, "", 0, kCaseDone},
      {"RE 10^9", deckWith + "1.0E9\n2.0\n0\n0\n", n12, "", 0, kCaseDone},
      {"CR LF line ends", replaceAll(kDeck, "\n", "\r\n"), coordinateFile(naca00(0.12, 40), "\r\n"),
       "", 0, kCaseDone},
      {"NUL byte", deckWith + std::string("1.0\0E6\n2.0\n0\n0\n", 14), n12,
       "malformed value \"1.0\\x00E6\"", 2, kRefused},
      {"10 MB line", "c.dat\n0 0 0 0 " + std::string(10u << 20, 'x') + "\n1\n1.0E6\n2.0\n0\n0\n",
       n12, "", 0, kCaseDone},
      {"GERAL is a folder", kDeck, n12, "cannot open GERAL for writing", 2, "",
       Setup::kGeralIsFolder},
      {"read-only run folder", kDeck, n12, "cannot open GERAL for writing", 2, "",
       Setup::kReadOnlyFolder},
      {"disk full", kDeck, n12, "cannot write to GERAL: No space left on device", 2, "",
       Setup::kGeralIsDiskFull},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.setup == Setup::kReadOnlyFolder && geteuid() == 0) continue;  // root writes anyway
    const test_support::ScratchFolder dir("airfoil-robust");
    writeFile(dir / "DADOS", row.dados);
    if (row.coords != "-") writeFile(dir / "c.dat", row.coords);
    if (row.setup == Setup::kGeralIsFolder) fs::create_directory(dir / "GERAL");
    if (row.setup == Setup::kGeralIsDiskFull) fs::create_symlink("/dev/full", dir / "GERAL");
    if (row.setup == Setup::kReadOnlyFolder) {
      fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }

    const test_support::ProgramOutcome run = test_support::runProgram(AERO_AIRFOIL_EXE, dir.path());
    const int status = run.status;
    const std::string& out = run.out;
    const std::string& err = run.err;
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(status, row.status) << err;
    if (!row.message.empty()) {
      const std::string& stream = row.status == 0 ? out : err;
      EXPECT_NE(stream.find(row.message), std::string::npos) << stream;
    }
    if (row.status == 0) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(err.rfind("airfoil: ", 0), 0u) << err;
    }
    if (row.setup != Setup::kNone) continue;  // GERAL cannot be read back
    const std::string geral = readFile(dir / "GERAL");
    for (const char* name : {"GERAL", "POTEN", "CAMLIM", "GRAFIC"}) {
      const std::string report = name == std::string("GERAL") ? geral : readFile(dir / name);
      EXPECT_EQ(report.find("nan"), std::string::npos) << name;
      EXPECT_EQ(report.find("inf"), std::string::npos) << name;
      EXPECT_TRUE(report.empty() || report.substr(report.size() - 2) == "\r\n") << name;
    }
    if (row.geralEnd == kCaseDone) {
      EXPECT_EQ(geral.find("EXECUTION TERMINATED"), std::string::npos);
      EXPECT_NE(geral.find("ITERACAO    0"), std::string::npos);
    } else {
      ASSERT_GE(geral.size(), row.geralEnd.size()) << geral;
      EXPECT_EQ(geral.substr(geral.size() - row.geralEnd.size()), row.geralEnd) << geral;
      if (row.status == 2 || row.geralEnd == kRefused) {
        // The message on the standard error is the last line but one of GERAL.
        const std::string said = err.substr(9, err.find(" (see GERAL)") - 9);
        const std::string lastLines = "\r\n " + said.substr(0, said.find('\n')) + kRefused;
        EXPECT_EQ(geral.substr(geral.size() - std::min(geral.size(), lastLines.size())), lastLines)
            << geral;
      }
    }
  }
}

}  // namespace
