// Range test against outside references: NACA 0012 (the bundled coordinate file) at
// Re 3 million, alpha 0, 4 and 8 degrees, natural transition by Cebeci & Smith
// (ITRANS 1), run in memory. The ranges come from the comparison in
// docs/validation.md; each names its source below.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "airfoil/run_driver.h"
#include "common/channels.h"
#include "common/report_writer.h"

namespace {

std::string naca0012() {
  std::ifstream in(std::string(AERO_SOURCE_DIR) + "/examples/naca0012/naca0012.dat",
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pass-20 coefficient table of one case, as GERAL prints it.
struct CaseResult {
  bool complete = false;  // an "ITERACAO   20" table and no early end
  double CMC = NAN;       // moment about mid-chord, nose-down positive
  double CLGAMMA = NAN;   // lift of the circulation
  double CDP = NAN;       // pressure drag
  double CLP = NAN;       // lift of the pressures
  double CDSY = NAN;      // Squire-Young drag
};

// The number after the n-th "|" of a table row ("| CMC , CL (GAMMA) | -0.110 | 0.428 |").
double field(const std::string& row, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = row.find('|', at) + 1;
  return std::stod(row.substr(at));
}

std::string rowAfter(const std::string& text, std::size_t from, const std::string& label) {
  const std::size_t at = text.find(label, from);
  if (at == std::string::npos) return {};
  const std::size_t start = text.rfind("\r\n", at) + 2;
  return text.substr(start, text.find("\r\n", at) - start);
}

// Splits GERAL at the title blocks ("ANGULO DE ATAQUE") and reads each case.
std::vector<CaseResult> readCases(const std::string& geral) {
  std::vector<std::size_t> starts;
  for (std::size_t at = geral.find("ANGULO DE ATAQUE"); at != std::string::npos;
       at = geral.find("ANGULO DE ATAQUE", at + 1)) {
    starts.push_back(at);
  }
  std::vector<CaseResult> cases;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : geral.size();
    const std::string text = geral.substr(starts[k], end - starts[k]);
    CaseResult r;
    const std::size_t table = text.find("ITERACAO   20");
    r.complete = table != std::string::npos && text.find("VALORES FINAIS") == std::string::npos &&
                 text.find("NAO PODE PROSSEGUIR") == std::string::npos;
    if (r.complete) {
      const std::string moment = rowAfter(text, table, "CMC , CL (GAMMA)");
      const std::string pressure = rowAfter(text, table, "INTEGRACAO DE CP");
      const std::string squireYoung = rowAfter(text, table, "SQUIRE - YOUNG");
      r.CMC = field(moment, 2);
      r.CLGAMMA = field(moment, 3);
      r.CDP = field(pressure, 2) / 100.0;
      r.CLP = field(pressure, 3);
      r.CDSY = field(squireYoung, 2) / 100.0;
    }
    cases.push_back(r);
  }
  return cases;
}

TEST(ValidationNaca0012, LiftDragAndMomentAtRe3MillionStayInTheirPublishedRanges) {
  common::MemoryFileSystem files;
  files.files()["DADOS"] = "naca0012.dat\n0 0 0 0\n1\n3.0E6\n0.0\n1\n4.0\n1\n8.0\n0\n0\n";
  files.files()["naca0012.dat"] = naca0012();
  common::MemoryChannel consoleChannel{"console"};
  common::ReportWriter console{consoleChannel};
  auto run = std::make_unique<airfoil::AirfoilRun>();
  ASSERT_EQ(airfoil::runAirfoil(*run, files, console), airfoil::RunOutcome::kCompleted);

  const std::vector<CaseResult> cases = readCases(files.file("GERAL"));
  ASSERT_EQ(cases.size(), 3u);

  struct Expected {
    double ALFA;     // [deg]
    double CDXFOIL;  // XFOIL 6.99, Ncrit 9 (docs/validation/xfoil-naca0012-re3e6.txt)
  };
  const Expected expected[] = {{0.0, 0.00509}, {4.0, 0.00618}, {8.0, 0.00925}};
  // Lift: the measured slope of the NACA 0012 is about 0.105 to 0.11 per degree
  // (Abbott & von Doenhoff, Theory of Wing Sections); the displacement effect of the
  // boundary layer keeps ours a little lower, so the accepted slope is 0.100 to 0.110.
  constexpr double kSlopeMin = 0.100, kSlopeMax = 0.110;  // [1/deg]
  // A symmetric profile at zero incidence: the two surfaces are marched from slightly
  // different stations, which leaves a lift of the last printed digit at most.
  constexpr double kZeroLift = 0.0015;
  // Drag: integral layers with Squire-Young read above XFOIL at these angles (earlier
  // transition by Cebeci & Smith, no wake); accepted from XFOIL's value to 1.5 times it.
  constexpr double kDragFactor = 1.5;
  // Moment about the quarter chord, nose-up: near 0 for a symmetric profile below the
  // stall. CMC has three printed decimals; the margin covers them and the viscous shift.
  constexpr double kQuarterChordMoment = 0.012;

  for (int k = 0; k < 3; ++k) {
    const CaseResult& r = cases[static_cast<std::size_t>(k)];
    const Expected& e = expected[k];
    SCOPED_TRACE("alpha " + std::to_string(e.ALFA));
    ASSERT_TRUE(r.complete) << "the case must run all 21 passes";
    for (const double CL : {r.CLGAMMA, r.CLP}) {
      if (e.ALFA == 0.0) {
        EXPECT_LE(std::abs(CL), kZeroLift);
      } else {
        EXPECT_GE(CL, kSlopeMin * e.ALFA);
        EXPECT_LE(CL, kSlopeMax * e.ALFA);
      }
    }
    EXPECT_GE(r.CDSY, e.CDXFOIL);
    EXPECT_LE(r.CDSY, kDragFactor * e.CDXFOIL);
    // CMC is about mid-chord and nose-down positive; moving to the quarter chord adds
    // 0.25 of the normal force, and the sign is turned to nose-up.
    const double alfa = e.ALFA * 3.14159265358979323846 / 180.0;
    const double CN = r.CLP * std::cos(alfa) + r.CDP * std::sin(alfa);
    const double CMQC = -r.CMC - 0.25 * CN;
    EXPECT_LE(std::abs(CMQC), kQuarterChordMoment) << "CMC " << r.CMC << " CN " << CN;
  }
}

}  // namespace
