/*
 * Refactorises a sparse matrix with a fixed pivot order and fill pattern, working on one or two
 * neighbouring columns at a time so that both fit one SSE2 register. The plan step takes the
 * pattern of an existing LU, groups its columns and lays out index and value arrays; factoring
 * then only fills values, column group by column group from the left. The solves, the growth
 * measure and the extraction read those values, so they need a completed factorisation. Inside,
 * rows and columns are numbered by pivot position; the two permutations are applied only where A's
 * entries or a right-hand side enter or leave.
 */
#include "engine/regime/paired_lu.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velto::engine {

namespace {

// The diagonal block of a pair, six values per pair.
enum PairedDiagonal { kU00, kU01, kL10, kU11, kInverse00, kInverse11, kDiagonalSize };

// Whether every entry of a factor's compressed columns lies within the n×n matrix.
bool paired_entries_within(int n, const std::vector<int>& starts, const std::vector<int>& rows) {
  // The end checks come before the loops because these read starts[n] and index rows with it. With
  // starts running from 0 to starts[n] without falling, each column's range then lies inside rows.
  if (starts.size() != static_cast<std::size_t>(n) + 1 || starts[0] != 0 || starts[n] < 0 ||
      rows.size() < static_cast<std::size_t>(starts[n]))
    return false;
  for (int j = 0; j < n; ++j)
    if (starts[j + 1] < starts[j]) return false;
  for (int p = 0; p < starts[n]; ++p)
    if (rows[p] < 0 || rows[p] >= n) return false;
  return true;
}

// Fills `inverse` as it checks: n values in range with no repeat must be a permutation. For order
// {2, 0, 1} the inverse is {1, 2, 0}. After false, `inverse` is only partly filled.
bool paired_is_permutation(const std::vector<int>& order, int n, std::vector<int>& inverse) {
  if (order.size() != static_cast<std::size_t>(n)) return false;
  inverse.assign(n, -1);
  for (int k = 0; k < n; ++k) {
    const int v = order[k];
    if (v < 0 || v >= n || inverse[v] >= 0) return false;
    inverse[v] = k;
  }
  return true;
}

inline __m128d paired_broadcast_low(__m128d v) { return _mm_unpacklo_pd(v, v); }
inline __m128d paired_broadcast_high(__m128d v) { return _mm_unpackhi_pd(v, v); }

}  // namespace

void PairedLu::clear() {
  n_ = 0;
  first_.clear();
}

