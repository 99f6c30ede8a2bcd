// The laminar closures against the family they were fitted to: Falkner-Skan similarity
// profiles solved from their equation (coupled/falkner_skan.h), from the stagnation point
// through separation into the reversed-flow (lower) branch.

#include "coupled/closures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "coupled/dual.h"
#include "coupled/falkner_skan.h"

namespace {

using coupled::LaminarFits;

constexpr double kRe = 1000.0;  // the fits scale with 1 / Re_theta: any value

double cfRe(double hk, LaminarFits fits) {
  return 0.5 * kRe * coupled::laminarCf(hk, kRe, fits);
}
double dissipation(double hk, LaminarFits fits) {
  const double hs = coupled::laminarHs(hk, fits);
  return 2.0 * kRe * coupled::laminarCD(hk, hs, kRe, fits) / hs;
}

TEST(LaminarClosures, PublishedFitsFollowTheFalknerSkanFamilyUpToHk7) {
  // From the stagnation point (beta = 1) and Blasius (beta = 0) through separation
  // (Hk 4.03) to reversed flow at Hk 7.1; beyond Hk 7 the published fits leave the family
  // (at H 19 H* lies 0.15 below it, Re_theta Cf/2 0.011; at H 29 the dissipation 39 %
  // above it). Their departures: H* 0.002 up to Hk 4.6, then 0.013 (Hk 5.9) and 0.028
  // (Hk 7.1); Re_theta Cf/2 0.0095 at the stagnation point (0.014 at beta 2; separation
  // comes at Hk 4.2 instead of 4.03); CD 1 %.
  const auto family = coupled::falknerSkanFamily(1.0, 7.2, 0.01);
  ASSERT_GT(family.back().H, 7.0);
  for (const auto& p : family) {
    const double hsTolerance = p.H < 4.6 ? 0.002 : p.H < 6.0 ? 0.013 : 0.03;
    EXPECT_NEAR(coupled::laminarHs(p.H, LaminarFits::kDrelaGiles1987), p.Hs, hsTolerance)
        << "H " << p.H;
    EXPECT_NEAR(cfRe(p.H, LaminarFits::kDrelaGiles1987), p.cfRe, 0.01) << "H " << p.H;
    EXPECT_NEAR(dissipation(p.H, LaminarFits::kDrelaGiles1987) / p.dissipation(), 1.0, 0.015)
        << "H " << p.H;
  }
}

TEST(LaminarClosures, RefitFollowsBothBranchesOfTheFamilyToH30) {
  // The refit's stated departures from the family it was fitted to, beta 2 to H 30.
  const auto family = coupled::falknerSkanFamily(2.0, 30.0, 0.01);
  ASSERT_GT(family.back().H, 28.0);
  for (const auto& p : family) {
    EXPECT_NEAR(coupled::laminarHs(p.H, LaminarFits::kFalknerSkanRefit), p.Hs, 0.002)
        << "H " << p.H;
    EXPECT_NEAR(cfRe(p.H, LaminarFits::kFalknerSkanRefit), p.cfRe, 0.004) << "H " << p.H;
    EXPECT_NEAR(dissipation(p.H, LaminarFits::kFalknerSkanRefit) / p.dissipation(), 1.0, 0.01)
        << "H " << p.H;
  }
}

TEST(LaminarClosures, RefitHoldsBlasiusAndSeparationExactly) {
  const auto blasius = coupled::solveFalknerSkan(0.0, 0.4696);
  const auto separation = coupled::solveFalknerSkanAtWallShear(0.0, -0.19);
  ASSERT_TRUE(blasius && separation);
  // The pins carry the solver's values to their six printed digits.
  const double h = blasius->H;
  EXPECT_NEAR(coupled::laminarHs(h, LaminarFits::kFalknerSkanRefit), blasius->Hs, 1.0e-5);
  EXPECT_NEAR(cfRe(h, LaminarFits::kFalknerSkanRefit), blasius->cfRe, 1.0e-5);
  EXPECT_NEAR(dissipation(h, LaminarFits::kFalknerSkanRefit), blasius->dissipation(), 1.0e-5);
  EXPECT_NEAR(cfRe(separation->H, LaminarFits::kFalknerSkanRefit), 0.0, 1.0e-6);
}

TEST(LaminarClosures, RefitIsSmoothAcrossItsBreaks) {
  // The Newton solver takes the closures' derivatives from dual numbers: each piece must
  // meet the next with the same value and slope, and the dual slope must be the true one.
  using D = coupled::Dual<1>;
  constexpr double kDelta = 1.0e-6;
  for (double hk : {coupled::kRefitHsBreak, coupled::kRefitCfBreak, coupled::kRefitCdBreak, 2.2,
                    3.0, 5.0, 12.0, 40.0}) {
    const auto slope = [&](auto f) { return f(D::variable(hk, 0)).d[0]; };
    const auto difference = [&](auto f) {
      return (f(D(hk + kDelta)).v - f(D(hk - kDelta)).v) / (2.0 * kDelta);
    };
    const auto hs = [](const D& x) {
      return coupled::laminarHs(x, LaminarFits::kFalknerSkanRefit);
    };
    const auto cf = [](const D& x) {
      return coupled::laminarCf(x, D(kRe), LaminarFits::kFalknerSkanRefit) * kRe;
    };
    const auto cd = [](const D& x) {
      return coupled::laminarCD(x, D(1.0), D(kRe), LaminarFits::kFalknerSkanRefit) * kRe;
    };
    EXPECT_NEAR(slope(hs), difference(hs), 1.0e-6) << "H* at Hk " << hk;
    EXPECT_NEAR(slope(cf), difference(cf), 1.0e-6) << "Cf at Hk " << hk;
    EXPECT_NEAR(slope(cd), difference(cd), 1.0e-6) << "CD at Hk " << hk;
  }
}

TEST(LaminarClosures, RefitReversedFrictionAndDissipationVanishFarOut) {
  // Far along the reversed-flow branch the family's wall shear and dissipation tend to 0
  // (-0.021 and 0.040 at H 34); a fit that crossed 0 would give a separated layer forward
  // friction or negative dissipation.
  for (double hk : {30.0, 60.0, 200.0, 1000.0}) {
    EXPECT_LT(cfRe(hk, LaminarFits::kFalknerSkanRefit), 0.0) << "Hk " << hk;
    EXPECT_GT(dissipation(hk, LaminarFits::kFalknerSkanRefit), 0.0) << "Hk " << hk;
  }
}

}  // namespace
