#pragma once
// Fixed-capacity tables addressed the way the method is written: 1-based indices.
// Storage is a plain std::array (0-based); the accessor converts, and checks the
// index in debug builds, so a transcription of an index formula cannot shift by one
// unnoticed.

#include <array>
#include <cassert>
#include <cstddef>

namespace common {

// Vector of N entries, indexed 1..N.
template <class T, int N>
class Table1 {
 public:
  static constexpr int kCapacity = N;

  T& operator()(int i) {
    assert(i >= 1 && i <= N);
    return values_[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i) const {
    assert(i >= 1 && i <= N);
    return values_[static_cast<std::size_t>(i - 1)];
  }
  // Pointer to entry 1 (for kernels written on raw consecutive storage).
  T* data() { return values_.data(); }
  const T* data() const { return values_.data(); }
  void fill(const T& v) { values_.fill(v); }

 private:
  std::array<T, N> values_{};
};

// Matrix of Rows x Cols stored column after column with Rows as leading dimension,
// indexed (1..Rows, 1..Cols).
template <class T, int Rows, int Cols>
class ColumnMajor {
 public:
  static constexpr int kLeadingDimension = Rows;
  static constexpr int kColumns = Cols;

  T& operator()(int i, int j) {
    assert(i >= 1 && i <= Rows && j >= 1 && j <= Cols);
    return values_[static_cast<std::size_t>((j - 1) * Rows + (i - 1))];
  }
  const T& operator()(int i, int j) const {
    assert(i >= 1 && i <= Rows && j >= 1 && j <= Cols);
    return values_[static_cast<std::size_t>((j - 1) * Rows + (i - 1))];
  }
  T* data() { return values_.data(); }
  const T* data() const { return values_.data(); }
  void fill(const T& v) { values_.fill(v); }

 private:
  std::array<T, static_cast<std::size_t>(Rows) * Cols> values_{};
};

}  // namespace common
