#include "airfoil/turbulent_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "boundary_layer_rig.h"

namespace {

using airfoil::LayerState;
using bltest::countOf;
using bltest::Rig;

TEST(HeadCorrelations, StartingShapeAtRetetaThousand) {
  // 1.4754 / log10(1000) + 0.9698.
  EXPECT_NEAR(airfoil::turbulentStartShape(1000.0f), 1.4616f, 1e-6);
}

TEST(HeadCorrelations, NewtonInvertsTheShapeCorrelation) {
  // Starting shape factors of transition points from RETETA = 30 to 1e5, and the
  // equilibrium plate values. Newton stops once a correction is at most 0.001 in H1;
  // with dH/dH1 about -0.1 there, H comes back within 1e-4.
  const float cases[][2] = {
      {1000.0f, 1.4616f},
      {30.0f, airfoil::turbulentStartShape(30.0f)},
      {100.0f, airfoil::turbulentStartShape(100.0f)},
      {1.0e5f, airfoil::turbulentStartShape(1.0e5f)},
      {5000.0f, 1.34f},
      {2000.0f, 1.8f},
  };
  for (const auto& k : cases) {
    const auto solution = airfoil::h1FromShape(k[1], k[0]);
    ASSERT_TRUE(solution.converged) << k[0];
    EXPECT_GT(solution.H1, 3.3f);
    EXPECT_NEAR(airfoil::shapeFromH1(solution.H1, k[0]), k[1], 1e-4) << k[0];
  }
}

TEST(HeadCorrelations, NewtonThatCannotConvergeStopsAndSaysSo) {
  // At RETETA = 3 the correlation needs log10 RETETA well above 0.5; the iteration
  // diverges (the derivative lacks the cubic term of B below H1 = 4).
  const auto solution = airfoil::h1FromShape(3.6f, 3.0f);
  EXPECT_FALSE(solution.converged);
}

TEST(HeadCorrelations, ShapeFactorFallsAsHeadsShapeFactorGrows) {
  float previous = airfoil::shapeFromH1(4.5f, 1000.0f);
  for (float h1 = 5.0f; h1 <= 12.0f; h1 += 0.5f) {
    const float H = airfoil::shapeFromH1(h1, 1000.0f);
    EXPECT_LT(H, previous) << h1;
    previous = H;
  }
}

TEST(RungeKutta, FourStagesIntegrateAnExponentialToFourthOrder) {
  // dY/ds = Y (and -2 Y) over one step of 0.1 from 1: the classical scheme gives the
  // Taylor series to the s^4 term; float storage keeps it to a few 1e-7.
  float Y[2] = {1.0f, 1.0f};
  airfoil::RungeKuttaMemory rk;
  const float DS = 0.1f;
  for (int stage = 1; stage <= 4; ++stage) {
    const float F[2] = {Y[0], -2.0f * Y[1]};
    airfoil::rk4Stage(Y, F, rk, DS);
  }
  EXPECT_NEAR(Y[0], 1.0 + 0.1 + 0.005 + 0.1 * 0.1 * 0.1 / 6 + 1e-4 / 24, 3e-7);
  const double h = -0.2;
  EXPECT_NEAR(Y[1], 1.0 + h + h * h / 2 + h * h * h / 6 + h * h * h * h / 24, 3e-7);
  EXPECT_EQ(rk.m, 0);
}

// Plate at RE = 3e6 with transition imposed at x/c = 5 on both sides: Head's method
// from there to the trailing edge.
struct TurbulentPlate : ::testing::Test {
  Rig rig{3.0e6f, 4};
  void SetUp() override {
    rig.run->settings.XTREXT = 5.0f;
    rig.run->settings.XTRINT = 5.0f;
    rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return std::tanh((x - 100.0) / 0.2); });
    auto c = rig.context();
    airfoil::computeBoundaryLayer(c);
  }
};

