// The coupled (reduced) linear system: the matrix built by one march agrees with the
// products, and both solution paths (LU of S, GMRES preconditioned with older factors)
// return a known answer.

#include "coupled/reduced_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/coupled/stations_fixture.h"

namespace {

using coupled::ReducedSystem;

using coupled_test::HandMadeSystem;
using coupled_test::wobble;

TEST(ReducedSystem, BuiltMatrixEqualsTheProductsColumnByColumn) {
  HandMadeSystem f;
  const auto nt = static_cast<std::size_t>(f.st.nt);
  ReducedSystem reduced(f.st.nt);
  reduced.build(f.operands());
  std::vector<double> e(nt), column(nt);
  for (std::size_t l = 0; l < nt; ++l) {
    std::fill(e.begin(), e.end(), 0.0);
    e[l] = 1.0;
    reduced.apply(f.operands(), e, column);
    for (std::size_t i = 0; i < nt; ++i)
      EXPECT_NEAR(reduced.matrix().at(static_cast<int>(i), static_cast<int>(l)), column[i], 1e-14)
          << "row " << i << ", column " << l;
  }
  // Far from I: the coupling is really in it.
  EXPECT_GT(std::abs(reduced.matrix().at(0, 5)), 1e-2);
}

TEST(ReducedSystem, BothSolutionPathsReturnAKnownAnswer) {
  HandMadeSystem f;
  const auto nt = static_cast<std::size_t>(f.st.nt);
  ReducedSystem reduced(f.st.nt);
  std::vector<double> x(nt), g(nt), dM(nt);
  for (std::size_t j = 0; j < nt; ++j) x[j] = wobble(static_cast<int>(j), 11);
  reduced.apply(f.operands(), x, g);
  // First solve: no factors yet, S is built and factored.
  ASSERT_TRUE(reduced.solve(f.operands(), g, dM));
  // 1e-12: S has entries of order 1 and a condition number of order 10.
  for (std::size_t j = 0; j < nt; ++j) EXPECT_NEAR(dM[j], x[j], 1e-12) << j;
  // The system changes (the next Newton step): GMRES on the new S, preconditioned with
  // the factors of the old one, reaches the new answer to kKrylovTolerance.
  for (auto& a : f.sys.a) a[1] *= 1.05;
  f.sys.dsdM[3] += 0.02;
  reduced.apply(f.operands(), x, g);
  std::fill(dM.begin(), dM.end(), 0.0);
  ASSERT_TRUE(reduced.solve(f.operands(), g, dM));
  for (std::size_t j = 0; j < nt; ++j) EXPECT_NEAR(dM[j], x[j], 1e-10) << j;
}

}  // namespace