// Builds everything that depends on the pattern alone, so that factoring allocates nothing. False
// means the factors cannot be used here, and n_ is then still 0, as it is set only at the end.
bool PairedLu::plan(const LuFactorsCsc& f, const std::vector<int>& a_starts, const std::vector<int>& a_rows) {
  clear();
  const int n = f.n;
  if (n <= 0 || a_starts.size() != static_cast<std::size_t>(n) + 1 ||
      a_rows.size() != static_cast<std::size_t>(a_starts[n]) || f.row_scale.size() != static_cast<std::size_t>(n) ||
      !paired_entries_within(n, f.l_starts, f.l_rows) || !paired_entries_within(n, f.u_starts, f.u_rows))
    return false;
  // Factoring loads A's values as they are, so factors of a row-scaled matrix are refused.
  for (const double s : f.row_scale)
    if (s != 1.0) return false;
  std::vector<int> row_position, mark;
  // The inverse of the column order is not needed; `mark` merely serves as its buffer and is reset
  // before its real use.
  if (!paired_is_permutation(f.rows, n, row_position) || !paired_is_permutation(f.columns, n, mark)) return false;
  const auto& l_starts = f.l_starts;
  const auto& l_rows = f.l_rows;

  // k and k+1 pair when L(:,k) below k+1 has the rows of L(:,k+1) below it (marked with k).
  const auto pairs_with_next = [&](int k) {
    // Counts the rows of the next column and takes off those found here. With rows {0, 1, 3, 5} in
    // column 0 and {1, 3, 5} in column 1 the count goes 2, 1, 0 and they pair; without the 5 in
    // column 0 it ends at 1 and they do not. An absent entry at (k+1, k) does not prevent pairing:
    // its place simply holds a zero.
    int below = 0;
    for (int p = l_starts[k + 1]; p < l_starts[k + 2]; ++p)
      if (l_rows[p] > k + 1) {
        mark[l_rows[p]] = k;
        ++below;
      }
    for (int p = l_starts[k]; p < l_starts[k + 1]; ++p) {
      const int i = l_rows[p];
      if (i <= k + 1) continue;
      if (mark[i] != k) return false;
      --below;
    }
    return below == 0;
  };
  std::fill(mark.begin(), mark.end(), -1);
  first_.clear();
  std::vector<int> pair_of(n);
  // Greedy from the left: a column taken as the second of a pair is not tried as the first of
  // another.
  for (int k = 0; k < n;) {
    const int w = k + 1 < n && pairs_with_next(k) ? 2 : 1;
    for (int lane = 0; lane < w; ++lane) pair_of[k + lane] = static_cast<int>(first_.size());
    first_.push_back(k);
    k += w;
  }
  // The closing n gives the last group an end. Widths 2, 1, 2 over five columns make first_ {0, 2,
  // 3, 5}.
  first_.push_back(n);
  const int pairs = static_cast<int>(first_.size()) - 1;

  // These rows index row_position below, so they must be in range first.
  for (const int r : a_rows)
    if (r < 0 || r >= n) return false;
  // A's entries by pair, in the order of their columns and rows there.
  a_begin_.assign(1, 0);
  a_position_.clear();
  a_position_.reserve(a_rows.size());
  a_slot_.clear();
  a_slot_.reserve(a_rows.size());
  for (int pair = 0; pair < pairs; ++pair) {
    for (int lane = 0; lane < width(pair); ++lane) {
      const int c = f.columns[first_[pair] + lane];
      for (int p = a_starts[c]; p < a_starts[c + 1]; ++p) {
        a_position_.push_back(p);
        // The work array holds two lanes per pivot row, side by side: an entry at row position 3
        // in the second column goes to slot 2·3 + 1 = 7.
        a_slot_.push_back(2 * row_position[a_rows[p]] + lane);
      }
    }
    a_begin_.push_back(static_cast<int>(a_position_.size()));
  }
  // L below each pair (in any order: its rows are independent) and the pairs of U above it (in
  // increasing order: each final when its turn comes).
  l_begin_.assign(1, 0);
  l_rows_.clear();
  l_rows_.reserve(l_rows.size());
  u_begin_.assign(1, 0);
  u_pairs_.clear();
  u_pairs_.reserve(f.u_rows.size() / 2);
  std::fill(mark.begin(), mark.end(), -1);
  for (int pair = 0; pair < pairs; ++pair) {
    const int k = first_[pair];
    const int w = width(pair);
    const int last = k + w - 1;
    // The last column's rows serve for both, since pairing required the same rows below the block.
    for (int p = l_starts[last]; p < l_starts[last + 1]; ++p)
      if (l_rows[p] > last) l_rows_.push_back(l_rows[p]);
    l_begin_.push_back(static_cast<int>(l_rows_.size()));
    const auto u_first = u_pairs_.size();
    for (int lane = 0; lane < w; ++lane) {
      for (int p = f.u_starts[k + lane]; p < f.u_starts[k + lane + 1]; ++p) {
        const int j = f.u_rows[p];
        if (j >= k) continue;  // within the pair's own block, or the diagonal
        const int above = pair_of[j];
        // Both columns, and both rows of a pair above, may name the same pair; the stamp lets it
        // in once. Its block then covers all four positions, with zeros where U has no entry.
        if (mark[above] == pair) continue;
        mark[above] = pair;
        u_pairs_.push_back(above);
      }
    }
    std::sort(u_pairs_.begin() + static_cast<std::ptrdiff_t>(u_first), u_pairs_.end());
    u_begin_.push_back(static_cast<int>(u_pairs_.size()));
  }
  rows_ = f.rows;
  columns_ = f.columns;
  l_values_.assign(2 * l_rows_.size(), 0.0);
  u_values_.assign(4 * u_pairs_.size(), 0.0);
  diagonal_.assign(static_cast<std::size_t>(kDiagonalSize) * pairs, 0.0);
  work_.assign(2 * static_cast<std::size_t>(n), 0.0);
  solve_work_.assign(n, 0.0);
  n_ = n;
  return true;
}

