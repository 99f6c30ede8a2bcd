#include "airfoil/boundary_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "airfoil/boundary_layer_records.h"
#include "boundary_layer_rig.h"

namespace {

using airfoil::LayerState;
using bltest::lines;
using bltest::Rig;

// ---------------------------------------------------------------- distributeStep

// A surface in the middle of its march on the upper side (panels 41.. from the leading
// edge at arc length 100), with three panels turned different ways.
struct WalkFixture : ::testing::Test {
  Rig rig;
  airfoil::SurfaceLayer& L = rig.surface();
  void SetUp() override {
    L.DIR = 1;
    L.LAYERSTATE = LayerState::kLaminar;
    L.WALKPANEL = 41;
    L.VWLAST = 0.002f;
    L.PRINTROW = false;
    auto& g = rig.run->geometry;
    g.NX(41) = 0.0f, g.NY(41) = 1.0f;
    g.NX(42) = -0.8f, g.NY(42) = 0.6f;
    g.NX(43) = 0.6f, g.NY(43) = 0.8f;
  }
  void walk(float DF, int NSTEP, float VWSTEP, float SA, float SB) {
    auto c = rig.context();
    airfoil::distributeStep(c, DF, NSTEP, VWSTEP, SA, SB);
  }
};

TEST_F(WalkFixture, StepOverTwoPanelEndsSharesForceAmongThreePanelsAlongTheirTangents) {
  // From 101 to 107: 1.5 on panel 41 (to node 42 at 102.5), 2.5 on panel 42, 2 on 43.
  walk(6.0f, 5, 0.01f, 101.0f, 107.0f);
  const auto& r = rig.results();
  EXPECT_NEAR(r.FX, 1.5f * 1.0f + 2.5f * 0.6f + 2.0f * 0.8f, 1e-5);
  EXPECT_NEAR(r.FY, -(1.5f * 0.0f + 2.5f * -0.8f + 2.0f * 0.6f), 1e-5);
  // Control points 101.25, 103.75, 106.25 lie inside the step.
  EXPECT_EQ(rig.VW(41), 0.01f);
  EXPECT_EQ(rig.VW(42), 0.01f);
  EXPECT_EQ(rig.VW(43), 0.01f);
  EXPECT_EQ(rig.VW(44), 0.0f);
  EXPECT_EQ(L.WALKPANEL, 43);
  EXPECT_TRUE(L.PRINTROW);
  EXPECT_EQ(L.VWLAST, 0.01f);
}

TEST_F(WalkFixture, StepWithinOnePanelSetsNoRowFlag) {
  walk(1.0f, 5, 0.01f, 100.2f, 101.0f);
  EXPECT_FALSE(L.PRINTROW);
  EXPECT_EQ(L.WALKPANEL, 41);
  EXPECT_EQ(rig.VW(41), 0.0f);  // control point 101.25 beyond the step
  EXPECT_NEAR(rig.results().FX, 1.0f, 1e-6);
}

TEST_F(WalkFixture, ControlPointOnAStepBoundaryTakesHalfFromEachStep) {
  walk(1.0f, 5, 0.004f, 100.0f, 101.25f);
  EXPECT_EQ(rig.VW(41), 0.002f);
  walk(1.0f, 6, 0.006f, 101.25f, 102.0f);
  EXPECT_EQ(rig.VW(41), 0.005f);
}

TEST_F(WalkFixture, NegativeTranspirationIsReplacedByThePreviousStepsValue) {
  walk(1.0f, 5, -0.003f, 101.0f, 102.0f);
  EXPECT_EQ(rig.VW(41), 0.002f);
  EXPECT_EQ(L.VWLAST, 0.002f);
}

TEST_F(WalkFixture, FirstStepOfTheSurfaceKeepsEvenANegativeTranspiration) {
  walk(1.0f, 1, -0.003f, 100.0f, 102.0f);
  EXPECT_EQ(rig.VW(41), -0.003f);
}

TEST_F(WalkFixture, FractionWithinRoundingOfOneEndsTheWalkOnTheLastPanel) {
  // Lower side ending at node 1 (arc length 0): a step end rounded just beyond the
  // trailing edge must not walk off the surface.
  L.DIR = -1;
  L.WALKPANEL = 1;
  walk(1.0f, 5, 0.01f, 2.0f, -1.0e-7f);
  EXPECT_EQ(L.WALKPANEL, 1);
  EXPECT_FALSE(L.PRINTROW);
  EXPECT_NEAR(rig.results().FX, 1.0f, 1e-6);  // all of it on panel 1, NY = -1, DIR = -1
}

struct FirstPanelCase {
  float SSTAG;
  int DIR;
  int expected;
};

TEST(DistributeStep, FirstStepStartsOnThePanelHoldingTheStagnationPoint) {
  // KSTAG = 40: the node between panels 40 and 41 is at arc length 100.
  const FirstPanelCase cases[] = {
      {99.0f, -1, 40}, {99.0f, 1, 40},   {101.0f, -1, 41},
      {101.0f, 1, 41}, {100.0f, -1, 40}, {100.0f, 1, 41},
  };
  for (const auto& k : cases) {
    Rig rig;
    rig.SSTAG = k.SSTAG;
    rig.surface().DIR = k.DIR;
    rig.surface().LAYERSTATE = LayerState::kLaminar;
    auto c = rig.context();
    const float SB = k.SSTAG + 0.1f * static_cast<float>(k.DIR);
    airfoil::distributeStep(c, 1.0f, 1, 0.01f, k.SSTAG, SB);
    EXPECT_EQ(rig.surface().WALKPANEL, k.expected) << k.SSTAG << " " << k.DIR;
  }
}

struct LateFirstStepCase {
  int DIR;
  float SB;
  int expectedPanel;
};

TEST(DistributeStep, WalkNotYetStartedBeginsAtTheStagnationPanelOnALaterStep) {
  // The first steps of a surface moved SARC by less than a float's spacing and were not
  // handed over: the first step the walk sees ends station 9, with WALKPANEL still 0.
  // The force of a unit step lies on the panel beside the node at arc length 100.
  const LateFirstStepCase cases[] = {{1, 101.0f, 41}, {-1, 99.0f, 40}};
  for (const auto& k : cases) {
    Rig rig;
    auto& L = rig.surface();
    L.DIR = k.DIR;
    L.LAYERSTATE = LayerState::kLaminar;
    L.WALKPANEL = 0;
    auto c = rig.context();
    airfoil::distributeStep(c, 1.0f, 9, 0.01f, 100.0f, k.SB);
    EXPECT_EQ(L.WALKPANEL, k.expectedPanel) << k.DIR;
    EXPECT_NEAR(rig.results().FX, 1.0f, 1e-6) << k.DIR;  // DIR times NY of that panel
  }
}

// ---------------------------------------------------------------- storeStation

TEST(StoreStation, StagnationStationKeepsTheOldWallDistanceAndTheStoreNeverOverflows) {
  Rig rig;
  auto& L = rig.surface();
  L.stations.NG = 0;
  L.stations.GYP3(1) = 7.0f;
  L.TETA = 0.1f, L.H = 2.0f, L.UEDGE = 0.0f;
  airfoil::storeStation(L, 1.0e-3f, 0.0f, 1.0e30f);
  EXPECT_EQ(L.stations.NG, 1);
  EXPECT_EQ(L.stations.GYP3(1), 7.0f);
  EXPECT_FLOAT_EQ(L.stations.GDS(1), 0.2f);
  L.UEDGE = 0.5f;
  airfoil::storeStation(L, 1.0e-3f, 10.0f, 0.008f);
  EXPECT_FLOAT_EQ(L.stations.GYP3(2), 3.0e-3f / (0.5f * std::sqrt(0.004f)));
  EXPECT_FLOAT_EQ(L.stations.GUED(2), 0.1f);
  for (int i = 0; i < 200; ++i) airfoil::storeStation(L, 1.0e-3f, 50.0f, 0.004f);
  EXPECT_EQ(L.stations.NG, airfoil::kStationCapacity);
}

// ---------------------------------------------------------------- the pass

TEST(BoundaryLayerReports, TitlesAreWrittenPerSurfaceInBothReports) {
  Rig rig;
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return 0.01 * (x - 100.0); });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  const auto geral = lines(rig.geralOut.text());
  ASSERT_GE(geral.size(), 3u);
  EXPECT_EQ(geral[0], "");
  EXPECT_EQ(geral[1], std::string(21, ' ') + "CALCULO DE CAMADA LIMITE NO INTRADORSO");
  EXPECT_EQ(geral[2], "");
  const auto camlim = lines(rig.camlimOut.text());
  EXPECT_EQ(camlim[1], std::string(47, ' ') + "CALCULO DE CAMADA LIMITE NO INTRADORSO");
  EXPECT_EQ(bltest::countOf(rig.camlimOut.text(), "CALCULO DE CAMADA LIMITE NO EXTRADORSO"), 1);
}

