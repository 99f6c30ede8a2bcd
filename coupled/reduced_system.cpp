// The coupled (reduced) linear system of a Newton step: products with S, its formation by
// one march over all columns, and its solution by preconditioned GMRES or LU
// (Drela & Giles 1987 for the system; Saad & Schultz 1986 for GMRES).

#include "coupled/reduced_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace coupled {

ReducedSystem::ReducedSystem(int nodes)
    : nt_(nodes), S_(nodes, nodes), factors_(nodes), krylov_(nodes, kKrylovIterations) {
  const auto nt = static_cast<std::size_t>(nodes);
  F_.resize(nt * nt);
  slabs_.resize(9 * nt);
  productSpeeds_.resize(nt);
  productMarch_.resize(3 * nt);
  signedMass_.resize(nt);
}

void ReducedSystem::apply(const ReducedOperands& op, std::span<const double> dM,
                          std::span<double> out) {
  // S dM = dM + E L^-1 C (F dM) + p_s (dsst/dM . dM) + p_K (dK/dM . dM).
  const auto nt = static_cast<std::size_t>(nt_);
  const NewtonSystem& sys = op.sys;
  std::vector<double>& dUe = productSpeeds_;
  speedChange(op.D, op.st, dM, dUe, signedMass_);
  std::vector<double>& r = productMarch_;
  for (std::size_t j = 0; j < nt; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      double v = sys.a[j][i] * dUe[j];
      for (std::size_t u = 0; u < 2; ++u) {
        const int un = op.st.up[j][u];
        if (un >= 0) v += sys.b[j][u][i] * dUe[static_cast<std::size_t>(un)];
      }
      r[3 * j + i] = v;
    }
  }
  marchSolve(op.st, sys, r);
  double dsst = 0.0;
  double dK = 0.0;
  for (std::size_t j = 0; j < nt; ++j) {
    dsst += sys.dsdM[j] * dM[j];
    dK += sys.dKdM[j] * dM[j];
  }
  for (std::size_t j = 0; j < nt; ++j)
    out[j] = dM[j] + r[3 * j + 2] + sys.ps[3 * j + 2] * dsst + sys.pK[3 * j + 2] * dK;
}

namespace {

// F row by row: F_ij = (dUe_i/dq_i) D_ij sign_j.
void formSpeedMatrix(const Matrix& D, const Stations& st, std::vector<double>& F) {
  const auto nt = static_cast<std::size_t>(st.nt);
  for (std::size_t j = 0; j < nt; ++j) {
    const double* col = D.column(static_cast<int>(j));
    const double sj = st.sign[j];
    for (std::size_t i = 0; i < nt; ++i) F[i * nt + j] = st.dUedQ[i] * col[i] * sj;
  }
}

// Y (3 rows of nt) -= B Yu, += b Fu for one upstream node u of node j.
void subtractUpstream(const M3& B, const std::array<double, 3>& bu, const double* Fu,
                      const double* Yu, std::size_t nt, double* Y) {
  for (std::size_t i = 0; i < 3; ++i) {
    double* row = Y + i * nt;
    const double b = bu[i];
    const double b0 = B[3 * i];
    const double b1 = B[3 * i + 1];
    const double b2 = B[3 * i + 2];
    for (std::size_t l = 0; l < nt; ++l)
      row[l] += b * Fu[l] - (b0 * Yu[l] + b1 * Yu[nt + l] + b2 * Yu[2 * nt + l]);
  }
}

// Y (3 rows of nt) = A Y.
void multiplyRows(const M3& A, std::size_t nt, double* Y) {
  double* y0 = Y;
  double* y1 = Y + nt;
  double* y2 = Y + 2 * nt;
  for (std::size_t l = 0; l < nt; ++l) {
    const double r0 = y0[l];
    const double r1 = y1[l];
    const double r2 = y2[l];
    y0[l] = A[0] * r0 + A[1] * r1 + A[2] * r2;
    y1[l] = A[3] * r0 + A[4] * r1 + A[5] * r2;
    y2[l] = A[6] * r0 + A[7] * r1 + A[8] * r2;
  }
}

}  // namespace

