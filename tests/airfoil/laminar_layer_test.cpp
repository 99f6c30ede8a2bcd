#include "airfoil/laminar_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "boundary_layer_rig.h"

namespace {

using airfoil::LayerState;
using airfoil::TransitionKind;
using airfoil::TransitionMemory;
using bltest::countOf;
using bltest::lines;
using bltest::Rig;

// ---------------------------------------------------------------- correlations

TEST(ThwaitesCorrelation, SeparationConstantsAreTheCorrelationAtItsZeroShear) {
  // -0.0898047 is the zero of l to four digits (l = 9e-5 there; the exact zero is
  // -0.08982), and H = 3.544312 is the correlation there.
  const auto atZero = airfoil::thwaitesCorrelation(-0.0898047f);
  EXPECT_NEAR(atZero.LSHEAR, 0.0f, 1e-4);
  EXPECT_NEAR(atZero.H, 3.544312f, 2e-5);
  // Flat plate: H = 2.61, l = 0.22 from both sides of LAMBDA = 0.
  const auto plate = airfoil::thwaitesCorrelation(0.0f);
  EXPECT_NEAR(plate.H, 2.61f, 1e-3);
  EXPECT_FLOAT_EQ(plate.LSHEAR, 0.22f);
  EXPECT_NEAR(airfoil::thwaitesCorrelation(1e-7f).H, plate.H, 1e-3);
}

struct SeparationCase {
  float LSHEARprev, LSHEAR, LAMBDAprev, LAMBDA;
  float expectedFraction;  // of the step, from the previous station
  const char* what;
};

TEST(LaminarSeparation, PlacedWhereShearOrLambdaPassesItsLimitInsideTheStep) {
  const SeparationCase cases[] = {
      // Past the pole of l at -0.107, l is positive again at -0.12: placed by LAMBDA.
      {0.0511f, 0.2179f, -0.08f, -0.12f, (-0.0898047f + 0.08f) / -0.04f, "lambda jump"},
      {0.04f, -0.02f, -0.07f, -0.085f, 2.0f / 3.0f, "shear turns negative"},
      {0.05f, 0.0f, -0.07f, -0.0898047f, 1.0f, "shear exactly zero"},
  };
  for (const auto& k : cases) {
    const float SSEP = airfoil::laminarSeparationDistance(10.0f, 2.0f, k.LSHEARprev, k.LSHEAR,
                                                          k.LAMBDAprev, k.LAMBDA);
    EXPECT_NEAR(SSEP, 10.0f + 2.0f * k.expectedFraction, 1e-5) << k.what;
  }
  EXPECT_NEAR((-0.0898047f + 0.08f) / -0.04f, 0.245f, 1e-3);  // "about a quarter"
}

TEST(LaminarSeparation, NearerEventWinsAndATieGoesToTheSeparation) {
  EXPECT_TRUE(airfoil::laminarSeparationWins(false, 0.0f, 12.0f));
  EXPECT_TRUE(airfoil::laminarSeparationWins(true, 12.5f, 12.0f));
  EXPECT_TRUE(airfoil::laminarSeparationWins(true, 12.0f, 12.0f));
  EXPECT_FALSE(airfoil::laminarSeparationWins(true, 11.5f, 12.0f));
}

// ---------------------------------------------------------------- transition criteria

double cebeciSmithLimit(double res) {
  return 1.174 * (1.0 + 22400.0 / res) * std::pow(res, 0.46);
}
double hrexLimit(double h) {
  return ((3.3819 * h - 26.7538) * h + 64.8066) * h - 40.4557;
}

TEST(TransitionCriterion, CebeciSmithCrossingIsInterpolatedLinearlyInRes) {
  TransitionMemory memory;
  // Previous station 20 below the limit, this one 20 above: they meet half-way.
  float H = 2.4f;
  auto verdict = airfoil::transitionCriterion(
      H, 4.0e5f, static_cast<float>(cebeciSmithLimit(4.0e5) - 20.0), 1, memory);
  EXPECT_FALSE(verdict.found);
  EXPECT_EQ(memory.RESPREV, 4.0e5f);
  EXPECT_EQ(memory.HPREV, 2.4f);
  H = 2.6f;
  verdict = airfoil::transitionCriterion(
      H, 5.0e5f, static_cast<float>(cebeciSmithLimit(5.0e5) + 20.0), 1, memory);
  ASSERT_TRUE(verdict.found);
  EXPECT_EQ(verdict.kind, TransitionKind::kCebeciSmith);
  EXPECT_NEAR(verdict.RX, 4.5e5f, 0.5f);
  EXPECT_NEAR(H, 2.5f, 1e-6);         // H interpolated at RX
  EXPECT_EQ(memory.RESPREV, 4.0e5f);  // memory kept from the last station without transition
}

TEST(TransitionCriterion, CebeciSmithNeedsResOfAtLeast1e5) {
  TransitionMemory memory;
  float H = 2.6f;
  EXPECT_FALSE(airfoil::transitionCriterion(H, 9.9e4f, 1.0e4f, 5, memory).found);
  EXPECT_FLOAT_EQ(memory.CRITPREV, static_cast<float>(cebeciSmithLimit(9.9e4)));
}

TEST(TransitionCriterion, HRexCrossingIsInterpolatedLinearlyInLog10Res) {
  TransitionMemory memory;
  float H = 2.5f;
  const double lr1 = hrexLimit(2.5) - 0.2;
  EXPECT_FALSE(
      airfoil::transitionCriterion(H, static_cast<float>(std::pow(10.0, lr1)), 300.0f, 0, memory)
          .found);
  H = 2.6f;
  const double lr2 = hrexLimit(2.6) + 0.2;
  const auto verdict =
      airfoil::transitionCriterion(H, static_cast<float>(std::pow(10.0, lr2)), 400.0f, 0, memory);
  ASSERT_TRUE(verdict.found);
  EXPECT_EQ(verdict.kind, TransitionKind::kHRex);
  EXPECT_NEAR(std::log10(verdict.RX), 0.5 * (lr1 + lr2), 1e-5);
}

TEST(TransitionCriterion, EachOptionUsesOnlyItsOwnTest) {
  // H-Rex would fire (H >= 2.1, RES far above the limit); Cebeci & Smith would not.
  TransitionMemory memory;
  float H = 2.6f;
  EXPECT_FALSE(airfoil::transitionCriterion(H, 1.0e9f, 10.0f, 1, memory).found);
  // Cebeci & Smith would fire; H-Rex not (H < 2.1).
  H = 2.0f;
  EXPECT_FALSE(airfoil::transitionCriterion(H, 1.0e6f, 1.0e5f, 0, memory).found);
}

TEST(TransitionCriterion, FiringAgainstAZeroMemoryGivesFiniteValues) {
  TransitionMemory memory;  // the first call of a run
  float H = 2.6f;
  const auto verdict = airfoil::transitionCriterion(H, 2.0e5f, 1.0e4f, 1, memory);
  EXPECT_TRUE(verdict.found);
  EXPECT_TRUE(std::isfinite(verdict.RX));
  EXPECT_TRUE(std::isfinite(H));
  // Parallel lines (no crossing): the station itself.
  memory = TransitionMemory{};
  memory.CRITPREV = 100.0f;
  memory.RETPREV = 100.0f - static_cast<float>(cebeciSmithLimit(2.0e5)) + 1.0e4f;
  H = 2.6f;
  const auto parallel = airfoil::transitionCriterion(H, 2.0e5f, 1.0e4f, 1, memory);
  EXPECT_TRUE(parallel.found);
  EXPECT_TRUE(std::isfinite(parallel.RX));
}

// ---------------------------------------------------------------- the march

// Hiemenz flow U = a s all along: the stagnation-point solution never gives way.
struct HiemenzSurface : ::testing::Test {
  static constexpr double kA = 0.0125;  // dU/ds [1 / % chord]
  Rig rig{1.0e5f, 1};
  void SetUp() override {
    rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return kA * (x - 100.0); });
    auto c = rig.context();
    airfoil::computeBoundaryLayer(c);
  }
};