TEST_F(TurbulentPlate, TrailingEdgeAgreesWithTheOneFifthPowerLawPlate) {
  const auto& L = rig.surface();
  ASSERT_EQ(rig.results().BLSTATUS, airfoil::BoundaryLayerStatus::kCompleted);
  EXPECT_EQ(L.XSEP, 0.0f);
  EXPECT_EQ(L.S, L.SEND);
  const int te = L.stations.NG;
  ASSERT_FLOAT_EQ(L.stations.GXC(te), 100.0f);
  const double nu = rig.run->settings.NU;
  // The laminar TETA at x/c = 5 is that of a turbulent plate about 2.2 % chord long, so
  // the turbulent layer has grown over an equivalent 97.2 % chord.
  const double x = 97.2;
  const double rex = x / nu;
  // TETA / x = 0.036 Rex^-0.2: Head's method with the Ludwieg-Tillmann friction lands
  // within 5 % of it.
  EXPECT_NEAR(L.stations.GTETA(te) / (0.036 * x * std::pow(rex, -0.2)), 1.0, 0.05);
  // H of an equilibrium plate layer at RETETA ~ 5000.
  EXPECT_GT(L.stations.GH(te), 1.3f);
  EXPECT_LT(L.stations.GH(te), 1.4f);
  // CF = 0.0576 Rex^-0.2 is fitted to lower Reynolds numbers than Ludwieg-Tillmann's,
  // which gives 5 to 10 % more here; 15 % bounds the two.
  EXPECT_NEAR(L.stations.GCF(te) / (0.0576 * std::pow(rex, -0.2)), 1.0, 0.15);
}

TEST_F(TurbulentPlate, TransitionPointIsReportedTwiceThenOneRowPerPanelEnd) {
  EXPECT_EQ(countOf(rig.camlimOut.text(), "ZONA TURBULENTA - METODO INTEGRAL"), 2);
  const auto& L = rig.surface();
  int transition = 1;
  while (L.stations.GH(transition + 1) > 2.0f) ++transition;
  // Laminar and turbulent entries of the transition point share x/c and TETA.
  EXPECT_EQ(L.stations.GXC(transition), L.stations.GXC(transition + 1));
  EXPECT_EQ(L.stations.GTETA(transition), L.stations.GTETA(transition + 1));
  EXPECT_NEAR(L.stations.GH(transition + 1),
              airfoil::turbulentStartShape(L.stations.GTETA(transition) / rig.run->settings.NU),
              1e-4);
  // After the laminar entry: the turbulent start, the end of the first step (which
  // passed the node at x/c = 5 it started on), one station per node passed from 7.5 to
  // 97.5 (37), and the trailing edge.
  EXPECT_EQ(L.stations.NG - transition, 1 + 1 + 37 + 1);
  EXPECT_FALSE(bltest::printsNonFinite(rig.camlimOut.text()));
}