// Laminar flat plate at RE = 5e4 (the Cebeci & Smith range, RES >= 1e5, is never reached):
// both surfaces laminar to the trailing edge.
struct LaminarPlate : ::testing::Test {
  Rig rig{5.0e4f, 1};
  void SetUp() override {
    rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return std::tanh((x - 100.0) / 0.2); });
    auto c = rig.context();
    airfoil::computeBoundaryLayer(c);
  }
};

TEST_F(LaminarPlate, SquireYoungDragMatchesBlasiusAndTheWalkedFrictionForce) {
  const auto& r = rig.results();
  EXPECT_EQ(r.BLSTATUS, airfoil::BoundaryLayerStatus::kCompleted);
  EXPECT_EQ(r.STRINT, 0.0f);
  EXPECT_EQ(r.STREXT, 0.0f);
  // Blasius: 2 x 1.328 / sqrt(RE) for both sides; Thwaites' 0.45 puts TETA 1 % above it.
  const double blasius = 2.0 * 1.328 / std::sqrt(5.0e4);
  EXPECT_NEAR(r.CDSY / blasius, 1.01, 0.01);
  // The friction force of the walk, FX / 50 as a drag coefficient, against the momentum
  // deficit: d(U^2 TETA)/ds = tau - DSTAR U dU/ds, so the force exceeds the deficit by
  // the accelerating stagnation region (about +3 % for a rise to U = 1 over 0.2 % of the
  // chord), and Thwaites' l = 0.22 with 0.45 / 2 = 0.225 in the quadrature takes 2 %
  // off: the ratio lies between 0.97 and 1.02.
  const double ratio = r.FX / 50.0 / r.CDSY;
  EXPECT_GT(ratio, 0.97);
  EXPECT_LT(ratio, 1.02);
  EXPECT_NEAR(r.FY, 0.0, 1e-6);
  EXPECT_EQ(r.DCLSEP, 0.0f);
}

