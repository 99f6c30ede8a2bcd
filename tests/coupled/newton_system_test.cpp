// The Newton system of the coupled method: the march with its block lower-bidiagonal part.

#include "coupled/newton_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/coupled/stations_fixture.h"

namespace {

using coupled_test::HandMadeSystem;
using coupled_test::wobble;

// rhs = L x for a chosen x (own blocks A = Ainv^-1 known in closed form: diagonal), then
// the march must return x.
TEST(NewtonSystem, MarchSolvesTheBlockBidiagonalSystem) {
  HandMadeSystem f;
  const auto nt = static_cast<std::size_t>(f.st.nt);
  std::vector<double> x(3 * nt), rhs(3 * nt);
  for (std::size_t j = 0; j < nt; ++j) {
    const double w = static_cast<double>(j);
    f.sys.Ainv[j] = {0.5 + 0.1 * w, 0, 0, 0, 2.0, 0, 0, 0, 1.0 / (1.0 + 0.2 * w)};
    for (std::size_t i = 0; i < 3; ++i) x[3 * j + i] = wobble(static_cast<int>(3 * j + i), 12);
  }
  for (std::size_t j = 0; j < nt; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      double r = x[3 * j + i] / f.sys.Ainv[j][4 * i];
      for (std::size_t u = 0; u < 2; ++u) {
        const int un = f.st.up[j][u];
        if (un < 0) continue;
        const auto us = static_cast<std::size_t>(un);
        for (std::size_t k = 0; k < 3; ++k) r += f.sys.B[j][u][3 * i + k] * x[3 * us + k];
      }
      rhs[3 * j + i] = r;
    }
  }
  coupled::marchSolve(f.st, f.sys, rhs);
  for (std::size_t k = 0; k < 3 * nt; ++k) EXPECT_NEAR(rhs[k], x[k], 1e-13) << k;
}

}  // namespace
