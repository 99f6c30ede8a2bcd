// The Falkner-Skan solver against published solutions of the family: Hartree (1937),
// Stewartson (1954) for the reversed-flow branch, the tables in White, Viscous Fluid Flow
// (3rd ed., table 4-2).

#include "coupled/falkner_skan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using coupled::FalknerSkanProfile;

TEST(FalknerSkan, SolutionsMatchPublishedWallShearAndShape) {
  // beta, a guess, the published f''(0) (Hartree's scaling) and H.
  struct Case {
    double beta, guess, wallShear, H;
  };
  const Case cases[] = {
      {1.0, 1.2, 1.232588, 2.216},   // Hiemenz's stagnation flow
      {0.5, 0.9, 0.927680, 2.297},   // the 90-degree wedge
      {0.0, 0.45, 0.469600, 2.591},  // Blasius (0.332057 in the scaling eta = y sqrt(U/(nu x)))
      {-0.1, 0.3, 0.319270, 2.801},
  };
  for (const Case& c : cases) {
    const auto p = coupled::solveFalknerSkan(c.beta, c.guess);
    ASSERT_TRUE(p) << "beta " << c.beta;
    EXPECT_NEAR(p->wallShear, c.wallShear, 2.0e-6) << "beta " << c.beta;
    EXPECT_NEAR(p->H, c.H, 0.001) << "beta " << c.beta;
  }
  // Blasius's integral quantities: H* 1.5726, Re_theta Cf/2 = 0.2205; on a flat plate the
  // energy and momentum equations give 2 CD = H* Cf/2, so 2 Re_theta CD/H* is the same.
  const auto blasius = coupled::solveFalknerSkan(0.0, 0.45);
  ASSERT_TRUE(blasius);
  EXPECT_NEAR(blasius->Hs, 1.5726, 1.0e-4);
  EXPECT_NEAR(blasius->cfRe, 0.22052, 1.0e-5);
  EXPECT_NEAR(blasius->dissipation(), blasius->cfRe, 1.0e-8);
  // Hartree's separation profile: f''(0) = 0 at beta = -0.19884, H 4.029.
  const auto separation = coupled::solveFalknerSkanAtWallShear(0.0, -0.19);
  ASSERT_TRUE(separation);
  EXPECT_NEAR(separation->beta, -0.19884, 1.0e-5);
  EXPECT_NEAR(separation->H, 4.029, 0.001);
  // Stewartson's second solution at beta = -0.1: f''(0) = -0.1405, reversed flow.
  const auto lower = coupled::solveFalknerSkan(-0.1, -0.14, 20.0);
  ASSERT_TRUE(lower);
  EXPECT_NEAR(lower->wallShear, -0.1405, 5.0e-4);
  EXPECT_LT(lower->minU, -0.05);
}

TEST(FalknerSkan, LowerBranchDoesNotDependOnTheOuterEnd) {
  // A reversed-flow profile with its layer cut short by etaMax would shift with it.
  const auto a = coupled::solveFalknerSkan(-0.06, -0.115, 25.0);
  const auto b = coupled::solveFalknerSkan(-0.06, -0.115, 35.0);
  ASSERT_TRUE(a && b);
  EXPECT_GT(a->H, 20.0);
  EXPECT_NEAR(a->wallShear, b->wallShear, 1.0e-8);
  EXPECT_NEAR(a->H / b->H, 1.0, 1.0e-7);
}

TEST(FalknerSkan, FarGuessGivesNoProfileRatherThanAFalseRoot) {
  // From 20 % low at beta = 1 the shot runs away to roots with f' far outside [0, 1].
  const auto p = coupled::solveFalknerSkan(1.0, 1.0);
  if (p) {
    EXPECT_NEAR(p->wallShear, 1.232588, 1.0e-6);
  }
}

TEST(FalknerSkan, FamilyRunsFromStagnationThroughSeparationOntoTheReversedBranch) {
  const auto family = coupled::falknerSkanFamily(1.0, 20.0, 0.02);
  ASSERT_GT(family.size(), 50u);
  EXPECT_NEAR(family.front().beta, 1.0, 0.02);
  EXPECT_GT(family.back().H, 15.0);
  EXPECT_LE(family.back().H, 20.0);
  for (std::size_t k = 1; k < family.size(); ++k) {
    EXPECT_GT(family[k].H, family[k - 1].H) << "profile " << k;
    // Wall shear and reversed flow go together.
    EXPECT_EQ(family[k].wallShear < 0.0, family[k].minU < 0.0) << "profile " << k;
  }
  // The two branches meet at the separation profile's beta, the family's smallest.
  const auto fold = std::min_element(
      family.begin(), family.end(),
      [](const FalknerSkanProfile& a, const FalknerSkanProfile& b) { return a.beta < b.beta; });
  EXPECT_NEAR(fold->beta, -0.19884, 1.0e-4);
  EXPECT_NEAR(fold->wallShear, 0.0, 0.02);
  EXPECT_LT(family.back().beta, 0.0);
  EXPECT_LT(family.back().wallShear, 0.0);
}

}  // namespace
