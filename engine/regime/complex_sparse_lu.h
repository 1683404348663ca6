#pragma once
// Sparse LU of a complex square matrix, on the real sparse LU. The complex system
//   (G + jB)·(x + jy) = a + jb
// is solved as the real system of twice the size in which each complex entry becomes the 2×2 block
//   [ G  −B ]
//   [ B   G ]
// with the real and imaginary part of each unknown interleaved (2i, 2i+1). The pattern is analysed
// once; values are factorised (refactorised while the pivot order holds) and solved as often as needed.

#include "engine/regime/sparse_lu.h"

#include <complex>
#include <vector>

namespace velto::engine {

class ComplexSparseLu {
 public:
  using Complex = std::complex<double>;

  // Analyses the pattern of an n×n matrix given in compressed rows; entry k is the k-th of `columns`.
  LuStatus analyse(int n, const std::vector<int>& row_starts, const std::vector<int>& columns);
  // Factorises the values of the entries, in the order of the analysed pattern.
  LuStatus factor(const std::vector<Complex>& values);
  // Solves A·x = b in place.
  LuStatus solve(std::vector<Complex>& rhs);

  bool factorised() const { return lu_.factorised(); }
  // After a factorisation found singular: the row index of the unknown without a pivot, or -1.
  int singular_unknown() const { return lu_.singular_column() < 0 ? -1 : lu_.singular_column() / 2; }
  int size() const { return n_; }
  const SparseLu& real_lu() const { return lu_; }

 private:
  SparseLu lu_;
  int n_ = 0;
  // For entry k the positions of its values in the real matrix: G at slot_[k] (column 2j, row 2i) and
  // B just below it; −B at slot_[k] + column offset (column 2j+1, row 2i) and G just below it.
  std::vector<int> re_column_slot_;
  std::vector<int> im_column_slot_;
  std::vector<double> values_;
  std::vector<double> rhs_;
};

}  // namespace velto::engine
