#pragma once
// The Newton system of the coupled boundary layer (Drela & Giles, AIAA J. 25(10), 1987):
// per node the residual R of its three equations, the block of its own variables and the
// blocks of its upstream nodes, and the coupling to the edge speeds and to the stagnation
// point. See viscous_solver.cpp for the elimination.
//
// Written J dx = -R with the block lower-bidiagonal part L (own blocks A, upstream blocks
// B, in march order) and the coupling columns C (dR/dUe: a of the own node, b of the
// upstream nodes). dx per node: (c, theta, M), 3 values a node, 3 nt in all.

#include <array>
#include <vector>

#include "coupled/stations.h"

namespace coupled {

using M3 = std::array<double, 9>;  // 3x3 row-major

struct NewtonSystem {
  explicit NewtonSystem(int nodes);

  std::vector<std::array<double, 3>> R;                 // residuals
  std::vector<M3> Ainv;                                 // own block, inverted
  std::vector<std::array<M3, 2>> B;                     // blocks of the upstream nodes
  std::vector<std::array<double, 3>> a;                 // dR/dUe of the own node
  std::vector<std::array<std::array<double, 3>, 2>> b;  // dR/dUe of the upstream nodes
  std::vector<std::array<double, 3>> rs;                // dR/d(stagnation arc length)
  std::vector<double> ps;                               // L^-1 rs (3 nt)
  std::vector<double> dsdM;                             // d(stagnation arc length)/dM
  std::vector<std::array<double, 3>> rK;                // dR/d(stagnation speed gradient K)
  std::vector<double> pK;                               // L^-1 rK (3 nt)
  std::vector<double> dKdM;                             // dK/dM
  // Transition arc length of each surface node's interval [chord], < 0 where none.
  std::vector<double> transitionS;
  bool ok = true;  // every own block was invertible at the last assembly
};

// rhs = L^-1 rhs (3 nt values): the march down both surfaces, then the wake.
void marchSolve(const Stations& st, const NewtonSystem& sys, std::vector<double>& rhs);

}  // namespace coupled
