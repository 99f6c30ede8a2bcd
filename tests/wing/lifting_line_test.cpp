#include "wing/lifting_line.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wing/wing_dialogue.h"

namespace {

using wing::kDegreesPerRadian;
using wing::kPi;

struct Answers {
  double semiSpan, chordTip, twistRootDeg, twistTipDeg, slopePerDeg, zeroLiftDeg, alphaDeg;
};

// The two worked wings.
constexpr Answers kRectangular{3, 1, 0, 0, 0.1, 0, 5};
constexpr Answers kTapered{5, 0.5, 0, -3, 0.1, -2, 4};

// Converts as the dialogue does.
wing::WingGeometry wingOf(const Answers& a) {
  wing::WingInput in;
  in.SEMI_SPAN = a.semiSpan;
  in.CHORD_TIP = a.chordTip;
  in.TWIST_ROOT = a.twistRootDeg * kPi / 180.0;
  in.TWIST_TIP = a.twistTipDeg * kPi / 180.0;
  in.LIFT_SLOPE = a.slopePerDeg * 180.0 / kPi;
  in.ALPHA_ZERO_LIFT = a.zeroLiftDeg * kPi / 180.0;
  in.ALPHA = a.alphaDeg * kPi / 180.0;
  return wing::WingGeometry(in);
}

double deg(double radians) {
  return radians * kDegreesPerRadian;
}

TEST(WingCollocationSystem, RootRowAlternatesInSignAndAddsLiftAndInducedTerms) {
  const wing::WingGeometry g = wingOf(kTapered);
  wing::CollocationSystem system;
  wing::buildCollocationSystem(g, system);
  // sin(n pi/2) = +1, -1, +1, ... for n = 1, 3, 5, ...
  double sign = 1.0;
  for (int j = 1; j <= wing::kTerms; ++j) {
    const double n = 2.0 * j - 1.0;
    const double expected = sign * (2.0 / g.input.LIFT_SLOPE + n / g.FOUR_SEMI_SPAN);
    EXPECT_NEAR(system.M(1, j), expected, 1e-14 * std::abs(expected)) << "harmonic " << j;
    sign = -sign;
  }
  // At the root: alpha + root twist - zero-lift angle = 4 + 0 + 2 degrees.
  EXPECT_NEAR(deg(system.r(1)), 6.0, 1e-13);
}

TEST(WingLiftingLine, WorkedWingsReproduceTheirPublishedFigures) {
  // Figures as printed to six significant digits; the tolerance is half their last unit.
  const struct {
    Answers wing;
    double CL, CDI, E;
    double rootGamma, rootCl, rootAlphaEffDeg, rootAlphaIDeg;
    double tipY;
  } rows[] = {
      {kRectangular, 0.368720, 0.00760158, 0.948832, 0.209833, 0.419665, 4.196651, 0.803349,
       2.999630},
      {kTapered, 0.409571, 0.00425435, 0.941319, 0.238382, 0.476764, 2.767643, 1.232357, 4.999383},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.wing.semiSpan);
    const wing::WingGeometry g = wingOf(row.wing);
    const wing::LiftingLineSolution s = wing::solveLiftingLine(g);
    EXPECT_NEAR(s.CL, row.CL, 5e-7);
    EXPECT_NEAR(s.CDI, row.CDI, 5e-9);
    EXPECT_NEAR(s.E, row.E, 5e-7);

    const wing::SpanTable table = wing::spanTable(s, g);
    const wing::SpanStation& root = table.front();
    EXPECT_EQ(root.Y, row.wing.semiSpan * std::cos(wing::kHalfPi));
    EXPECT_EQ(deg(root.THETA), 90.0);
    EXPECT_NEAR(root.GAMMA, row.rootGamma, 5e-7);
    EXPECT_NEAR(root.C_L, row.rootCl, 5e-7);
    EXPECT_NEAR(deg(root.ALPHA_G), row.wing.alphaDeg, 1e-13);
    EXPECT_NEAR(deg(root.ALPHA_EFF), row.rootAlphaEffDeg, 5e-7);
    EXPECT_NEAR(deg(root.ALPHA_I), row.rootAlphaIDeg, 5e-7);

    const wing::SpanStation& last = table.back();
    EXPECT_NEAR(last.Y, row.tipY, 5e-7);
    EXPECT_NEAR(deg(last.THETA), 0.9, 1e-12);
  }
}