TEST_F(HiemenzSurface, MomentumThicknessStaysAtTheHiemenzValueToTheTrailingEdge) {
  const auto& L = rig.surface();
  const double hiemenz = 0.292 * std::sqrt(rig.run->settings.NU / kA);
  ASSERT_GT(L.stations.NG, 30);
  // The fitted spline (normal equations in 32-bit reals) gives dU/ds within 0.2 %.
  EXPECT_NEAR(L.stations.GTETA(1) / hiemenz, 1.0, 1e-3);
  for (int i = 1; i <= L.stations.NG; ++i) {
    EXPECT_EQ(L.stations.GTETA(i), L.stations.GTETA(1))
        << i;  // the stagnation gradient is kept throughout
    EXPECT_EQ(L.stations.GH(i), 2.21f);
  }
  EXPECT_EQ(L.LAYERSTATE, LayerState::kLaminar);
  EXPECT_TRUE(L.ENDREACHED);
  EXPECT_EQ(L.S, L.SEND);
  EXPECT_FLOAT_EQ(L.stations.GXC(L.stations.NG), 100.0f);
}

TEST_F(HiemenzSurface, LaminarToTheTrailingEdgeGivesNoTurbulentRowsAndNoTransition) {
  EXPECT_EQ(rig.results().STRINT, 0.0f);
  EXPECT_EQ(rig.results().STREXT, 0.0f);
  EXPECT_EQ(countOf(rig.camlimOut.text(), "ZONA TURBULENTA"), 0);
  EXPECT_EQ(countOf(rig.geralOut.text(), "LOCALIZACAO"), 0);
  EXPECT_EQ(rig.results().BLSTATUS, airfoil::BoundaryLayerStatus::kCompleted);
}