TEST_F(LaminarPlate, TranspirationIsPositiveOnEveryPanelAndFollowsTheDisplacementGrowth) {
  for (int i = 1; i <= 80; ++i) EXPECT_GT(rig.VW(i), 0.0f) << i;
  // d(DSTAR)/ds = H 0.671 / 2 sqrt(NU / s) at s = 48.75 (control point of panel 60),
  // H = 2.61 on the plate; steps of a few TETA make the secant close to it.
  const double nu = 100.0 / 5.0e4;
  const double expected = 2.61 * 0.6708 * 0.5 * std::sqrt(nu / 48.75);
  EXPECT_NEAR(rig.VW(60) / expected, 1.0, 0.03);
  EXPECT_NEAR(rig.VW(21) / expected, 1.0, 0.03);  // the same point on the lower side
}

TEST_F(LaminarPlate, GraficBlocksHoldEveryReportedStationSixToALine) {
  const auto& L = rig.surface();  // the upper side, written last
  const auto grafic = lines(rig.graficOut.text());
  const int perArray = (L.stations.NG + 5) / 6;
  const int perBlock = 2 + 1 + 2 * perArray;  // empty line, title, count, two arrays
  ASSERT_EQ(static_cast<int>(grafic.size()), 2 * 6 * perBlock);
  const int upper = 6 * perBlock;
  EXPECT_EQ(grafic[static_cast<std::size_t>(upper + 1)], " EVOLUCAO DE CF AO LONGO DO EXTRADORSO");
  char count[8];
  std::snprintf(count, sizeof count, " %5d", L.stations.NG);
  EXPECT_EQ(grafic[static_cast<std::size_t>(upper + 2)], count);
  EXPECT_EQ(grafic[static_cast<std::size_t>(upper + 5 * perBlock + 1)],
            " EVOLUCAO DE Y+=3 AO LONGO DO EXTRADORSO");
  EXPECT_EQ(grafic[static_cast<std::size_t>(upper + 3)].size(), 1u + 6u * 13u);
}

