#include "coupled/compressibility.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using coupled::KarmanTsien;

// Values from the formulas written out by hand (Karman-Tsien: Cp_inc / (beta + M^2 /
// (1 + beta) Cp_inc / 2); Cp* from the isentropic pressure ratio at local Mach 1).
TEST(Compressibility, KarmanTsienAndCriticalPressureMatchTheirFormulas) {
  const KarmanTsien kt(0.5);
  EXPECT_NEAR(kt.pressure(-1.0), -1.251504769166371, 1e-14);
  EXPECT_NEAR(coupled::criticalPressureCoefficient(0.5), -2.133402668349714, 1e-14);
  // Stagnation Cp grows with Mach number, free-stream points stay at Cp = 0, q = 1.
  EXPECT_GT(kt.pressure(1.0), 1.0);
  EXPECT_EQ(kt.pressure(0.0), 0.0);
  EXPECT_NEAR(kt.speed(1.0), 1.0, 1e-15);
  EXPECT_NEAR(kt.speed(-1.3), -kt.speed(1.3), 1e-15);
  const double h = 1e-6;
  EXPECT_NEAR(kt.speedDerivative(1.3), (kt.speed(1.3 + h) - kt.speed(1.3 - h)) / (2.0 * h), 1e-8);
}

TEST(Compressibility, IncompressibleLimitChangesNothing) {
  const KarmanTsien kt(0.0);
  for (double cp : {-3.0, -0.5, 0.0, 0.7, 1.0}) EXPECT_EQ(kt.pressure(cp), cp);
  EXPECT_EQ(kt.speed(1.7), 1.7);
  const std::vector<double> cp{-20.0, 1.0};
  EXPECT_FALSE(coupled::anySupersonic(cp, 0.0));
}

// At M = 0.5, Cp_inc = -1.6 corrects to -2.108 (subsonic), -1.7 to -2.260,
// beyond Cp* = -2.13.
TEST(Compressibility, SupersonicFlagFollowsCriticalPressure) {
  EXPECT_FALSE(coupled::anySupersonic(std::vector<double>{1.0, 0.0, -1.6}, 0.5));
  EXPECT_TRUE(coupled::anySupersonic(std::vector<double>{1.0, -1.7, 0.0}, 0.5));
}

}  // namespace
