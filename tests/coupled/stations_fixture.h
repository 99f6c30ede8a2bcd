#pragma once
// Hand-made stations and Newton systems for the tests of the coupled method's parts: a contour of
// `n` nodes with the stagnation point in the panel after node `stagnation`, a wake of `nw` nodes,
// arc lengths one chord a panel, and a layer of uniform shape. What the parts read of
// the topology (surfaces, march order, upstream links, signs) is set up as splitSurfaces
// sets it.

#include <array>
#include <cmath>
#include <cstddef>

#include "coupled/dense_matrix.h"
#include "coupled/newton_system.h"
#include "coupled/reduced_system.h"
#include "coupled/stations.h"

namespace coupled_test {

inline coupled::Stations handMadeStations(int n, int nw, int stagnation) {
  coupled::Stations st(n, nw);
  st.stagnation.node = stagnation;
  st.stagnation.s = stagnation + 0.5;
  st.stagnation.gradient = 2.0;  // [V_inf / chord]
  for (int j = stagnation; j >= 0; --j) {
    st.upper.nodes.push_back(j);
    st.upper.x.push_back(st.stagnation.s - j);
  }
  for (int j = stagnation + 1; j < n; ++j) {
    st.lower.nodes.push_back(j);
    st.lower.x.push_back(j - st.stagnation.s);
  }
  for (int k = 0; k < nw; ++k) {
    st.wake.nodes.push_back(n + k);
    st.wake.x.push_back(st.upper.x.back() + 1.0 + k);
  }
  for (const coupled::Surface* s : {&st.upper, &st.lower, &st.wake})
    for (int j : s->nodes) st.order.push_back(j);
  for (auto& u : st.up) u = {-1, -1};
  for (const coupled::Surface* s : {&st.upper, &st.lower, &st.wake})
    for (std::size_t k = 1; k < s->nodes.size(); ++k)
      st.up[static_cast<std::size_t>(s->nodes[k])] = {s->nodes[k - 1], -1};
  st.up[static_cast<std::size_t>(n)] = {0, n - 1};
  for (int j = 0; j < st.nt; ++j) {
    const auto js = static_cast<std::size_t>(j);
    st.sign[js] = j <= stagnation ? -1.0 : 1.0;
    st.ue[js] = 1.0;
    st.q[js] = st.sign[js];
    st.dUedQ[js] = st.sign[js];
    st.theta[js] = 1.0e-3;
    st.M[js] = 2.5e-3;  // H 2.5
    st.c[js] = j < n ? 1.0 : 0.1;
    st.regime[js] = j < n ? coupled::Regime::kLaminar : coupled::Regime::kWake;
  }
  return st;
}

// Deterministic values in [-1, 1], a different sequence for each seed.
inline double wobble(int k, int seed) {
  return std::sin(1.37 * k + 0.71 * seed + 0.3);
}

// A Newton system of the hand-made stations: own blocks near the identity, upstream and
// coupling entries of a few tenths, so that S = I + ... is well conditioned but far from I.
struct HandMadeSystem {
  HandMadeSystem() : st(coupled_test::handMadeStations(6, 4, 2)), sys(st.nt), D(st.nt, st.nt) {
    const auto nt = static_cast<std::size_t>(st.nt);
    int k = 0;
    for (std::size_t j = 0; j < nt; ++j) {
      for (std::size_t i = 0; i < 9; ++i) {
        sys.Ainv[j][i] = (i % 4 == 0 ? 1.0 : 0.0) + 0.2 * wobble(k++, 1);
        for (auto& B : sys.B[j]) B[i] = 0.3 * wobble(k++, 2);
      }
      for (std::size_t i = 0; i < 3; ++i) {
        sys.a[j][i] = 0.4 * wobble(k++, 3);
        for (auto& b : sys.b[j]) b[i] = 0.3 * wobble(k++, 4);
      }
      for (std::size_t i = 0; i < 3; ++i) {
        sys.ps[3 * j + i] = 0.2 * wobble(k++, 5);
        sys.pK[3 * j + i] = 0.2 * wobble(k++, 6);
      }
      sys.dsdM[j] = 0.3 * wobble(k++, 7);
      sys.dKdM[j] = 0.3 * wobble(k++, 8);
      st.dUedQ[j] = st.sign[j] * (1.0 + 0.1 * wobble(k++, 9));
      for (std::size_t i = 0; i < nt; ++i)
        D.at(static_cast<int>(i), static_cast<int>(j)) = 0.5 * wobble(k++, 10);
    }
  }
  coupled::ReducedOperands operands() const { return {D, st, sys}; }

  coupled::Stations st;
  coupled::NewtonSystem sys;
  coupled::Matrix D;
};

}  // namespace coupled_test