TEST_F(HiemenzSurface, FirstRowIsTheStagnationPoint) {
  // TETA = 0.292 sqrt(1e-3 / 0.0125) = 8.26E-02, DSTAR = 2.21 TETA = 1.83E-01.
  const auto camlim = lines(rig.camlimOut.text());
  ASSERT_GT(camlim.size(), 8u);
  EXPECT_EQ(camlim[3], std::string(12, ' ') +
                           "|-----|--------|----------|----------|----------|----------|"
                           "----------|-------|-------|----------|----------|");
  EXPECT_EQ(camlim[4], std::string(12, ' ') +
                           "|  I  |   X/C  |    S/C   |    CF    | DELTA*/C |  TETA/C  |"
                           "  DELTA/C |   H   |   G   |    RES   |  RETETA  |");
  EXPECT_EQ(camlim[5], std::string(12, ' ') +
                           "|     |   (%)  |    (%)   |          |    (%)   |    (%)   |"
                           "    (%)   |       |       |          |          |");
  EXPECT_EQ(camlim[7], std::string(12, ' ') +
                           "|  40 |   0.00 | 0.00E+00 | 1.00E+30 | 1.83E-01 | 8.26E-02 |"
                           "          | 2.210 |       | 0.00E+00 | 0.00E+00 |");
}

TEST(ThwaitesMarch, FlatPlateMomentumThicknessIsThwaitesIntegralAndNearBlasius) {
  Rig rig(5.0e4f, 1);
  const auto U = [](double x) { return std::tanh((x - 100.0) / 0.2); };
  rig.setEdgeVelocity(bltest::plateArcs(), U);
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  const auto& L = rig.surface();  // upper side: x/c = distance from the stagnation point
  const double nu = rig.run->settings.NU;
  int checked = 0;
  for (int i = 2; i <= L.stations.NG; ++i) {
    const double s = L.stations.GXC(i);
    if (s < 10.0) continue;
    // TETA^2 U^6 = 0.45 NU integral of U^5 ds, the integral by a fine midpoint rule: the
    // march's trapezoidal steps of a few TETA agree to well within 1e-4.
    double integral = 0.0;
    const int n = 20000;
    for (int k = 0; k < n; ++k) integral += std::pow(U(100.0 + (k + 0.5) * s / n), 5) * s / n;
    const double thwaites = std::sqrt(0.45 * nu * integral / std::pow(U(100.0 + s), 6));
    EXPECT_NEAR(L.stations.GTETA(i) / thwaites, 1.0, 1e-4) << s;
    EXPECT_NEAR(L.stations.GH(i), 2.61f, 0.005f);
    ++checked;
  }
  EXPECT_GT(checked, 20);
  // At the trailing edge: Blasius' 0.664 against sqrt(0.45) = 0.6708 puts the method 1 %
  // above it, less the 0.3 % chord by which the acceleration from the stagnation point
  // shifts the origin.
  const double blasius = 0.664 * std::sqrt(nu * 100.0);
  EXPECT_GT(L.stations.GTETA(L.stations.NG) / blasius, 1.005);
  EXPECT_LT(L.stations.GTETA(L.stations.NG) / blasius, 1.0102);
}

