// The wall-and-wake profile family against its known limits: Musker's inner law at the wall
// and in the log layer, Coles's outer-layer integrals at large delta+, the inversion from
// (H, Re_theta), the flat plate against measured zero-pressure-gradient layers, and the
// refitted turbulent H* against the family.

#include "coupled/wall_wake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "coupled/closures.h"

namespace {

TEST(WallWake, InnerLawHasWallSlopeOneAndTheLogLaw) {
  EXPECT_NEAR(coupled::muskerVelocity(0.0), 0.0, 1.0e-12);
  EXPECT_NEAR(coupled::muskerVelocity(0.01) / 0.01, 1.0, 0.002);
  for (double y : {300.0, 1000.0, 1.0e4}) {
    EXPECT_NEAR(coupled::muskerVelocity(y), std::log(y) / coupled::kWallWakeKappa + 5.01, 0.015)
        << "y+ " << y;
  }
}

TEST(WallWake, OuterIntegralsMatchColesAtLargeDeltaPlus) {
  // Far from the wall the profile is Coles's defect law, Ue+ - u+ = -ln(eta)/kappa +
  // (2 Pi/kappa) cos^2(pi eta/2): Clauser's G = Ue+ (H - 1)/H is the ratio of the defect's
  // square integral to its integral, (2 + 3.179 Pi + 1.5 Pi^2)/(kappa (1 + Pi)). The inner
  // layer adds O(y+ of the buffer layer / delta+): 0.5 % at delta+ 1e6.
  for (double pi : {0.0, 0.55, 2.0, 6.0}) {
    const auto p = coupled::wallWakeProfile(1.0e6, pi);
    const double g = p.uePlus * (p.H - 1.0) / p.H;
    const double coles =
        (2.0 + 3.179 * pi + 1.5 * pi * pi) / (coupled::kWallWakeKappa * (1.0 + pi));
    EXPECT_NEAR(g / coles, 1.0, 0.005) << "Pi " << pi;
    EXPECT_NEAR(p.Cf, 2.0 / (p.uePlus * p.uePlus), 1.0e-15);
  }
}

TEST(WallWake, ProfileFoundFromShapeAndReynoldsNumberHasThem) {
  for (double ret : {500.0, 3000.0, 20000.0}) {
    for (double h : {1.4, 2.0, 2.8}) {
      const auto p = coupled::wallWakeAt(h, ret);
      ASSERT_TRUE(p) << "Re_theta " << ret << " H " << h;
      EXPECT_NEAR(p->H, h, 1.0e-6);
      EXPECT_NEAR(p->Ret / ret, 1.0, 1.0e-6);
    }
  }
  // Fuller than the family's fullest profile (Pi = -0.5): none.
  EXPECT_FALSE(coupled::wallWakeAt(1.05, 1000.0));
}

TEST(WallWake, FlatPlateIsNearMeasuredZeroPressureGradientLayers) {
  // With Coles's wake parameter of zero-pressure-gradient layers, against the composite
  // relations of Nagib, Chauhan & Monkewitz (2007), U+ = ln(Re_theta)/0.384 + 4.127 and
  // H = U+/(U+ - 7.11): the family (kappa 0.41, B 5.0) gives an H 0.016-0.034 lower and a Cf
  // 3-9 % higher between Re_theta 1000 and 20000; held to 0.04 and 10 %. H falls with
  // Re_theta, as measured.
  double previous = 10.0;
  for (double ret : {1000.0, 2000.0, 5000.0, 20000.0}) {
    const auto p = coupled::flatPlateProfile(ret);
    ASSERT_TRUE(p) << "Re_theta " << ret;
    const double uPlus = std::log(ret) / 0.384 + 4.127;
    EXPECT_NEAR(p->H, uPlus / (uPlus - 7.11), 0.04) << "Re_theta " << ret;
    EXPECT_NEAR(p->Cf * uPlus * uPlus / 2.0, 1.0, 0.10) << "Re_theta " << ret;
    EXPECT_LT(p->H, previous);
    previous = p->H;
  }
  EXPECT_DOUBLE_EQ(coupled::flatPlateWake(400.0), 0.0);
  EXPECT_NEAR(coupled::flatPlateWake(1.0e5), 0.55, 1.0e-6);
}

TEST(WallWake, RefittedTurbulentHsFollowsTheFamilyWhereThe1989FitDeparts) {
  // Members where the 1989 fit is 0.014-0.026 off the family; the refit within 0.012.
  struct Case {
    double ret, h;
  };
  const Case cases[] = {
      {500.0, 2.25}, {1000.0, 1.5}, {1000.0, 2.5}, {3000.0, 2.25}, {20000.0, 2.0}};
  for (const Case& c : cases) {
    const auto p = coupled::wallWakeAt(c.h, c.ret);
    ASSERT_TRUE(p);
    const double refit = coupled::turbulentHsWallWake(c.h, c.ret, 0.0);
    const double published = coupled::turbulentHs(c.h, c.ret, 0.0);
    EXPECT_NEAR(refit, p->Hs, 0.012) << "Re_theta " << c.ret << " H " << c.h;
    EXPECT_GT(std::abs(published - p->Hs), 0.012) << "Re_theta " << c.ret << " H " << c.h;
  }
}

}  // namespace
