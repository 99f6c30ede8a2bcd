// The Newton step of the coupled system by elimination: a march with the block
// lower-bidiagonal part, the reduced system for the mass defects and the back-substitution
// (Drela & Giles 1987).

#include "coupled/newton_step.h"

#include "coupled/stagnation_point.h"

namespace coupled {

NewtonStep::NewtonStep(int nodes) {
  const auto nt = static_cast<std::size_t>(nodes);
  dx.resize(3 * nt);
  dUe.resize(nt);
  g.resize(nt);
  dM.resize(nt);
  rhs.resize(3 * nt);
  signedMass.resize(nt);
}

namespace {

// p = L^-1 r of the columns r (3 per node).
void marchColumns(const Stations& st, const NewtonSystem& sys,
                  const std::vector<std::array<double, 3>>& r, std::vector<double>& p) {
  const auto nt = static_cast<std::size_t>(st.nt);
  for (std::size_t j = 0; j < nt; ++j)
    for (std::size_t i = 0; i < 3; ++i) p[3 * j + i] = r[j][i];
  marchSolve(st, sys, p);
}

}  // namespace

bool solveNewtonStep(const AirfoilGeometry& g, const Matrix& D, const Stations& st,
                     NewtonSystem& sys, ReducedSystem& reduced, NewtonStep& step) {
  const auto nt = static_cast<std::size_t>(st.nt);
  // g = E L^-1 (-R).
  for (std::size_t j = 0; j < nt; ++j)
    for (std::size_t i = 0; i < 3; ++i) step.rhs[3 * j + i] = -sys.R[j][i];
  marchSolve(st, sys, step.rhs);
  for (std::size_t j = 0; j < nt; ++j) step.g[j] = step.rhs[3 * j + 2];
  // The stagnation point's arc length and speed gradient K (which sets the first stations'
  // speeds) follow the mass defects; their columns through L^-1.
  stagnationSensitivity(g, D, st.q, st.sign, st.stagnation, sys.dsdM, sys.dKdM);
  marchColumns(st, sys, sys.rs, sys.ps);
  marchColumns(st, sys, sys.rK, sys.pK);
  // The reduced system S dM = g.
  if (!reduced.solve({D, st, sys}, step.g, step.dM)) return false;
  // dUe = F dM, then the full update by one more march.
  speedChange(D, st, step.dM, step.dUe, step.signedMass);
  double dsst = 0.0;
  double dK = 0.0;
  for (std::size_t j = 0; j < nt; ++j) {
    dsst += sys.dsdM[j] * step.dM[j];
    dK += sys.dKdM[j] * step.dM[j];
  }
  step.stagnationChange = dsst;
  for (std::size_t j = 0; j < nt; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      double r = -sys.R[j][i] - sys.a[j][i] * step.dUe[j] - sys.rs[j][i] * dsst - sys.rK[j][i] * dK;
      for (std::size_t u = 0; u < 2; ++u) {
        const int un = st.up[j][u];
        if (un >= 0) r -= sys.b[j][u][i] * step.dUe[static_cast<std::size_t>(un)];
      }
      step.dx[3 * j + i] = r;
    }
  }
  marchSolve(st, sys, step.dx);
  return true;
}

}  // namespace coupled
