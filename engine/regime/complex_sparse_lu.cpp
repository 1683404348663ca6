#include "engine/regime/complex_sparse_lu.h"

namespace velto::engine {

LuStatus ComplexSparseLu::analyse(int n, const std::vector<int>& row_starts, const std::vector<int>& columns) {
  n_ = n;
  const auto entries = columns.size();
  // Transpose to columns: entries of complex column j in row order.
  std::vector<int> per_column(static_cast<std::size_t>(n) + 1, 0);
  for (const int j : columns) ++per_column[static_cast<std::size_t>(j) + 1];
  for (int j = 0; j < n; ++j) per_column[j + 1] += per_column[j];
  std::vector<int> fill(per_column.begin(), per_column.end() - 1);
  std::vector<int> entry_at(entries);
  for (int i = 0; i < n; ++i)
    for (int k = row_starts[i]; k < row_starts[i + 1]; ++k) entry_at[fill[columns[k]]++] = k;

  // Real column 2j and 2j+1 hold rows 2i, 2i+1 of every entry (i, j), in row order.
  std::vector<int> starts(2 * static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> rows;
  rows.reserve(4 * entries);
  re_column_slot_.assign(entries, 0);
  im_column_slot_.assign(entries, 0);
  std::vector<int> row_of(entries);
  for (int i = 0; i < n; ++i)
    for (int k = row_starts[i]; k < row_starts[i + 1]; ++k) row_of[k] = i;
  for (int j = 0; j < n; ++j) {
    for (int half = 0; half < 2; ++half) {
      const int column = 2 * j + half;
      starts[column] = static_cast<int>(rows.size());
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
  for (std::size_t k = 0; k < values.size() && k < re_column_slot_.size(); ++k) {
    const double g = values[k].real();
    const double b = values[k].imag();
    values_[re_column_slot_[k]] = g;
    values_[re_column_slot_[k] + 1] = b;
    values_[im_column_slot_[k]] = -b;
    values_[im_column_slot_[k] + 1] = g;
  }
  return lu_.factor(values_.data());
}

LuStatus ComplexSparseLu::solve(std::vector<Complex>& rhs) {
  for (int i = 0; i < n_; ++i) {
    rhs_[2 * i] = rhs[i].real();
    rhs_[2 * i + 1] = rhs[i].imag();
  }
  const LuStatus status = lu_.solve(rhs_.data());
  if (status != LuStatus::Ok) return status;
  for (int i = 0; i < n_; ++i) rhs[i] = Complex(rhs_[2 * i], rhs_[2 * i + 1]);
  return status;
}

}  // namespace velto::engine