void ReducedSystem::build(const ReducedOperands& op) {
  // S = I + E L^-1 C F + p_s (dsst/dM)^T + p_K (dK/dM)^T. Y = L^-1 (C F), 3 rows of nt
  // values per node, by one march over all columns at once: node j in march order takes
  //   Y_j = A_j^-1 (a_j F_j + sum_u b_ju F_u - sum_u B_ju Y_u)   (u its upstream nodes),
  // F_j the row of F. Only the preceding node's rows are live, and the upper trailing-edge
  // node's (node 0) for the wake's first node: three slabs of 3 nt values.
  const auto nt = static_cast<std::size_t>(nt_);
  const Stations& st = op.st;
  const NewtonSystem& sys = op.sys;
  formSpeedMatrix(op.D, st, F_);
  const auto slab = [&](std::size_t k) { return &slabs_[k * 3 * nt]; };
  // The node before the present one in march order (nt: none), for the check that every
  // upstream node is it or node 0.
  [[maybe_unused]] std::size_t previous = nt;
  std::size_t previousSlab = 0;
  for (std::size_t p = 0; p < nt; ++p) {
    const auto j = static_cast<std::size_t>(st.order[p]);
    const std::size_t own = j == 0 ? 2 : p % 2;
    double* Y = slab(own);
    const double* Fj = &F_[j * nt];
    for (std::size_t i = 0; i < 3; ++i) {
      double* row = Y + i * nt;
      const double aj = sys.a[j][i];
      for (std::size_t l = 0; l < nt; ++l) row[l] = aj * Fj[l];
    }
    for (std::size_t u = 0; u < 2; ++u) {
      const int un = st.up[j][u];
      if (un < 0) continue;
      const auto us = static_cast<std::size_t>(un);
      assert(us == 0 || us == previous);
      subtractUpstream(sys.B[j][u], sys.b[j][u], &F_[us * nt], slab(us == 0 ? 2 : previousSlab), nt,
                       Y);
    }
    multiplyRows(sys.Ainv[j], nt, Y);
    const double* y2 = Y + 2 * nt;
    const double ps = sys.ps[3 * j + 2];
    const double pk = sys.pK[3 * j + 2];
    const int row = static_cast<int>(j);
    for (std::size_t l = 0; l < nt; ++l)
      S_.at(row, static_cast<int>(l)) = y2[l] + ps * sys.dsdM[l] + pk * sys.dKdM[l];
    S_.at(row, row) += 1.0;
    previous = j;
    previousSlab = own;
  }
}

void ReducedSystem::keepFactors() {
  if (kept_.generation != factorGeneration_) {
    kept_.factors = factors_;
    kept_.generation = factorGeneration_;
  }
  kept_.have = haveFactors_;
  kept_.refresh = refreshFactors_;
}

void ReducedSystem::startFactors(bool warm) {
  if (!warm) {
    haveFactors_ = false;
    refreshFactors_ = false;
    return;
  }
  if (kept_.generation != factorGeneration_) {
    factors_ = kept_.factors;
    factorGeneration_ = kept_.generation;
  }
  haveFactors_ = kept_.have;
  refreshFactors_ = kept_.refresh;
}

bool ReducedSystem::solve(const ReducedOperands& op, std::span<const double> g,
                          std::span<double> dM) {
  // The factors of an earlier S (an earlier iteration's or point's) precondition GMRES on
  // the present S: an iteration costs one product and one substitution, O(N^2), instead of
  // the O(N^3) build and factorisation. Solved to kKrylovTolerance the step is Newton's own
  // (the iterations and the converged states are those of the direct solution); when GMRES
  // does not get there in kKrylovIterations products, S is built and factored anew, and
  // so it is at the next step after a solve that needed more than kKrylovRefresh.
  if (haveFactors_ && !refreshFactors_) {
    const KrylovResult k = krylov_.solve(
        [&](std::span<const double> in, std::span<double> out) { apply(op, in, out); },
        [&](std::span<const double> in, std::span<double> out) {
          std::copy(in.begin(), in.end(), out.begin());
          factors_.solve(out);
        },
        g, dM, kKrylovTolerance);
    refreshFactors_ = k.iterations > kKrylovRefresh;
    if (k.status == KrylovStatus::kConverged) return true;
  }
  refreshFactors_ = false;
  build(op);
  ++factorGeneration_;
  haveFactors_ = factors_.factor(S_) == LuStatus::kOk;
  if (!haveFactors_) return false;
  std::copy(g.begin(), g.end(), dM.begin());
  factors_.solve(dM);
  return std::all_of(dM.begin(), dM.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace coupled
