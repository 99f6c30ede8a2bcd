#include "coupled/dense_matrix.h"

#include <algorithm>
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

void LuFactorization::solve(Matrix& B, int first, int count) const {
  const int n = lu_.rows();
  assert(B.rows() >= n && first >= 0 && first + count <= B.cols());
  for (int c = first; c < first + count; ++c) {
    double* b = B.column(c);
    for (int k = 0; k < n; ++k) {
      const int p = pivot_[static_cast<std::size_t>(k)];
      if (p != k) std::swap(b[k], b[p]);
    }
  }
  // Right-hand sides in blocks whose slices stay in the first-level cache while a
  // column of the factors is applied to each of them.
  constexpr int kBlock = 8;
  for (int c0 = first; c0 < first + count; c0 += kBlock) {
    const int c1 = std::min(c0 + kBlock, first + count);
    for (int k = 0; k < n; ++k) {
      const double* ck = lu_.column(k);
      for (int c = c0; c < c1; ++c) {
        double* b = B.column(c);
        const double bk = b[k];
        if (bk == 0.0) continue;
        for (int i = k + 1; i < n; ++i) b[i] -= bk * ck[i];
      }
    }
    for (int k = n - 1; k >= 0; --k) {
      const double* ck = lu_.column(k);
      for (int c = c0; c < c1; ++c) {
        double* b = B.column(c);
        const double bk = b[k] / ck[k];
        b[k] = bk;
        for (int i = 0; i < k; ++i) b[i] -= bk * ck[i];
      }
    }
  }
}

}  // namespace coupled