TEST(ThwaitesMarch, CebeciSmithTransitionOnAFlatPlateAndItsRows) {
  Rig rig(3.0e6f, 1);
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return std::tanh((x - 100.0) / 0.2); });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  // The transition station is the last laminar entry of the upper side's store (x/c =
  // S there, U = 1): its RETETA meets the criterion at its RES, the crossing being
  // interpolated between two stations of a slowly converging pair of curves.
  const auto& L = rig.surface();
  const double nu = rig.run->settings.NU;
  int last = 1;
  while (last < L.stations.NG && L.stations.GH(last + 1) > 2.0f) ++last;
  ASSERT_LT(last, L.stations.NG);
  const double S = L.stations.GXC(last);
  EXPECT_NEAR(rig.results().STREXT, 100.0 + S, 1e-4);
  EXPECT_NEAR(L.stations.GTETA(last) / nu / cebeciSmithLimit(S / nu), 1.0, 1e-3);
  EXPECT_GT(S, 50.0);  // a plate at RE = 3e6 turns turbulent past mid-chord
  EXPECT_LT(S, 65.0);
  EXPECT_EQ(countOf(rig.camlimOut.text(), "TRANSICAO PREVISTA PELO CRITERIO DE CEBECCI & SMITH"),
            2);
  // The transition point closes the laminar rows and opens the turbulent ones.
  const auto camlim = lines(rig.camlimOut.text());
  for (std::size_t i = 0; i + 2 < camlim.size(); ++i) {
    if (camlim[i].find("ZONA TURBULENTA") == std::string::npos) continue;
    EXPECT_EQ(camlim[i - 1].substr(0, 39), camlim[i + 1].substr(0, 39));  // I, X/C, S/C
  }
  EXPECT_EQ(countOf(rig.geralOut.text(), "LOCALIZACAO APROXIMADA DO PONTO"), 2);
}

TEST(ThwaitesMarch, LaminarSeparationIsTakenAsTransitionAndReportedTwiceInGeral) {
  Rig rig(3.0e6f, 1);
  // Plate, then a steep deceleration from x/c = 20 on the upper side.
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) {
    const double s = x - 100.0;
    const double u = std::tanh(s / 0.2);
    return s > 20.0 ? u * (1.0 - 0.015 * (s - 20.0)) : u;
  });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  const auto geral = lines(rig.geralOut.text());
  std::size_t at = 0;
  while (at < geral.size() &&
         geral[at].find("SEPARACAO DE CAMADA LIMITE LAMINAR") == std::string::npos) {
    ++at;
  }
  ASSERT_LT(at + 2, geral.size());
  EXPECT_EQ(geral[at], std::string(23, ' ') + "SEPARACAO DE CAMADA LIMITE LAMINAR");
  EXPECT_EQ(geral[at - 1], "");
  EXPECT_NE(geral[at + 1].find("LOCALIZACAO APROXIMADA DO PONTO"), std::string::npos);
  EXPECT_EQ(geral[at + 1], geral[at + 2]);
  const std::string camlim = rig.camlimOut.text();
  const auto sep = camlim.find("| SEPARACAO DE CAMADA LIMITE LAMINAR");
  const auto assumed = camlim.find("| TRANSICAO FOI ASSUMIDA NO PONTO DE SEPARACAO");
  ASSERT_NE(sep, std::string::npos);
  ASSERT_NE(assumed, std::string::npos);
  EXPECT_LT(sep, assumed);
  // The separation point as the last laminar row: no wall shear, H of zero shear.
  const auto rows = lines(camlim.substr(assumed));
  EXPECT_NE(rows[1].find("| 0.00E+00 |"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("| 3.544 |"), std::string::npos) << rows[1];
  EXPECT_GT(rig.results().STREXT, 120.0f);
  EXPECT_LT(rig.results().STREXT, 121.0f);
}

