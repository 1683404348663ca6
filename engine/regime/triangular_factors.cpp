#include "engine/regime/triangular_factors.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace velto::engine {

namespace {

// The rows of a SplitRows as raw pointers, for the loops of the dense solves.
struct SplitRowsView {
  const int* row_of;
  const int* starts;
  const int* columns;
  const double* values;
  const int* last_column;
  const double* last_value;

  // head − Σ values·x over the `pairs` pairs from position p: summed in two SSE2 lanes (the even
  // entries in one and the odd ones in the other, a shorter chain of dependent additions), the stored
  // row's entry kept apart last.
  template <int Pairs>
  double solved(int at, int p, int pairs, double head, const double* x) const {
    __m128d sum = _mm_setzero_pd();
    const int count = Pairs >= 0 ? Pairs : pairs;
    for (int q = 0; q < count; ++q, p += 2) {
      const __m128d xs = _mm_loadh_pd(_mm_load_sd(x + columns[p]), x + columns[p + 1]);
      sum = _mm_add_pd(sum, _mm_mul_pd(_mm_loadu_pd(values + p), xs));
    }
    double lanes[2];
    _mm_storeu_pd(lanes, sum);
    return (head - (lanes[0] + lanes[1])) - last_value[at] * x[last_column[at]];
  }

  // The stored rows [begin, end), all of `pairs` pairs; x_i ← its sum with the head x_i·scale_i.
  template <int Pairs>
  void solve_run(int begin, int end, int pairs, const double* scale, double* x) const {
    int p = starts[begin];
    for (int at = begin; at < end; ++at, p += 2 * pairs) {
      const int i = row_of[at];
      x[i] = solved<Pairs>(at, p, pairs, scale ? x[i] * scale[i] : x[i], x);
    }
  }
};

template <class SplitRows>
SplitRowsView view_of(const SplitRows& r) {
  return {r.row_of.data(), r.starts.data(), r.rows.data(), r.values.data(), r.last_column.data(),
          r.last_value.data()};
}

// Solves the stored rows run by run, the common pair counts with loops of a fixed count.
template <class SplitRows>
void solve_rows(const SplitRows& r, const double* scale, double* x) {
  const SplitRowsView rows = view_of(r);
  int begin = 0;
  for (const auto& run : r.runs) {
    switch (run.pairs) {
      case 0: rows.solve_run<0>(begin, run.end, 0, scale, x); break;
      case 1: rows.solve_run<1>(begin, run.end, 1, scale, x); break;
      case 2: rows.solve_run<2>(begin, run.end, 2, scale, x); break;
      case 3: rows.solve_run<3>(begin, run.end, 3, scale, x); break;
      case 4: rows.solve_run<4>(begin, run.end, 4, scale, x); break;
      default: rows.solve_run<-1>(begin, run.end, run.pairs, scale, x); break;
    }
    begin = run.end;
  }
}

// Calls visit(j) for every j in [begin, n), in order, but for the runs of four that are all zero when
// their turn comes: the zeros of a sparse solve come in runs, and one test a run is fewer mispredicted
// branches than one a column. visit may change the entries after j.
template <class Visit>
void visit_unless_zero_by_fours(const double* x, int begin, int n, Visit visit) {
  const __m128d zero = _mm_setzero_pd();
  int j = begin;
  for (; j + 4 <= n; j += 4) {
    const __m128d any = _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(x + j), zero), _mm_cmpneq_pd(_mm_loadu_pd(x + j + 2), zero));
    if (_mm_movemask_pd(any) == 0) continue;
    for (int k = j; k < j + 4; ++k) visit(k);
  }
  for (; j < n; ++j) visit(j);
}

}  // namespace

void TriangularFactors::clear() {
  n_ = 0;
  row_position_.clear();
  column_position_.clear();
}

