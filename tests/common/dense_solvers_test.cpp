#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/gauss_elimination.h"
#include "common/lu_factorization.h"

namespace {

using common::addMultiple;
using common::gaussSolve;
using common::indexOfMaxMagnitude;
using common::luFactor;
using common::luSolve;

TEST(GaussSolve, OneByOneDivides) {
  float a[] = {4.0f};
  float b[] = {2.0f};
  gaussSolve(a, b, 1);
  EXPECT_EQ(b[0], 0.5f);
}

TEST(GaussSolve, DiagonalMatrixIsLeftUnchanged) {
  double a[] = {2, 0, 0, 0, 4, 0, 0, 0, 8};  // column-major
  double b[] = {2, 2, 2};
  const std::vector<double> before(a, a + 9);
  gaussSolve(a, b, 3);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[1], 0.5);
  EXPECT_EQ(b[2], 0.25);
  EXPECT_EQ(std::vector<double>(a, a + 9), before);
}

TEST(GaussSolve, UpperTriangularIsPlainBackSubstitution) {
  // [[1, 2], [0, 4]] x = [5, 8] -> x = [1, 2]
  float a[] = {1, 0, 2, 4};
  float b[] = {5, 8};
  gaussSolve(a, b, 2);
  EXPECT_EQ(b[0], 1.0f);
  EXPECT_EQ(b[1], 2.0f);
}

TEST(GaussSolve, KeepsMultiplierPositionsAndSolvesKnownAnswer) {
  // A = [[4, 1, 2], [2, 5, 1], [1, 1, 6]], x = [1, -2, 3]
  double a[] = {4, 2, 1, 1, 5, 1, 2, 1, 6};
  const double x[] = {1, -2, 3};
  double b[3];
  for (int i = 0; i < 3; ++i) b[i] = a[i] * x[0] + a[3 + i] * x[1] + a[6 + i] * x[2];
  gaussSolve(a, b, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], x[i], 1e-14);
  EXPECT_EQ(a[1], 2.0);  // A(2,1)
  EXPECT_EQ(a[2], 1.0);  // A(3,1)
  // A(3,2) is not a multiplier position of step 1, so step 1 updates it: 1 - (1/4)*1.
  EXPECT_EQ(a[5], 0.75);
}

TEST(VectorKernels, LargestMagnitudeTakesTheFirstOfEqualCandidates) {
  const float x[] = {1.0f, 2.0f, -2.0f, 0.5f};
  EXPECT_EQ(indexOfMaxMagnitude(x, 4), 2);
  EXPECT_EQ(indexOfMaxMagnitude(x, 1), 1);
}

TEST(VectorKernels, AddMultipleDoesNothingForZeroFactorOrEmptyRange) {
  const float x[] = {1.0f, 1.0f};
  float y[] = {3.0f, 4.0f};
  addMultiple(2, 0.0f, x, y);
  addMultiple(0, 2.0f, x, y);
  EXPECT_EQ(y[0], 3.0f);
  EXPECT_EQ(y[1], 4.0f);
  addMultiple(2, 2.0f, x, y);
  EXPECT_EQ(y[0], 5.0f);
  EXPECT_EQ(y[1], 6.0f);
}

TEST(LuFactor, OneByOneReportsAZeroPivot) {
  float a[] = {0.0f};
  int ipvt[1];
  int info = -1;
  luFactor(a, 1, 1, ipvt, info);
  EXPECT_EQ(ipvt[0], 1);
  EXPECT_EQ(info, 1);
  a[0] = 3.0f;
  luFactor(a, 1, 1, ipvt, info);
  EXPECT_EQ(info, 0);
}

TEST(LuFactor, ZeroOnTheDiagonalForcesARowSwap) {
  float a[] = {0, 1, 1, 0};  // [[0, 1], [1, 0]]
  int ipvt[2];
  int info = -1;
  luFactor(a, 2, 2, ipvt, info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(ipvt[0], 2);
  EXPECT_EQ(ipvt[1], 2);
  float b[] = {7.0f, 9.0f};
  luSolve(a, 2, 2, ipvt, b);
  EXPECT_EQ(b[0], 9.0f);
  EXPECT_EQ(b[1], 7.0f);
}

TEST(LuFactor, EqualMagnitudesPickTheUpperRow) {
  float a[] = {1, 2, -2, 0, 1, 0, 0, 0, 1};  // column 1 = (1, 2, -2)
  int ipvt[3];
  int info = -1;
  luFactor(a, 3, 3, ipvt, info);
  EXPECT_EQ(ipvt[0], 2);
}

TEST(LuFactor, ZeroColumnBelowTheDiagonalIsReportedAndEliminationGoesOn) {
  // Column 2 is zero from row 2 down after step 1.
  float a[] = {1, 1, 1, 2, 2, 2, 0, 1, 5};  // columns (1,1,1), (2,2,2), (0,1,5)
  int ipvt[3];
  int info = -1;
  luFactor(a, 3, 3, ipvt, info);
  EXPECT_EQ(info, 2);
  EXPECT_EQ(ipvt[1], 2);
  // The third column was still eliminated: rows 2 and 3 of column 3 are (1, 5) - (0, 0).
  EXPECT_EQ(a[7], 1.0f);
  EXPECT_EQ(a[8], 5.0f);
}

TEST(LuFactor, SingularMatrixIsReportedThroughInfo) {
  // Rows 1 and 3 equal: the last pivot is exactly zero.
  float a[] = {1, 2, 1, 2, 3, 2, 3, 4, 3};
  int ipvt[3];
  int info = 0;
  luFactor(a, 3, 3, ipvt, info);
  EXPECT_EQ(info, 3);
}

// A random diagonally dominant 81 x 81 system in a 200-row storage: the residual of
// the 32-bit solve stays near float precision, and solving twice gives the same bits.
TEST(LuSolve, WellConditioned81x81InLeadingDimension200) {
  constexpr int kLda = 200;
  constexpr int kN = 81;
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> a(static_cast<size_t>(kLda) * kLda, 99.0f);  // padding must not matter
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) a[static_cast<size_t>(j) * kLda + i] = uniform(rng);
  for (int i = 0; i < kN; ++i) a[static_cast<size_t>(i) * kLda + i] += 20.0f;
  const std::vector<float> original = a;
  std::vector<double> x(kN);
  for (auto& v : x) v = uniform(rng);
  std::vector<float> b(kN);
  for (int i = 0; i < kN; ++i) {
    double s = 0.0;
    for (int j = 0; j < kN; ++j) s += original[static_cast<size_t>(j) * kLda + i] * x[j];
    b[i] = static_cast<float>(s);
  }
  std::vector<int> ipvt(kN);
  int info = -1;
  luFactor(a.data(), kLda, kN, ipvt.data(), info);
  ASSERT_EQ(info, 0);
  std::vector<float> solution = b;
  luSolve(a.data(), kLda, kN, ipvt.data(), solution.data());
  std::vector<float> again = b;
  luSolve(a.data(), kLda, kN, ipvt.data(), again.data());
  EXPECT_EQ(solution, again);
  double worst = 0.0;
  for (int i = 0; i < kN; ++i) {
    double r = -b[i];
    for (int j = 0; j < kN; ++j) r += original[static_cast<size_t>(j) * kLda + i] * solution[j];
    worst = std::max(worst, std::fabs(r));
  }
  // Entries of A are O(20), of x O(1): a residual of a few hundred float ulps of 20.
  EXPECT_LT(worst, 2e-4);
  EXPECT_EQ(a[static_cast<size_t>(kN) * kLda + kN], 99.0f);  // storage beyond n untouched
}

}  // namespace
