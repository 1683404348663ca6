/*
 * Maps a complex matrix given by rows onto the compressed columns that SparseLu takes, either
 * entry for entry or as 2×2 real blocks. analyse works out once where each entry lands and keeps
 * those positions; factor then only scatters new values through them, so values must come in the
 * entry order of the analysed pattern. solve follows a successful factor and, in the real form,
 * interleaves the right-hand side and gathers the solution back.
 */
#include "engine/regime/complex_sparse_lu.h"

namespace velto::engine {

ComplexSparseLu::ComplexSparseLu(Form form)
    : form_(form), lu_(form == Form::Native ? SparseLu::Scalar::Complex : SparseLu::Scalar::Real) {}

int ComplexSparseLu::singular_unknown() const {
  const int column = lu_.singular_column();
  // Tested before halving because −1 / 2 is 0 in integer division, which would name unknown 0 as
  // singular. Real columns 6 and 7 both belong to complex unknown 3.
  if (column < 0) return -1;
  return form_ == Form::Native ? column : column / 2;
}

LuStatus ComplexSparseLu::analyse(int n, const std::vector<int>& row_starts, const std::vector<int>& columns) {
  n_ = n;
  const auto entries = columns.size();
  // Transpose to columns: entries of complex column j in row order.
  std::vector<int> per_column(static_cast<std::size_t>(n) + 1, 0);
  // Counting one place to the right makes the running sum yield column starts: counts 2, 0, 1 are
  // held as 0, 2, 0, 1 and become 0, 2, 2, 3.
  for (const int j : columns) ++per_column[static_cast<std::size_t>(j) + 1];
  for (int j = 0; j < n; ++j) per_column[j + 1] += per_column[j];
  // A separate write cursor per column, since the starts themselves are still needed afterwards.
  std::vector<int> fill(per_column.begin(), per_column.end() - 1);
  std::vector<int> entry_at(entries);
  // Visiting rows in ascending order leaves each column's entries sorted by row without a sort.
  for (int i = 0; i < n; ++i)
    for (int k = row_starts[i]; k < row_starts[i + 1]; ++k) entry_at[fill[columns[k]]++] = k;
  std::vector<int> row_of(entries);
  for (int i = 0; i < n; ++i)
    for (int k = row_starts[i]; k < row_starts[i + 1]; ++k) row_of[k] = i;
  if (form_ == Form::RealBlocks) return analyse_real_blocks(n, columns, row_of, per_column, entry_at);

  std::vector<int> rows(entries);
  slot_.assign(entries, 0);
  for (std::size_t p = 0; p < entries; ++p) {
    rows[p] = row_of[entry_at[p]];
    // The inverse of entry_at: from the caller's entry number to its place in the columns.
    slot_[entry_at[p]] = static_cast<int>(p);
  }
  complex_values_.assign(entries, Complex(0, 0));
  return lu_.analyse(n, std::move(per_column), std::move(rows));
}

LuStatus ComplexSparseLu::analyse_real_blocks(int n, const std::vector<int>& columns, const std::vector<int>& row_of,
                                              const std::vector<int>& per_column, const std::vector<int>& entry_at) {
  const auto entries = columns.size();
  // Real column 2j and 2j+1 hold rows 2i, 2i+1 of every entry (i, j), in row order.
  std::vector<int> starts(2 * static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> rows;
  rows.reserve(4 * entries);
  re_column_slot_.assign(entries, 0);
  im_column_slot_.assign(entries, 0);
  for (int j = 0; j < n; ++j) {
    for (int half = 0; half < 2; ++half) {
      const int column = 2 * j + half;
      starts[column] = static_cast<int>(rows.size());
      // Both halves walk the same entries, so the two real columns share one row pattern. Entry
      // (1, 2) fills rows 2 and 3 of column 4, then rows 2 and 3 of column 5.
      for (int p = per_column[j]; p < per_column[j + 1]; ++p) {
        const int k = entry_at[p];
        (half == 0 ? re_column_slot_ : im_column_slot_)[k] = static_cast<int>(rows.size());
        rows.push_back(2 * row_of[k]);
        rows.push_back(2 * row_of[k] + 1);
      }
    }
  }
  starts[2 * static_cast<std::size_t>(n)] = static_cast<int>(rows.size());
  values_.assign(rows.size(), 0.0);
  rhs_.assign(2 * static_cast<std::size_t>(n), 0.0);
  return lu_.analyse(2 * n, std::move(starts), std::move(rows));
}

LuStatus ComplexSparseLu::factor(const std::vector<Complex>& values) {
  if (form_ == Form::Native) {
    for (std::size_t k = 0; k < values.size() && k < slot_.size(); ++k) complex_values_[slot_[k]] = values[k];
    // std::complex<double> is laid out as its two parts, as the complex factorisation takes them.
    return lu_.factor(reinterpret_cast<const double*>(complex_values_.data()));
  }
  for (std::size_t k = 0; k < values.size() && k < re_column_slot_.size(); ++k) {
    const double g = values[k].real();
    const double b = values[k].imag();
    values_[re_column_slot_[k]] = g;
    values_[re_column_slot_[k] + 1] = b;
    // The odd column multiplies the imaginary part of the unknown: (2 + 3j)·j = −3 + 2j, hence −B
    // above G.
    values_[im_column_slot_[k]] = -b;
    values_[im_column_slot_[k] + 1] = g;
  }
  return lu_.factor(values_.data());
}

LuStatus ComplexSparseLu::solve(std::vector<Complex>& rhs) {
  if (form_ == Form::Native) return lu_.solve(reinterpret_cast<double*>(rhs.data()));
  for (int i = 0; i < n_; ++i) {
    rhs_[2 * i] = rhs[i].real();
    rhs_[2 * i + 1] = rhs[i].imag();
  }
  const LuStatus status = lu_.solve(rhs_.data());
  // On failure the caller's vector is left as it came, because the real form works on its own
  // copy.
  if (status != LuStatus::Ok) return status;
  for (int i = 0; i < n_; ++i) rhs[i] = Complex(rhs_[2 * i], rhs_[2 * i + 1]);
  return status;
}

}  // namespace velto::engine