bool TriangularFactors::assign(LuFactorsCsc&& f, const std::vector<int>& full_of, std::size_t full_size) {
  clear();
  const int n = f.n;
  if (n <= 0 || full_of.size() != static_cast<std::size_t>(n)) return false;
  // L without its unit diagonal.
  l_.starts.assign(n + 1, 0);
  l_.rows.clear();
  l_.values.clear();
  l_.rows.reserve(f.l_rows.size());
  l_.values.reserve(f.l_rows.size());
  for (int j = 0; j < n; ++j) {
    for (int p = f.l_starts[j]; p < f.l_starts[j + 1]; ++p) {
      const int i = f.l_rows[p];
      if (i == j) {
        if (f.l_values[p] != 1.0) return false;
        continue;
      }
      if (i < j || i >= n) return false;
      l_.rows.push_back(i);
      l_.values.push_back(f.l_values[p]);
    }
    l_.starts[j + 1] = static_cast<int>(l_.rows.size());
  }
  // U's diagonal apart, the rest by rows.
  inverse_diagonal_.assign(n, 0.0);
  Triangle u;
  u.starts.assign(n + 1, 0);
  for (int j = 0; j < n; ++j) {
    for (int p = f.u_starts[j]; p < f.u_starts[j + 1]; ++p) {
      const int i = f.u_rows[p];
      if (i == j) {
        inverse_diagonal_[j] = 1.0 / f.u_values[p];
        continue;
      }
      if (i > j || i < 0) return false;
      u.rows.push_back(i);
      u.values.push_back(f.u_values[p]);
    }
    u.starts[j + 1] = static_cast<int>(u.rows.size());
  }
  for (const double d : inverse_diagonal_)
    if (!std::isfinite(d) || d == 0.0) return false;
  transpose(u, n, ut_);
  Triangle lt;
  transpose(l_, n, lt);
  split_rows(lt, n, true, nullptr, lt_);
  // U's rows divided by their diagonal, so that the division is no step of the chain either.
  split_rows(ut_, n, false, inverse_diagonal_.data(), ut_split_);
  // The orders as full unknowns.
  row_source_.resize(n);
  row_factor_.resize(n);
  column_target_.resize(n);
  row_position_.assign(full_size, -1);
  column_position_.assign(full_size, -1);
  scaled_ = false;
  for (int k = 0; k < n; ++k) {
    const int r = f.rows[k];
    const int c = f.columns[k];
    if (r < 0 || r >= n || c < 0 || c >= n) return false;
    const int full_r = full_of[r];
    const int full_c = full_of[c];
    if (full_r < 0 || static_cast<std::size_t>(full_r) >= full_size || full_c < 0 ||
        static_cast<std::size_t>(full_c) >= full_size)
      return false;
    row_source_[k] = full_r;
    row_position_[full_r] = k;
    row_factor_[k] = 1.0 / f.row_scale[r];
    if (!std::isfinite(row_factor_[k])) return false;
    if (row_factor_[k] != 1.0) scaled_ = true;
    column_target_[k] = full_c;
    column_position_[full_c] = k;
  }
  work_.assign(n, 0.0);
  n_ = n;
  return true;
}

// The rows are taken by levels and within a level by their count of pairs (the header). Each row's entry
// in the column solved last before it (the largest column below the diagonal, the smallest above it)
// is kept apart and added after the others, so that a row waiting on a row of the level just before
// waits one product and one subtraction instead of its whole sum. A row without entries keeps a zero
// one in its own column. The rest are padded to pairs: an odd count gets a zero entry in the row's own
// column (a finite unknown of the row itself: adds 0). Row i's values are multiplied by scale[i] when
// given.
void TriangularFactors::split_rows(const Triangle& t, int n, bool lower, const double* scale, SplitRows& out) {
  std::vector<int> level(n, 0);
  for (int step = 0; step < n; ++step) {
    const int i = lower ? step : n - 1 - step;
    int l = 0;
    for (int p = t.starts[i]; p < t.starts[i + 1]; ++p) l = std::max(l, level[t.rows[p]] + 1);
    level[i] = l;
  }
  // Within a level by the count of pairs, so that the rows of one count run together.
  const auto pairs_of = [&](int i) { return (t.starts[i + 1] - t.starts[i]) / 2; };
  out.row_of.resize(n);
  for (int step = 0; step < n; ++step) out.row_of[step] = lower ? step : n - 1 - step;
  std::stable_sort(out.row_of.begin(), out.row_of.end(), [&](int a, int b) {
    return level[a] != level[b] ? level[a] < level[b] : pairs_of(a) < pairs_of(b);
  });
  out.runs.clear();
  for (int at = 0; at < n; ++at) {
    const int pairs = pairs_of(out.row_of[at]);
    if (out.runs.empty() || out.runs.back().pairs != pairs) out.runs.push_back({at, pairs});
    out.runs.back().end = at + 1;
  }
  out.starts.assign(n + 1, 0);
  out.rows.clear();
  out.values.clear();
  out.last_column.assign(n, 0);
  out.last_value.assign(n, 0.0);
  out.rows.reserve(t.rows.size() + n);
  out.values.reserve(t.rows.size() + n);
  for (int at = 0; at < n; ++at) {
    const int i = out.row_of[at];
    int last = -1;
    for (int p = t.starts[i]; p < t.starts[i + 1]; ++p)
      if (last < 0 || (lower ? t.rows[p] > t.rows[last] : t.rows[p] < t.rows[last])) last = p;
    const double by = scale ? scale[i] : 1.0;
    out.last_column[at] = last < 0 ? i : t.rows[last];
    out.last_value[at] = last < 0 ? 0.0 : t.values[last] * by;
    int count = 0;
    for (int p = t.starts[i]; p < t.starts[i + 1]; ++p) {
      if (p == last) continue;
      out.rows.push_back(t.rows[p]);
      out.values.push_back(t.values[p] * by);
      ++count;
    }
    if (count % 2 != 0) {
      out.rows.push_back(i);
      out.values.push_back(0.0);
    }
    out.starts[at + 1] = static_cast<int>(out.rows.size());
  }
}

