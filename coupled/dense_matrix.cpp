#include "coupled/dense_matrix.h"

#include <cmath>
#include <utility>

namespace coupled {

LuStatus LuFactorization::factor(const Matrix& a) {
  assert(a.rows() == lu_.rows() && a.cols() == lu_.cols());
  lu_ = a;
  const int n = lu_.rows();
  for (int k = 0; k < n; ++k) {
    int p = k;
    double big = std::abs(lu_.at(k, k));
    for (int i = k + 1; i < n; ++i) {
      if (std::abs(lu_.at(i, k)) > big) {
        big = std::abs(lu_.at(i, k));
        p = i;
      }
    }
    pivot_[static_cast<std::size_t>(k)] = p;
    if (big == 0.0) return LuStatus::kSingular;
    if (p != k) {
      for (int j = 0; j < n; ++j) std::swap(lu_.at(k, j), lu_.at(p, j));
    }
    double* ck = lu_.column(k);
    const double inv = 1.0 / ck[k];
    for (int i = k + 1; i < n; ++i) ck[i] *= inv;
    for (int j = k + 1; j < n; ++j) {
      double* cj = lu_.column(j);
      const double f = cj[k];
      if (f == 0.0) continue;
      for (int i = k + 1; i < n; ++i) cj[i] -= f * ck[i];
    }
  }
  return LuStatus::kOk;
}

void LuFactorization::solve(std::span<double> b) const {
  const int n = lu_.rows();
  assert(static_cast<int>(b.size()) >= n);
  for (int k = 0; k < n; ++k) {
    const int p = pivot_[static_cast<std::size_t>(k)];
    if (p != k) std::swap(b[static_cast<std::size_t>(k)], b[static_cast<std::size_t>(p)]);
  }
  // Column-oriented substitutions: unit lower, then upper triangle.
  for (int k = 0; k < n; ++k) {
    const double bk = b[static_cast<std::size_t>(k)];
    if (bk == 0.0) continue;
    const double* ck = lu_.column(k);
    for (int i = k + 1; i < n; ++i) b[static_cast<std::size_t>(i)] -= bk * ck[i];
  }
  for (int k = n - 1; k >= 0; --k) {
    const double* ck = lu_.column(k);
    const double bk = b[static_cast<std::size_t>(k)] / ck[k];
    b[static_cast<std::size_t>(k)] = bk;
    for (int i = 0; i < k; ++i) b[static_cast<std::size_t>(i)] -= bk * ck[i];
  }
}

}  // namespace coupled
