// The Newton system of the coupled boundary layer: its storage and the march with its
// block lower-bidiagonal part (Drela & Giles 1987).

#include "coupled/newton_system.h"

#include <algorithm>

namespace coupled {

NewtonSystem::NewtonSystem(int nodes) {
  const auto nt = static_cast<std::size_t>(nodes);
  R.resize(nt);
  Ainv.resize(nt);
  B.resize(nt);
  a.resize(nt);
  b.resize(nt);
  rs.resize(nt);
  rK.assign(nt, {0.0, 0.0, 0.0});
  pK.resize(3 * nt);
  dKdM.resize(nt);
  ps.resize(3 * nt);
  dsdM.resize(nt);
  transitionS.assign(nt, 0.0);
}

void marchSolve(const Stations& st, const NewtonSystem& sys, std::vector<double>& rhs) {
  const auto node = [&](int jn) {
    const auto j = static_cast<std::size_t>(jn);
    double r[3] = {rhs[3 * j], rhs[3 * j + 1], rhs[3 * j + 2]};
    for (std::size_t u = 0; u < 2; ++u) {
      const int un = st.up[j][u];
      if (un < 0) continue;
      const auto us = static_cast<std::size_t>(un);
      const M3& B = sys.B[j][u];
      for (std::size_t i = 0; i < 3; ++i)
        r[i] -= B[3 * i] * rhs[3 * us] + B[3 * i + 1] * rhs[3 * us + 1] +
                B[3 * i + 2] * rhs[3 * us + 2];
    }
    const M3& A = sys.Ainv[j];
    for (std::size_t i = 0; i < 3; ++i)
      rhs[3 * j + i] = A[3 * i] * r[0] + A[3 * i + 1] * r[1] + A[3 * i + 2] * r[2];
  };
  // The two surfaces are independent chains down to the trailing edge: taken node by node
  // in turns, the processor works on both at once. Then the wake.
  const std::size_t upper = st.upper.nodes.size();
  const std::size_t lower = st.lower.nodes.size();
  for (std::size_t k = 0; k < std::max(upper, lower); ++k) {
    if (k < upper) node(st.upper.nodes[k]);
    if (k < lower) node(st.lower.nodes[k]);
  }
  for (int j : st.wake.nodes) node(j);
}

}  // namespace coupled
