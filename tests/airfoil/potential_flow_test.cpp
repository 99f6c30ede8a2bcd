#include "airfoil/potential_flow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "airfoil/data/test_profiles.h"
#include "airfoil/node_placement.h"
#include "airfoil/panel_influence.h"
#include "common/channels.h"
#include "common/report_writer.h"

namespace airfoil {
namespace {

using testing::KarmanTrefftzProfile;
using testing::symmetricNaca;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

// One run's tables and report channels, with the potential flow solved in place.
class PotentialFlow : public ::testing::Test {
 protected:
  void place(const ProfileCoordinates& profile) {
    ASSERT_EQ(checkProfileLimits(profile), nullptr);
    placeNodes(profile, kNodeCount, run->geometry, run->nodeWork, geral, console);
  }
  // Solves at `alphaDeg` (STAGE 0 or 1) or at the case's angle (STAGE 2).
  int solve(int stage, float alphaDeg = 0.0f, bool prPoten = false, bool prGrafic = false) {
    if (stage != 2) run->settings.ALFA = alphaDeg;
    return solvePotentialFlow(stage, run->settings, run->driver.VW, prPoten, prGrafic,
                              run->geometry, run->influence, run->potential, reports);
  }
  const PanelGeometry& g() const { return run->geometry; }
  const PotentialSolution& sol() const { return run->potential; }

