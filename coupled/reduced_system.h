#pragma once
// The coupled (reduced) linear system of a Newton step (Drela & Giles, AIAA J. 25(10), 1987,
// eliminated as in viscous_solver.cpp): with L the block lower-bidiagonal part of the
// boundary-layer Jacobian, C its coupling to the edge speeds and F = dUe/dM, the mass
// defects' changes solve
//   S dM = (I + E L^-1 C F + p_s (dsst/dM)^T + p_K (dK/dM)^T) dM = g,
// p_s = E L^-1 rs and p_K = E L^-1 rK the stagnation point's columns (E picks M out of x).
// Solved by GMRES on products with S, preconditioned with the LU factors of an earlier S,
// or by building and factoring S anew.

#include <span>
#include <vector>

#include "coupled/dense_matrix.h"
#include "coupled/krylov.h"
#include "coupled/newton_system.h"
#include "coupled/stations.h"

namespace coupled {

// The reduced system is solved by GMRES preconditioned with the factors of an earlier S to
// this relative residual, in at most kKrylovIterations products; otherwise S is factored
// anew. 1e-12: the Newton iterations of the validation polars stay those of the direct
// solution (1e-10 already changed a point that converged in its 50th iteration); 20
// products: about the cost of a new factorisation.
constexpr double kKrylovTolerance = 1.0e-12;
constexpr int kKrylovIterations = 20;
// A solve that needed more products than this has a preconditioner too far behind the
// iteration: the next step factors S anew instead of trying GMRES first.
constexpr int kKrylovRefresh = 16;

// The operands of S: the mass-influence matrix, the stations (signs, dUe/dq, march order,
// upstream links) and the assembled Newton system with its stagnation columns.
struct ReducedOperands {
  const Matrix& D;
  const Stations& st;
  const NewtonSystem& sys;
};

class ReducedSystem {
 public:
  explicit ReducedSystem(int nodes);

  // out = S dM (nt values each), without forming S. O(nt^2).
  void apply(const ReducedOperands& op, std::span<const double> dM, std::span<double> out);
  // Forms S (one march of L^-1 over all columns of C F). O(nt^2) memory, 24 nt^2 work.
  void build(const ReducedOperands& op);
  // dM = S^-1 g; false when S is singular or the solution not finite.
  bool solve(const ReducedOperands& op, std::span<const double> g, std::span<double> dM);

  // The preconditioner is part of the warm state: a converged point keeps its factors, a
  // warm start begins with the kept ones (so its steps, to GMRES's last bits, do not
  // depend on the calls in between), a cold start with none.
  void keepFactors();
  void startFactors(bool warm);

  const Matrix& matrix() const { return S_; }  // S as last built

 private:
  int nt_ = 0;
  std::vector<double> F_;    // dUe_i/dM_j, row-major nt x nt
  Matrix S_;                 // reduced matrix, nt x nt
  LuFactorization factors_;  // of S_ as last built
  bool haveFactors_ = false;
  bool refreshFactors_ = false;  // the next step factors S anew (see kKrylovRefresh)
  long factorGeneration_ = 0;    // factorisations done (or the kept one's, restored)
  struct KeptFactors {
    LuFactorization factors;
    bool have = false;
    bool refresh = false;
    long generation = -1;  // factorGeneration_ when `factors` was copied
  };
  KeptFactors kept_;  // of the last converged point
  Gmres krylov_;
  std::vector<double> slabs_;          // 3 x (3 x nt): rows of L^-1 C F while building S_
  std::vector<double> productSpeeds_;  // F dM inside a product with S
  std::vector<double> productMarch_;   // L^-1 C F dM inside a product with S
  std::vector<double> signedMass_;     // sign_j dM_j inside a product with S
};

}  // namespace coupled