// Takes values in the entry order of the A given to the plan. On false rcond_ stays 0 and the
// stored factors are not fit for solving.
bool PairedLu::factor(const double* a_values) {
  rcond_ = 0.0;
  if (!planned()) return false;
  const int pairs = static_cast<int>(first_.size()) - 1;
  double* x = work_.data();
  for (int pair = 0; pair < pairs; ++pair) factor_pair(pair, a_values, x);
  // The pivots: none zero or not finite, and their spread for the condition estimate.
  double smallest = INFINITY, largest = 0.0;
  // Pivots are tested after the whole pass, so a zero pivot first spreads infinities or NaN
  // through later columns. The test is written as a negation because comparisons with NaN are
  // false, which makes NaN fail too.
  for (int pair = 0; pair < pairs; ++pair) {
    const double* d = &diagonal_[static_cast<std::size_t>(kDiagonalSize) * pair];
    for (int lane = 0; lane < width(pair); ++lane) {
      const double pivot = std::abs(lane == 0 ? d[kU00] : d[kU11]);
      if (!(pivot > 0.0 && pivot < INFINITY)) return false;
      smallest = std::min(smallest, pivot);
      largest = std::max(largest, pivot);
    }
  }
  // Only a rough estimate, from the pivots alone: pivots 2, 8 and 4 give 0.25.
  rcond_ = smallest / largest;
  return true;
}