  std::unique_ptr<AirfoilRun> run = std::make_unique<AirfoilRun>();
  common::MemoryChannel geralChannel{"GERAL"}, potenChannel{"POTEN"}, graficChannel{"GRAFIC"},
      consoleChannel{"console"};
  common::ReportWriter geral{geralChannel}, poten{potenChannel}, grafic{graficChannel},
      console{consoleChannel};
  PotentialFlowReports reports{geral, poten, grafic};
};

const std::string kTitleLines =
    "\r\n                         CALCULO DE ESCOAMENTO POTENCIAL\r\n\r\n";

TEST_F(PotentialFlow, SymmetricProfileAtZeroIncidenceCarriesNoLift) {
  place(symmetricNaca(0.12, 25));
  ASSERT_EQ(solve(0, 0.0f), 0);
  const int np = g().NP;
  EXPECT_NEAR(sol().Q(g().NN), 0.0f, 1e-6f);
  EXPECT_NEAR(sol().CIRC, 0.0f, 1e-3f);
  EXPECT_NEAR(sol().CLGAMMA, 0.0f, 1e-5f);
  for (int i = 1; i <= np; ++i) {
    EXPECT_NEAR(sol().UE(i), -sol().UE(np + 1 - i), 1e-5f) << i;
    EXPECT_NEAR(sol().CP(i), sol().CP(np + 1 - i), 1e-5f) << i;
  }
  // The flow runs forward-to-aft on both sides: against the node order on the INTRADORSO.
  EXPECT_LT(sol().UE(20), 0.0f);
  EXPECT_GT(sol().UE(60), 0.0f);
}

TEST_F(PotentialFlow, LaterCaseAndLaterPassWithoutTranspirationReproduceTheFirstSolution) {
  place(KarmanTrefftzProfile().coordinates(50));
  ASSERT_EQ(solve(0, 4.0f), 0);
  EXPECT_EQ(run->settings.ALFA, static_cast<float>(static_cast<double>(kPi32) * 4.0f / 180.0));
  const PotentialSolution first = sol();
  auto expectSame = [&](const char* what) {
    for (int i = 1; i <= g().NN; ++i) ASSERT_EQ(sol().Q(i), first.Q(i)) << what << " Q " << i;
    for (int i = 1; i <= g().NP; ++i) {
      ASSERT_EQ(sol().UE(i), first.UE(i)) << what << " UE " << i;
      ASSERT_EQ(sol().CP(i), first.CP(i)) << what << " CP " << i;
    }
    EXPECT_EQ(sol().CIRC, first.CIRC) << what;
    EXPECT_EQ(sol().CLGAMMA, first.CLGAMMA) << what;
    EXPECT_EQ(sol().COSA, first.COSA) << what;
    EXPECT_EQ(sol().SINA, first.SINA) << what;
  };
  ASSERT_EQ(solve(1, 0.0f), 0);  // another case in between
  ASSERT_EQ(solve(1, 4.0f), 0);
  expectSame("STAGE 1");
  const float radians = run->settings.ALFA;
  ASSERT_EQ(solve(2), 0);
  EXPECT_EQ(run->settings.ALFA, radians);  // held in radians from the first pass on
  expectSame("STAGE 2");
  EXPECT_EQ(geralChannel.text(), kTitleLines + kTitleLines + kTitleLines + kTitleLines);
}

// The solution satisfies its own equations: at every control point the free stream
// plus the singularities give the transpiration velocity as normal velocity (checked
// against coefficients rebuilt unfactorised), and the trailing-edge speeds match.
TEST_F(PotentialFlow, SolutionMeetsTranspirationAndKuttaConditions) {
  place(KarmanTrefftzProfile().coordinates(50));
  for (int i = 1; i <= kPanelCount; ++i) {
    run->driver.VW(i) = static_cast<float>(0.01 * std::sin(0.2 * i));
  }
  ASSERT_EQ(solve(0, 6.0f), 0);
  auto plain = std::make_unique<InfluenceData>();
  sourceInfluence(g(), *plain);
  vortexInfluence(g(), *plain);
  const int nn = g().NN;
  for (int i = 1; i <= g().NP; ++i) {
    double normal = sol().COSA * g().NX(i) + sol().SINA * g().NY(i);
    for (int j = 1; j <= nn; ++j) normal += static_cast<double>(plain->AN(i, j)) * sol().Q(j);
    EXPECT_NEAR(normal, run->driver.VW(i), 2e-5) << i;
  }
  EXPECT_NEAR(sol().UE(1) + sol().UE(g().NP), 0.0f, 2e-5f);
  // CP ignores the transpiration: it is 1 - UE^2 of the stored UE.
  for (int i = 1; i <= g().NP; ++i) {
    EXPECT_EQ(sol().CP(i),
              static_cast<float>(1.0 - static_cast<double>(sol().UE(i)) * sol().UE(i)));
  }
}

// A flat, straight "profile" folded on itself has a mean line of zero length: the
// unit vortex induces nothing, the column of the circulation is zero and the
// factorisation finds a zero last pivot.
TEST_F(PotentialFlow, SingularInfluenceMatrixStopsWithTheMessageAndNoTables) {
  PanelGeometry& geometry = run->geometry;
  geometry.NN = 3;
  const float xs[] = {0.0f, 100.0f, 200.0f};
  for (int k = 1; k <= 3; ++k) {
    geometry.XN(k) = xs[k - 1];
    geometry.YN(k) = 0.0f;
  }
  EXPECT_EQ(solve(0, 2.0f, true, true), 3);
  EXPECT_EQ(geralChannel.text(),
            kTitleLines +
                "\r\n\r\n  O CALCULO E INTERROMPIDO. A MATRIZ DOS COEFICIENTES DE INFLUENCIA E "
                "SINGULAR\r\n\r\n");
  EXPECT_TRUE(potenChannel.text().empty());
  EXPECT_TRUE(graficChannel.text().empty());
  EXPECT_EQ(run->settings.ALFA, 2.0f);  // nothing else was computed
}

std::string potenRow(const PanelGeometry& g, const PotentialSolution& s,
                     const Table1<float, kPanelCapacity>& VW, int m) {
  std::string row(15, ' ');
  row += "|";
  char field[64];
  for (int k : {m, g.NP + 1 - m}) {
    std::snprintf(field, sizeof field, " %3d |", k);
    row += field;
    for (double v : {static_cast<double>(g.XCP(k)), static_cast<double>(g.YCP(k)),
                     static_cast<double>(s.UE(k)), static_cast<double>(s.CP(k)),
                     static_cast<double>(static_cast<float>(100.0 * VW(k)))}) {
      std::snprintf(field, sizeof field, " %7.3f|", v);
      row += field;
    }
  }
  return row;
}

TEST_F(PotentialFlow, PotenTablePairsPanelsFromTheTrailingEdge) {
  place(KarmanTrefftzProfile().coordinates(50));
  for (int i = 1; i <= kPanelCount; ++i) run->driver.VW(i) = 0.001f * static_cast<float>(i);
  ASSERT_EQ(solve(0, 4.0f, true, false), 0);
  EXPECT_TRUE(graficChannel.text().empty());
  const std::vector<std::string> lines = linesOf(potenChannel.text());
  ASSERT_EQ(lines.size(), 8u + 40u + 1u);
  const std::string rule = std::string(15, ' ') + "|" + "-----|--------|--------|--------|" +
                           "--------|--------|" + "-----|--------|--------|--------|" +
                           "--------|--------|";
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], std::string(51, ' ') + "CALCULO DE ESCOAMENTO POTENCIAL");
  EXPECT_EQ(lines[2],
            std::string(15, ' ') + "|" + std::string(50, '-') + "|" + std::string(50, '-') + "|");
  EXPECT_EQ(lines[3], std::string(15, ' ') + "|" + std::string(20, ' ') + "INTRADORSO" +
                          std::string(20, ' ') + "|" + std::string(20, ' ') + "EXTRADORSO" +
                          std::string(20, ' ') + "|");
  EXPECT_EQ(lines[4], rule);
  EXPECT_EQ(lines[5], std::string(15, ' ') + "|" +
                          "  I  |   XCP  |   YCP  | U/UINF |   CP   | VW/UINF|" +
                          "  I  |   XCP  |   YCP  | U/UINF |   CP   | VW/UINF|");
  EXPECT_EQ(lines[6], std::string(15, ' ') + "|" +
                          "     |   (%)  |   (%)  |        |        |   (%)  |" +
                          "     |   (%)  |   (%)  |        |        |   (%)  |");
  EXPECT_EQ(lines[7], rule);
  EXPECT_EQ(lines[8], potenRow(g(), sol(), run->driver.VW, 1));
  EXPECT_NE(lines[8].find("|  80 |"), std::string::npos);
  EXPECT_EQ(lines[47], potenRow(g(), sol(), run->driver.VW, 40));
  EXPECT_NE(lines[47].find("|  40 |"), std::string::npos);
  EXPECT_NE(lines[47].find("|  41 |"), std::string::npos);
  EXPECT_EQ(lines[48], rule);
}