// Upper side decelerating from x/c = 10: turbulent separation before 95 %.
TEST(TurbulentSeparation, BeforeNinetyFivePerCentStopsTheSurfaceAndCorrectsTheLift) {
  Rig rig(3.0e6f, 1);
  rig.run->settings.ALFA = 0.1f;
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) {
    const double s = x - 100.0;
    const double u = std::tanh(s / 0.2);
    return s > 10.0 ? u * (1.0 - 0.006 * (s - 10.0)) : u;
  });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  const auto& r = rig.results();
  const auto& L = rig.surface();
  EXPECT_EQ(r.BLSTATUS, airfoil::BoundaryLayerStatus::kSeparated);
  EXPECT_EQ(L.LAYERSTATE, LayerState::kTurbulentSeparation);
  EXPECT_EQ(r.XSEPINT, 0.0f);
  EXPECT_GT(r.XSEPEXT, 80.0f);
  EXPECT_LT(r.XSEPEXT, 90.0f);
  EXPECT_LT(L.S, L.SEND);
  // The flat plate's trailing-edge panel has no slope: DCLSEP = pi ALFA (SEND - S) / 100.
  EXPECT_NEAR(r.DCLSEP, 3.14159274 * 0.1 * (L.SEND - L.S) / 100.0, 1e-6);
  EXPECT_TRUE(std::isfinite(r.CDSY));
  EXPECT_GT(r.CDSY, 0.0f);
  // Panels beyond the stop keep no transpiration for this pass.
  const int stopPanel = 40 + static_cast<int>(L.S / 2.5f) + 1;
  for (int i = stopPanel + 1; i <= 80; ++i) EXPECT_EQ(rig.VW(i), 0.0f) << i;
  const std::string geral = rig.geralOut.text();
  const auto sep =
      geral.find("\r\n" + std::string(22, ' ') + "SEPARACAO DE CAMADA LIMITE TURBULENTA\r\n" +
                 std::string(15, ' ') + "LOCALIZACAO APROXIMADA : X/C(%) = ");
  ASSERT_NE(sep, std::string::npos);
  EXPECT_EQ(countOf(geral, "O CALCULO VAI PROSSEGUIR"), 0);
  const auto camlim = bltest::lines(rig.camlimOut.text());
  EXPECT_NE(camlim[camlim.size() - 3].find("| SEPARACAO DE CAMADA LIMITE TURBULENTA"),
            std::string::npos);
  EXPECT_EQ(camlim.back().substr(12, 7), "|-----|");
}

TEST(TurbulentSeparation, AftOfNinetyFivePerCentIsReportedAndTheMarchGoesOn) {
  Rig rig(3.0e6f, 1);
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) {
    const double s = x - 100.0;
    const double u = std::tanh(s / 0.2);
    return s > 93.0 ? u * (1.0 - 0.06 * (s - 93.0)) : u;
  });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  const auto& r = rig.results();
  const auto& L = rig.surface();
  EXPECT_EQ(r.BLSTATUS, airfoil::BoundaryLayerStatus::kCompleted);
  EXPECT_EQ(L.LAYERSTATE, LayerState::kTransition);
  EXPECT_GT(r.XSEPEXT, 95.0f);
  EXPECT_EQ(L.XSEP, r.XSEPEXT);
  EXPECT_EQ(L.S, L.SEND);
  EXPECT_LE(L.H, 3.0f);  // H grows linearly past the separation, capped at 3
  EXPECT_GE(L.H, 2.4f);
  EXPECT_NE(
      rig.geralOut.text().find(std::string(10, ' ') +
                               "APESAR DE TER OCORRIDO SEPARACAO DE CAMADA LIMITE TURBULENTA\r\n" +
                               std::string(33, ' ') + "O CALCULO VAI PROSSEGUIR\r\n"),
      std::string::npos);
  EXPECT_EQ(countOf(rig.camlimOut.text(), "VAI-SE PROSSEGUIR O CALCULO"), 1);
  EXPECT_FALSE(bltest::printsNonFinite(rig.camlimOut.text()));
}

TEST(TurbulentStart, TransitionAtAVeryLowRetetaEndsTheCaseWithoutPrintingGarbage) {
  // Transition imposed a hundredth of a per cent behind a slow stagnation point at
  // RE = 1e5: RETETA of a few units, outside the starting-shape correlation.
  Rig rig(1.0e5f, 4);
  rig.run->settings.XTREXT = 0.01f;
  rig.run->settings.XTRINT = 0.01f;
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return std::tanh((x - 100.0) / 5.0); });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  const auto& r = rig.results();
  EXPECT_NE(r.BLSTATUS, airfoil::BoundaryLayerStatus::kCompleted);
  EXPECT_TRUE(std::isfinite(r.CDSY) && std::isfinite(r.FX) && std::isfinite(r.DCLSEP));
  EXPECT_FALSE(bltest::printsNonFinite(rig.camlimOut.text()));
  EXPECT_FALSE(bltest::printsNonFinite(rig.geralOut.text()));
  EXPECT_FALSE(bltest::printsNonFinite(rig.graficOut.text()));
}

}  // namespace