// Computes the group's columns of U and L from all groups to its left. `x` must be all zero on
// entry and is zero again on return: each row is cleared once its values have been taken out, so
// no pass over the full array is needed.
void PairedLu::factor_pair(int pair, const double* a_values, double* x) {
  const int k = first_[pair];
  const bool two = width(pair) == 2;
  // Values are assigned, not added, so a row is expected once per column of A.
  for (int q = a_begin_[pair]; q < a_begin_[pair + 1]; ++q) x[a_slot_[q]] = a_values[a_position_[q]];
  const __m128d zero = _mm_setzero_pd();
  const int* __restrict l_rows = l_rows_.data();
  const double* __restrict l_values = l_values_.data();
  // The pairs of U's pattern in increasing order: each final when its turn comes.
  for (int e = u_begin_[pair]; e < u_begin_[pair + 1]; ++e) {
    const int above = u_pairs_[e];
    const int j = first_[above];
    double* block = &u_values_[4 * static_cast<std::size_t>(e)];
    // Row j of both target columns. L has a unit diagonal, so after the updates of the earlier
    // pairs this is already U's row, without a division.
    const __m128d u0 = _mm_loadu_pd(x + 2 * j);
    _mm_storeu_pd(x + 2 * j, zero);
    _mm_storeu_pd(block, u0);
    const int begin = l_begin_[above], end = l_begin_[above + 1];
    if (first_[above + 1] - j == 2) {
      // The second row of the pair above still depends on the first through L(j+1, j); it must be
      // corrected before it is used on the rows below.
      const double l10 = diagonal_[static_cast<std::size_t>(kDiagonalSize) * above + kL10];
      const __m128d u1 = _mm_sub_pd(_mm_loadu_pd(x + 2 * j + 2), _mm_mul_pd(_mm_set1_pd(l10), u0));
      _mm_storeu_pd(x + 2 * j + 2, zero);
      _mm_storeu_pd(block + 2, u1);
      // Both columns of the pair above share one row list, so a row is loaded and stored once for
      // two updates.
      for (int q = begin; q < end; ++q) {
        double* xr = x + 2 * l_rows[q];
        const __m128d lv = _mm_loadu_pd(l_values + 2 * q);
        const __m128d once = _mm_sub_pd(_mm_loadu_pd(xr), _mm_mul_pd(paired_broadcast_low(lv), u0));
        _mm_storeu_pd(xr, _mm_sub_pd(once, _mm_mul_pd(paired_broadcast_high(lv), u1)));
      }
    } else {
      // The growth measure reads all four values whatever the width above, so the unused second
      // row must be zero.
      _mm_storeu_pd(block + 2, zero);
      for (int q = begin; q < end; ++q) {
        double* xr = x + 2 * l_rows[q];
        const __m128d l0 = _mm_load1_pd(l_values + 2 * q);
        _mm_storeu_pd(xr, _mm_sub_pd(_mm_loadu_pd(xr), _mm_mul_pd(l0, u0)));
      }
    }
  }
  // The pair's own block, then L below it.
  double* d = &diagonal_[static_cast<std::size_t>(kDiagonalSize) * pair];
  // Eliminates the 2×2 block without exchanging rows, as the pivot order is fixed. For rows (4, 2)
  // and (2, 3): u00 = 4, u01 = 2, l10 = 2·0.25 = 0.5, u11 = 3 − 0.5·2 = 2. A single column gets
  // the neutral l10 = 0 and u11 = 1.
  const double u00 = x[2 * k];
  const double u01 = two ? x[2 * k + 1] : 0.0;
  const double inverse00 = 1.0 / u00;
  double l10 = 0.0, u11 = 1.0;
  if (two) {
    l10 = x[2 * k + 2] * inverse00;
    u11 = x[2 * k + 3] - l10 * u01;
  }
  const double inverse11 = 1.0 / u11;
  _mm_storeu_pd(x + 2 * k, zero);
  if (two) _mm_storeu_pd(x + 2 * k + 2, zero);
  d[kU00] = u00;
  d[kU01] = u01;
  d[kL10] = l10;
  d[kU11] = u11;
  d[kInverse00] = inverse00;
  d[kInverse11] = inverse11;
  double* out = l_values_.data();
  for (int q = l_begin_[pair]; q < l_begin_[pair + 1]; ++q) {
    double* xr = x + 2 * l_rows[q];
    // Solves (l0, l1)·U = row for U's diagonal block, l0 first because l1 needs it. With the block
    // above, the row (8, 6) gives l0 = 8·0.25 = 2 and l1 = (6 − 2·2)·0.5 = 1.
    const double l0 = xr[0] * inverse00;
    const double l1 = two ? (xr[1] - l0 * u01) * inverse11 : 0.0;
    out[2 * q] = l0;
    out[2 * q + 1] = l1;
    _mm_storeu_pd(xr, zero);
  }
}

// The smallest ratio, over the columns, of the largest entry of A to the largest of U. A column
// with at most 4 in A and 8 in U gives 0.5; values near 0 tell that elimination made entries grow
// and the kept pivot order has lost accuracy. `a_values` must be those last factored.
double PairedLu::growth(const double* a_values) const {
  if (!planned()) return 0.0;
  const int pairs = static_cast<int>(first_.size()) - 1;
  double least = INFINITY;
  for (int pair = 0; pair < pairs; ++pair) {
    const double* d = &diagonal_[static_cast<std::size_t>(kDiagonalSize) * pair];
    double a_most[2] = {0, 0};
    for (int q = a_begin_[pair]; q < a_begin_[pair + 1]; ++q) {
      const int lane = a_slot_[q] & 1;
      a_most[lane] = std::max(a_most[lane], std::abs(a_values[a_position_[q]]));
    }
    double u_most[2] = {std::abs(d[kU00]), std::max(std::abs(d[kU01]), std::abs(d[kU11]))};
    for (int e = u_begin_[pair]; e < u_begin_[pair + 1]; ++e) {
      const double* block = &u_values_[4 * static_cast<std::size_t>(e)];
      u_most[0] = std::max({u_most[0], std::abs(block[0]), std::abs(block[2])});
      u_most[1] = std::max({u_most[1], std::abs(block[1]), std::abs(block[3])});
    }
    for (int lane = 0; lane < width(pair); ++lane)
      if (u_most[lane] != 0.0) least = std::min(least, a_most[lane] / u_most[lane]);
  }
  return least;
}