TEST(ThwaitesMarch, StrongAccelerationStopsAtTheRangeLimitOfTheMethod) {
  Rig rig(3.0e6f, 1);
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) {
    const double s = x - 100.0;
    const double u = 0.5 * std::tanh(s / 0.2);
    return s > 0.0 ? u * (2.0 + std::tanh(s - 10.0)) : u;
  });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  EXPECT_EQ(rig.results().BLSTATUS, airfoil::BoundaryLayerStatus::kCannotProceed);
  EXPECT_EQ(rig.surface().LAYERSTATE, LayerState::kThwaitesLimit);
  EXPECT_NE(rig.geralOut.text().find(
                "\r\n      ATINGIU-SE O LIMITE DE VALIDADE DO METODO DE THWAITES LAMBDA > 0.25\r\n"
                "\r\n"),
            std::string::npos);
  const auto camlim = lines(rig.camlimOut.text());
  ASSERT_GE(camlim.size(), 3u);
  EXPECT_NE(camlim[camlim.size() - 3].find("LAMBDA > 0.25 "), std::string::npos);
  EXPECT_NE(camlim[camlim.size() - 2].find("LOCALIZACAO APROXIMADA DO PONTO"), std::string::npos);
  EXPECT_EQ(camlim.back().substr(12, 7), "|-----|");
  // The lower side (a plate at U = 0.5) had already added its drag; the upper adds none.
  EXPECT_GT(rig.results().CDSY, 0.0f);
  EXPECT_LT(rig.results().CDSY, 1.0e-4f);
}

TEST(ThwaitesMarch, CriterionFiringAtTheFirstTestedStationPlacesTheTransitionThere) {
  // RE = 1e12 and a gentle stagnation flow: H-Rex (H >= 2.1, log10 RES above its limit)
  // fires at the first station of Thwaites' quadrature, where the criterion's memory
  // holds the other surface's values (or zeros): the transition is that station, with
  // its own H, not one interpolated against the memory (which would give H = 0 here).
  Rig rig(1.0e12f, 0);
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return std::tanh((x - 100.0) / 20.0); });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  EXPECT_EQ(countOf(rig.camlimOut.text(), "TRANSICAO PREVISTA PELO METODO H-REX"), 2);
  const auto& L = rig.surface();
  int transition = 1;
  while (transition < L.stations.NG && L.stations.GH(transition) == 2.21f)
    ++transition;  // stagnation phase
  ASSERT_LT(transition, L.stations.NG);
  EXPECT_GT(L.stations.GH(transition), 2.1f);
  EXPECT_LT(L.stations.GH(transition), 2.61f);
  EXPECT_NEAR(rig.results().STREXT, 100.0f + L.stations.GXC(transition), 1e-4);
  EXPECT_FALSE(bltest::printsNonFinite(rig.camlimOut.text()));
}

TEST(ThwaitesMarch, ImposedTransitionBehindTheFirstQuadratureStationIsTakenThere) {
  // ITRANS = 2: imposed on the upper side at x = 0.01, where the stagnation-point solution
  // still holds; the transition is found at the first Thwaites station with S = STRF.
  Rig rig(3.0e6f, 2);
  rig.run->settings.XTREXT = 0.01f;
  rig.setEdgeVelocity(bltest::plateArcs(), [](double x) { return std::tanh((x - 100.0) / 0.2); });
  auto c = rig.context();
  airfoil::computeBoundaryLayer(c);
  EXPECT_NEAR(rig.results().STREXT, 100.01f, 1e-4);
  EXPECT_FALSE(bltest::printsNonFinite(rig.camlimOut.text()));
  EXPECT_FALSE(bltest::printsNonFinite(rig.geralOut.text()));
}

}  // namespace
