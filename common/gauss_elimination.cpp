#include "common/gauss_elimination.h"

#include <cstddef>

namespace common {

namespace {

// Forward elimination without row exchanges, then back substitution. T is the
// element type; the multiplier and the running sum stay in double precision, every
// element written back is rounded to T.
template <class T>
void eliminate(T* A, T* b, int n) {
  const auto at = [A, n](int i, int j) -> T& {
    return A[static_cast<std::size_t>((j - 1) * n + (i - 1))];
  };
  const auto rhs = [b](int i) -> T& { return b[static_cast<std::size_t>(i - 1)]; };

  for (int k = 1; k <= n - 1; ++k) {
    for (int i = k + 1; i <= n; ++i) {
      const double f = static_cast<double>(at(i, k)) / static_cast<double>(at(k, k));
      for (int j = k + 1; j <= n; ++j) {
        at(i, j) =
            static_cast<T>(static_cast<double>(at(i, j)) - f * static_cast<double>(at(k, j)));
      }
      rhs(i) = static_cast<T>(static_cast<double>(rhs(i)) - f * static_cast<double>(rhs(k)));
    }
  }

  rhs(n) = static_cast<T>(static_cast<double>(rhs(n)) / static_cast<double>(at(n, n)));
  for (int i = n - 1; i >= 1; --i) {
    double sum = 0.0;
    for (int j = i + 1; j <= n; ++j) {
      sum = sum + static_cast<double>(at(i, j)) * static_cast<double>(rhs(j));
    }
    rhs(i) = static_cast<T>((static_cast<double>(rhs(i)) - sum) / static_cast<double>(at(i, i)));
  }
}

}  // namespace

void gaussSolve(float* A, float* b, int n) {
  if (n >= 1) eliminate(A, b, n);
}

void gaussSolve(double* A, double* b, int n) {
  if (n >= 1) eliminate(A, b, n);
}

}  // namespace common