// Solves A·x = b in place: `rhs` is indexed by A's rows on entry and by its columns on return. The
// work buffer belongs to the object, so two solves on one object must not overlap in time.
void PairedLu::solve(double* rhs) const {
  const int n = n_;
  const int pairs = static_cast<int>(first_.size()) - 1;
  double* z = solve_work_.data();
  for (int i = 0; i < n; ++i) z[i] = rhs[rows_[i]];
  for (int pair = 0; pair < pairs; ++pair) {
    const int j = first_[pair];
    const int begin = l_begin_[pair], end = l_begin_[pair + 1];
    if (width(pair) == 2) {
      // Within the pair the second unknown depends on the first, so it is completed before both
      // are carried to the rows below.
      z[j + 1] -= diagonal_[static_cast<std::size_t>(kDiagonalSize) * pair + kL10] * z[j];
      const double z0 = z[j], z1 = z[j + 1];
      for (int q = begin; q < end; ++q) {
        double& zr = z[l_rows_[q]];
        zr = (zr - l_values_[2 * q] * z0) - l_values_[2 * q + 1] * z1;
      }
    } else {
      const double z0 = z[j];
      for (int q = begin; q < end; ++q) z[l_rows_[q]] -= l_values_[2 * q] * z0;
    }
  }
  // Backward through U by columns: once a pair's unknowns are known, their share is taken off the
  // rows above. For a single column y1 stays 0, so the second lane adds nothing.
  for (int pair = pairs - 1; pair >= 0; --pair) {
    const int k = first_[pair];
    const double* d = &diagonal_[static_cast<std::size_t>(kDiagonalSize) * pair];
    double y0, y1 = 0.0;
    if (width(pair) == 2) {
      y1 = z[k + 1] * d[kInverse11];
      y0 = (z[k] - d[kU01] * y1) * d[kInverse00];
      z[k + 1] = y1;
    } else {
      y0 = z[k] * d[kInverse00];
    }
    z[k] = y0;
    for (int e = u_begin_[pair]; e < u_begin_[pair + 1]; ++e) {
      const int above = u_pairs_[e];
      const int j = first_[above];
      const double* block = &u_values_[4 * static_cast<std::size_t>(e)];
      z[j] = (z[j] - block[0] * y0) - block[1] * y1;
      if (width(above) == 2) z[j + 1] = (z[j + 1] - block[2] * y0) - block[3] * y1;
    }
  }
  for (int k = 0; k < n; ++k) rhs[columns_[k]] = z[k];
}