void TriangularFactors::transpose(const Triangle& t, int n, Triangle& out) {
  out.starts.assign(n + 1, 0);
  for (const int i : t.rows) ++out.starts[i + 1];
  for (int i = 0; i < n; ++i) out.starts[i + 1] += out.starts[i];
  out.rows.resize(t.rows.size());
  out.values.resize(t.rows.size());
  std::vector<int> next(out.starts.begin(), out.starts.end() - 1);
  for (int j = 0; j < n; ++j) {
    for (int p = t.starts[j]; p < t.starts[j + 1]; ++p) {
      const int q = next[t.rows[p]]++;
      out.rows[q] = j;
      out.values[q] = t.values[p];
    }
  }
}

void TriangularFactors::forward(const std::vector<double>& full_b, std::vector<double>& z, double sign) const {
  const int n = n_;
  z.resize(n);
  if (scaled_) {
    for (int k = 0; k < n; ++k) z[k] = full_b[row_source_[k]] * (sign * row_factor_[k]);
  } else {
    for (int k = 0; k < n; ++k) z[k] = sign * full_b[row_source_[k]];
  }
  // By rows: each unknown a sum of those before it (no stores in the inner loop).
  solve_rows(lt_, nullptr, z.data());
}

void TriangularFactors::forward_without_negligible(const std::vector<double>& full_b, double negligible,
                                                   std::vector<double>& z, double sign) const {
  // By columns the work is the reached columns' entries; by rows all of L in loops of a fixed count.
  // Above this share of nonzero entries the rows are the faster.
  constexpr int kMostNonzeroShare = 4;  // one in
  const int n = n_;
  z.resize(n);
  int nonzero = 0;
  for (int k = 0; k < n; ++k) {
    const double b = full_b[row_source_[k]];
    const bool kept = !(std::abs(b) < negligible);  // a NaN too
    z[k] = kept ? sign * row_factor_[k] * b : 0.0;
    nonzero += kept;
  }
  if (nonzero * kMostNonzeroShare > n) {
    solve_rows(lt_, nullptr, z.data());
    return;
  }
  const int* __restrict starts = l_.starts.data();
  const int* __restrict rows = l_.rows.data();
  const double* __restrict values = l_.values.data();
  double* __restrict x = z.data();
  visit_unless_zero_by_fours(x, 0, n, [&](int j) {
    const double xj = x[j];
    if (xj == 0.0) return;
    for (int p = starts[j]; p < starts[j + 1]; ++p) x[rows[p]] -= values[p] * xj;
  });
}

void TriangularFactors::backward(std::vector<double>& z, std::vector<double>& full_x) const {
  solve_rows(ut_split_, inverse_diagonal_.data(), z.data());
  for (int k = 0; k < n_; ++k) full_x[column_target_[k]] = z[k];
}

void TriangularFactors::forward_unit(int row, SparseColumn& out) { unit_solve(l_, nullptr, row, out); }

void TriangularFactors::transposed_backward_unit(int column, SparseColumn& out) {
  unit_solve(ut_, inverse_diagonal_.data(), column, out);
}

// x = T⁻¹·e_start for T lower triangular with the strict part t and the diagonal 1/inverse_diagonal
// (unit without it): the columns from start on, in their order (an order in which they can be
// applied), each applied when its entry is nonzero; work_ is all zero between the calls.
void TriangularFactors::unit_solve(const Triangle& t, const double* inverse_diagonal, int start, SparseColumn& out) {
  out.clear();
  if (start < 0 || start >= n_) return;
  double* x = work_.data();
  x[start] = 1.0;
  visit_unless_zero_by_fours(x, start, n_, [&](int j) {
    if (x[j] == 0.0) return;
    const double xj = inverse_diagonal ? x[j] * inverse_diagonal[j] : x[j];
    x[j] = 0.0;
    out.index.push_back(j);
    out.value.push_back(xj);
    for (int p = t.starts[j]; p < t.starts[j + 1]; ++p) x[t.rows[p]] -= t.values[p] * xj;
  });
}

}  // namespace velto::engine
