#include "common/lu_factorization.h"

#include <cmath>
#include <cstddef>

namespace common {

int indexOfMaxMagnitude(const float* x, int m) {
  if (m < 1) return 0;
  int best = 1;
  float bestMagnitude = std::fabs(x[0]);
  for (int i = 2; i <= m; ++i) {
    const float magnitude = std::fabs(x[i - 1]);
    if (magnitude > bestMagnitude) {
      best = i;
      bestMagnitude = magnitude;
    }
  }
  return best;
}

void scaleVector(int m, float a, float* x) {
  for (int i = 0; i < m; ++i) x[i] = static_cast<float>(static_cast<double>(a) * x[i]);
}

void addMultiple(int m, float a, const float* x, float* y) {
  if (m <= 0 || a == 0.0f) return;
  const double da = a;
  for (int i = 0; i < m; ++i) y[i] = static_cast<float>(y[i] + da * x[i]);
}

void luFactor(float* A, int lda, int n, int* ipvt, int& info) {
  // Element (i, j), 1-based, of the column-major storage.
  const auto at = [A, lda](int i, int j) -> float& {
    return A[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(lda) +
             static_cast<std::size_t>(i - 1)];
  };
  info = 0;
  for (int k = 1; k <= n - 1; ++k) {
    // Pivot: the largest magnitude in column k from row k down.
    const int l = k - 1 + indexOfMaxMagnitude(&at(k, k), n - k + 1);
    ipvt[k - 1] = l;
    if (at(l, k) == 0.0f) {
      info = k;  // the whole remaining column is zero; leave it unchanged
      continue;
    }
    if (l != k) {
      const float t = at(l, k);
      at(l, k) = at(k, k);
      at(k, k) = t;
    }
    // Negated multipliers below the pivot.
    const float t = static_cast<float>(-1.0 / static_cast<double>(at(k, k)));
    scaleVector(n - k, t, &at(k + 1, k));
    // Row exchange and elimination, column by column.
    for (int j = k + 1; j <= n; ++j) {
      const float tj = at(l, j);
      if (l != k) {
        at(l, j) = at(k, j);
        at(k, j) = tj;
      }
      addMultiple(n - k, tj, &at(k + 1, k), &at(k + 1, j));
    }
  }
  ipvt[n - 1] = n;
  if (at(n, n) == 0.0f) info = n;
}

void luSolve(const float* A, int lda, int n, const int* ipvt, float* b) {
  const auto at = [A, lda](int i, int j) -> const float& {
    return A[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(lda) +
             static_cast<std::size_t>(i - 1)];
  };
  // Forward: apply the exchanges and the multipliers (L y = P b).
  for (int k = 1; k <= n - 1; ++k) {
    const int l = ipvt[k - 1];
    const float t = b[l - 1];
    if (l != k) {
      b[l - 1] = b[k - 1];
      b[k - 1] = t;
    }
    addMultiple(n - k, t, &at(k + 1, k), &b[k]);
  }
  // Backward: U x = y, column by column.
  for (int k = n; k >= 1; --k) {
    b[k - 1] = static_cast<float>(static_cast<double>(b[k - 1]) / static_cast<double>(at(k, k)));
    const float t = -b[k - 1];
    addMultiple(k - 1, t, &at(1, k), &b[0]);
  }
}

}  // namespace common