void PairedLu::solve_transposed(double* rhs) const {
  // Aᵀ·x = b is Ãᵀ·w = b̂ with b̂_k = b(columns_k) and x(rows_i) = w_i; Ãᵀ = Uᵀ·Lᵀ.
  const int n = n_;
  const int pairs = static_cast<int>(first_.size()) - 1;
  double* s = solve_work_.data();
  for (int k = 0; k < n; ++k) s[k] = rhs[columns_[k]];
  // Uᵀ is lower triangular, so this runs forward. U's columns are its rows, hence unknowns are
  // gathered from the pairs above, already final, instead of being scattered.
  for (int pair = 0; pair < pairs; ++pair) {
    const int k = first_[pair];
    const bool two = width(pair) == 2;
    double s0 = s[k], s1 = two ? s[k + 1] : 0.0;
    for (int e = u_begin_[pair]; e < u_begin_[pair + 1]; ++e) {
      const int above = u_pairs_[e];
      const int j = first_[above];
      const double* block = &u_values_[4 * static_cast<std::size_t>(e)];
      s0 -= block[0] * s[j];
      s1 -= block[1] * s[j];
      if (width(above) == 2) {
        s0 -= block[2] * s[j + 1];
        s1 -= block[3] * s[j + 1];
      }
    }
    const double* d = &diagonal_[static_cast<std::size_t>(kDiagonalSize) * pair];
    const double y0 = s0 * d[kInverse00];
    s[k] = y0;
    if (two) s[k + 1] = (s1 - d[kU01] * y0) * d[kInverse11];
  }
  // Lᵀ runs backward and needs no division, its diagonal being 1. In a pair t1 is finished first,
  // as t0 takes its share through l10.
  for (int pair = pairs - 1; pair >= 0; --pair) {
    const int k = first_[pair];
    const bool two = width(pair) == 2;
    double t0 = s[k], t1 = two ? s[k + 1] : 0.0;
    for (int q = l_begin_[pair]; q < l_begin_[pair + 1]; ++q) {
      const double w = s[l_rows_[q]];
      t0 -= l_values_[2 * q] * w;
      t1 -= l_values_[2 * q + 1] * w;
    }
    if (two) {
      s[k + 1] = t1;
      t0 -= diagonal_[static_cast<std::size_t>(kDiagonalSize) * pair + kL10] * t1;
    }
    s[k] = t0;
  }
  for (int i = 0; i < n; ++i) rhs[rows_[i]] = s[i];
}

// Writes the factors out by single columns, in pivot numbering with unit row scales. Off-diagonal
// values that are exactly 0 are dropped, so the resulting pattern depends on the values and can be
// narrower than the planned one.
void PairedLu::extract(LuFactorsCsc& out) const {
  const int n = n_;
  const int pairs = static_cast<int>(first_.size()) - 1;
  out.n = n;
  out.rows = rows_;
  out.columns = columns_;
  out.row_scale.assign(n, 1.0);
  out.l_starts.assign(1, 0);
  out.l_rows.clear();
  out.l_values.clear();
  out.u_starts.assign(1, 0);
  out.u_rows.clear();
  out.u_values.clear();
  const auto put = [](std::vector<int>& rows, std::vector<double>& values, int row, double value) {
    if (value == 0.0) return;
    rows.push_back(row);
    values.push_back(value);
  };
  for (int pair = 0; pair < pairs; ++pair) {
    const int k = first_[pair];
    const double* d = &diagonal_[static_cast<std::size_t>(kDiagonalSize) * pair];
    for (int lane = 0; lane < width(pair); ++lane) {
      // U's column k + lane: the pairs above, then the block's own rows.
      for (int e = u_begin_[pair]; e < u_begin_[pair + 1]; ++e) {
        const int above = u_pairs_[e];
        const double* block = &u_values_[4 * static_cast<std::size_t>(e)];
        put(out.u_rows, out.u_values, first_[above], block[lane]);
        if (width(above) == 2) put(out.u_rows, out.u_values, first_[above] + 1, block[2 + lane]);
      }
      if (lane == 1) put(out.u_rows, out.u_values, k, d[kU01]);
      // The diagonal is written without the zero test and comes last in U's column, after the rows
      // above in increasing order; in L's column it comes first.
      out.u_rows.push_back(k + lane);
      out.u_values.push_back(lane == 0 ? d[kU00] : d[kU11]);
      out.u_starts.push_back(static_cast<int>(out.u_rows.size()));
      // L's column k + lane: its unit diagonal, the block's own entry, the rows below.
      out.l_rows.push_back(k + lane);
      out.l_values.push_back(1.0);
      if (lane == 0 && width(pair) == 2) put(out.l_rows, out.l_values, k + 1, d[kL10]);
      for (int q = l_begin_[pair]; q < l_begin_[pair + 1]; ++q)
        put(out.l_rows, out.l_values, l_rows_[q], l_values_[2 * q + lane]);
      out.l_starts.push_back(static_cast<int>(out.l_rows.size()));
    }
  }
}

}  // namespace velto::engine