TEST(WingLiftingLine, SectionLiftIsTwiceCirculationOverChordAtEveryCollocationStation) {
  for (const Answers& a : {kRectangular, kTapered}) {
    const wing::WingGeometry g = wingOf(a);
    const wing::LiftingLineSolution s = wing::solveLiftingLine(g);
    for (int i = 0; i < wing::kTerms; ++i) {
      const double theta = (1.0 - i / 10.0) * wing::kHalfPi;
      const double y = a.semiSpan * std::cos(theta);
      const wing::SpanStation st = wing::stationAt(s, g, theta, y);
      // Ten equations solved by elimination: agreement to a few hundred ulps.
      EXPECT_NEAR(st.C_L, 2.0 * st.GAMMA / g.chordAt(y), 1e-12) << "station " << i + 1;
    }
  }
}

TEST(WingStationAt, RootQueryEqualsTheFirstSpanLineAndMirrorQueryKeepsCirculation) {
  const wing::WingGeometry g = wingOf(kTapered);
  const wing::LiftingLineSolution s = wing::solveLiftingLine(g);
  const wing::SpanTable table = wing::spanTable(s, g);

  // A query at y = 0 takes theta = arccos(0), the same pi/2 as the first line.
  const wing::SpanStation atRoot = wing::stationAt(s, g, std::acos(0.0), 0.0);
  EXPECT_EQ(atRoot.GAMMA, table[0].GAMMA);
  EXPECT_EQ(atRoot.C_L, table[0].C_L);
  EXPECT_EQ(atRoot.ALPHA_G, table[0].ALPHA_G);
  EXPECT_EQ(atRoot.ALPHA_EFF, table[0].ALPHA_EFF);
  EXPECT_EQ(atRoot.ALPHA_I, table[0].ALPHA_I);

  // Odd harmonics: the loading is symmetric; the twist law goes on linearly past the root.
  const wing::SpanStation right = wing::stationAt(s, g, std::acos(2.5 / 5.0), 2.5);
  const wing::SpanStation left = wing::stationAt(s, g, std::acos(-2.5 / 5.0), -2.5);
  EXPECT_NEAR(left.GAMMA, right.GAMMA, 1e-15);
  EXPECT_NEAR(left.ALPHA_I, right.ALPHA_I, 1e-15);
  EXPECT_NEAR(deg(right.ALPHA_G), 2.5, 1e-13);
  EXPECT_NEAR(deg(left.ALPHA_G), 5.5, 1e-13);
}

TEST(WingLiftingLine, UntwistedWingAtItsZeroLiftAngleCarriesNothingAndKeepsItsEfficiency) {
  const wing::LiftingLineSolution loaded = wing::solveLiftingLine(wingOf(kRectangular));
  // alpha = zero-lift angle; and equal twists cancelling the angle of attack.
  for (const Answers& a : {Answers{3, 1, 0, 0, 0.1, 0, 0}, Answers{3, 1, 2, 2, 0.1, 1, -1}}) {
    const wing::WingGeometry g = wingOf(a);
    const wing::LiftingLineSolution s = wing::solveLiftingLine(g);
    EXPECT_EQ(s.CL, 0.0);
    EXPECT_EQ(s.CDI, 0.0);
    // The loading shape of an untwisted wing does not depend on the angle of attack.
    EXPECT_NEAR(s.E, loaded.E, 1e-13);
    for (const wing::SpanStation& st : wing::spanTable(s, g)) {
      EXPECT_EQ(st.GAMMA, 0.0);
      EXPECT_EQ(st.ALPHA_I, 0.0);
      EXPECT_EQ(st.C_L, 0.0);
    }
  }
}

TEST(WingCoefficientsFromSeries, FirstHarmonicZeroOrTinyGivesFiniteDragAndZeroEfficiency) {
  const double AR = 6.0;
  const double fourB = 12.0;
  // pi AR n (G / 4b/2)^2 for a lone third harmonic of 1.
  const double thirdHarmonicDrag = kPi * AR * 3.0 * (1.0 / 144.0);
  const struct {
    double G1, G2;
    double CL, CDI, E;
  } rows[] = {
      // delta = 3 (0.1)^2: the ordinary form.
      {1.0, 0.1, kPi * AR / fourB, 1.03 * (kPi * AR / 144.0), 1.0 / 1.03},
      // No lift, but the third harmonic still drags.
      {0.0, 1.0, 0.0, thirdHarmonicDrag, 0.0},
      // (G2/G1)^2 overflows: the direct form of the drag takes over.
      {1e-200, 1.0, kPi * AR * 1e-200 / fourB, thirdHarmonicDrag, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.G1);
    common::Table1<double, wing::kTerms> G;
    G(1) = row.G1;
    G(2) = row.G2;
    const wing::WingCoefficients k = wing::coefficientsFromSeries(G, AR, fourB);
    EXPECT_NEAR(k.CL, row.CL, 1e-15);
    EXPECT_NEAR(k.CDI, row.CDI, 1e-15);
    EXPECT_NEAR(k.E, row.E, 1e-15);
  }
}

}  // namespace