TEST_F(PotentialFlow, GraficBlockListsControlPointsAndMinusCp) {
  place(KarmanTrefftzProfile().coordinates(50));
  ASSERT_EQ(solve(0, 4.0f, false, true), 0);
  EXPECT_TRUE(potenChannel.text().empty());
  const std::vector<std::string> lines = linesOf(graficChannel.text());
  ASSERT_EQ(lines.size(), 2u + 14u + 14u);  // 80 values, six per line
  EXPECT_EQ(lines[0], " -CP VERSUS X/C");
  EXPECT_EQ(lines[1], "    80");
  auto values = [&](std::size_t first) {
    std::vector<double> v;
    for (std::size_t l = first; l < first + 14; ++l) {
      EXPECT_EQ(lines[l].size(), 1u + 13u * (l == first + 13 ? 2u : 6u)) << l;
      std::istringstream in(lines[l]);
      for (double x; in >> x;) v.push_back(x);
    }
    return v;
  };
  const std::vector<double> x = values(2);
  const std::vector<double> minusCp = values(16);
  ASSERT_EQ(x.size(), 80u);
  ASSERT_EQ(minusCp.size(), 80u);
  for (int i = 1; i <= 80; ++i) {
    // E13.4: four significant digits.
    EXPECT_NEAR(x[static_cast<std::size_t>(i - 1)], g().XCP(i), 5e-4 * std::fabs(g().XCP(i)));
    EXPECT_NEAR(minusCp[static_cast<std::size_t>(i - 1)], -sol().CP(i),
                5e-4 * std::fabs(sol().CP(i)) + 1e-12);
  }
}

// Physics check against the exact potential flow about a Karman-Trefftz profile
// (12 % thick, 2.3 % camber, 10 deg trailing-edge angle), at pass 0 (no transpiration).
// The bounds are the accuracy of this 80-panel method with its mean-line vortex, not
// targets to tune the method to: about 2 % on the circulation lift, 3-4 % on the
// pressure-integrated lift, a few hundredths on CP between 5 % and 95 % of the chord
// (more on the suction peak near the leading edge at the larger angles).
TEST_F(PotentialFlow, CamberedConformalProfileMatchesItsExactSolution) {
  const KarmanTrefftzProfile kt;
  place(kt.coordinates(50));
  EXPECT_TRUE(consoleChannel.text().empty());
  int stage = 0;
  for (double alpha : {0.0, 4.0, 8.0}) {
    ASSERT_EQ(solve(stage, static_cast<float>(alpha)), 0);
    stage = 1;
    const double exactCl = kt.liftCoefficient(alpha);

    double A = 0.0, B = 0.0;
    for (int i = 1; i <= g().NP; ++i) {
      A += sol().CP(i) * (static_cast<double>(g().XN(i)) - g().XN(i + 1));
      B += sol().CP(i) * (static_cast<double>(g().YN(i + 1)) - g().YN(i));
    }
    const double pressureCl = (A * sol().COSA - B * sol().SINA) / 100.0;

    double cpError = 0.0, cpErrorNearEdges = 0.0;
    for (int i = 1; i <= g().NP; ++i) {
      const double x = g().XCP(i);
      const double exact = kt.pressureCoefficient(i > kHalf, x, alpha);
      const double error = std::fabs(sol().CP(i) - exact);
      if (x > 5.0 && x < 95.0) {
        cpError = std::max(cpError, error);
      } else {
        cpErrorNearEdges = std::max(cpErrorNearEdges, error);
      }
    }
    const double circulationError = sol().CLGAMMA / exactCl - 1.0;
    const double pressureError = pressureCl / exactCl - 1.0;
    std::printf(
        "[ physics  ] alpha %4.1f: CL exact %.4f, CLGAMMA %.4f (%+.2f %%), pressure %.4f "
        "(%+.2f %%); max |dCP| %.4f (5-95 %% chord), %.4f (edges)\n",
        alpha, exactCl, static_cast<double>(sol().CLGAMMA), 100.0 * circulationError, pressureCl,
        100.0 * pressureError, cpError, cpErrorNearEdges);
    EXPECT_LT(std::fabs(circulationError), 0.025) << alpha;
    EXPECT_LT(std::fabs(pressureError), 0.04) << alpha;
    EXPECT_LT(cpError, 0.03) << alpha;
  }
}

}  // namespace
}  // namespace airfoil
