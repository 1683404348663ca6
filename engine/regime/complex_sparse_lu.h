#pragma once
// Sparse LU of a complex square matrix. Natively, with complex entries factorised as such; or, in the
// older form kept for comparison, as the real system of twice the size in which each complex entry
// G + jB becomes the 2×2 block
//   [ G  −B ]
//   [ B   G ]
// with the real and imaginary part of each unknown interleaved (2i, 2i+1). The native form does a
// quarter of the index work and measured faster. The pattern is analysed once; values are factorised
// (refactorised while the pivot order holds) and solved as often as needed.

#include "engine/regime/sparse_lu.h"

#include <complex>
#include <vector>

namespace velto::engine {

class ComplexSparseLu {
 public:
  using Complex = std::complex<double>;
  enum class Form { Native, RealBlocks };

  explicit ComplexSparseLu(Form form = Form::Native);

  // Analyses the pattern of an n×n matrix given in compressed rows; entry k is the k-th of `columns`.
  LuStatus analyse(int n, const std::vector<int>& row_starts, const std::vector<int>& columns);
  // Factorises the values of the entries, in the order of the analysed pattern.
  LuStatus factor(const std::vector<Complex>& values);
  // Solves A·x = b in place.
  LuStatus solve(std::vector<Complex>& rhs);

  bool analysed() const { return lu_.analysed(); }
  bool factorised() const { return lu_.factorised(); }
  // After a factorisation found singular: the row index of the unknown without a pivot, or -1.
  int singular_unknown() const;
  int size() const { return n_; }

 private:
  LuStatus analyse_real_blocks(int n, const std::vector<int>& columns, const std::vector<int>& row_of, const std::vector<int>& per_column,
                               const std::vector<int>& entry_at);

  Form form_;
  SparseLu lu_;
  int n_ = 0;
  // Native: the position of entry k in the compressed columns.
  std::vector<int> slot_;
  std::vector<Complex> complex_values_;
  // For entry k the positions of its values in the real matrix: G at slot_[k] (column 2j, row 2i) and
  // B just below it; −B at slot_[k] + column offset (column 2j+1, row 2i) and G just below it.
  std::vector<int> re_column_slot_;
  std::vector<int> im_column_slot_;
  std::vector<double> values_;
  std::vector<double> rhs_;
};

}  // namespace velto::engine