TEST(BoundaryLayerPass, ImposedTransitionPositionsLieOnThePanelsHoldingTheirAbscissae) {
  Rig rig(3.0e6f, 4);
  rig.run->settings.XTREXT = 50.0f;
  rig.run->settings.XTRINT = 50.0f;
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return std::tanh(x - 100.0); });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  EXPECT_EQ(rig.results().BLSTATUS, airfoil::BoundaryLayerStatus::kCompleted);
  EXPECT_NEAR(rig.results().STREXT, 150.0f, 1e-4);  // x = 50 on the upper side
  EXPECT_NEAR(rig.results().STRINT, 50.0f, 1e-4);   // x = 50 on the lower side
  EXPECT_EQ(bltest::countOf(rig.camlimOut.text(), "ZONA TURBULENTA"), 2);
  EXPECT_EQ(bltest::countOf(rig.camlimOut.text(), "TRANSICAO PREVISTA"), 0);
}

TEST(BoundaryLayerPass, ImposedLowerTransitionAtTheTrailingEdgeLeavesThatSideLaminar) {
  Rig rig(3.0e6f, 4);
  rig.run->settings.XTREXT = 50.0f;
  rig.run->settings.XTRINT = 100.0f;  // node 1 itself: no panel holds it before the edge
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return std::tanh(x - 100.0); });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  EXPECT_EQ(rig.results().BLSTATUS, airfoil::BoundaryLayerStatus::kCompleted);
  EXPECT_EQ(rig.results().STRINT, 0.0f);
  EXPECT_NEAR(rig.results().STREXT, 150.0f, 1e-4);
  EXPECT_EQ(bltest::countOf(rig.camlimOut.text(), "ZONA TURBULENTA"), 1);
}

TEST(BoundaryLayerPass, NonPositiveStagnationGradientEndsThePassWithoutPrintingNumbers) {
  Rig rig;
  // A velocity falling through zero where the march starts: no stagnation-point flow.
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return -0.01 * (x - 100.0); });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  const auto& r = rig.results();
  EXPECT_EQ(r.BLSTATUS, airfoil::BoundaryLayerStatus::kCannotProceed);
  EXPECT_EQ(r.CDSY, 0.0f);
  EXPECT_TRUE(std::isfinite(r.FX));
  EXPECT_FALSE(bltest::printsNonFinite(rig.camlimOut.text()));
  EXPECT_FALSE(bltest::printsNonFinite(rig.graficOut.text()));
  EXPECT_EQ(rig.graficOut.text(), "");  // no station computed, nothing to plot
}

}  // namespace
