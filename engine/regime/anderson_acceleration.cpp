#include "engine/regime/anderson_acceleration.h"

#include <Eigen/Dense>
#include <emmintrin.h>

#include <algorithm>

namespace velto::engine {

namespace {

// Columns whose least-squares problem is this close to rank-deficient are dropped (oldest first).
// (squared, as the normal equations square the condition).
constexpr double kMinRelativePivot = 1e-14;
constexpr int kMaxDepth = 4;

// The new column ΔS = s − last_raw into `ds` and ΔX + ΔS = last_taken + ΔS into `sum`, last_raw ← s,
// and every held column's products with ΔS and with s, in one pass over the vectors (they are larger
// than the cache, so each pass is a trip to memory). Column 0 is the new one, 1… the `Others` held
// ones. Each product is summed in two pairs of SSE2 lanes by fours, the pairs added and then the tail:
// the reductions vectorise without reordering options of the compiler, and two independent sums
// halve the chain of dependent additions.
template <int Others>
void anderson_new_column(const double* s, double* raw, const double* taken, double* ds, double* sum,
                         const double* const* others, std::size_t n, double* with_new, double* with_s) {
  constexpr int kColumns = Others + 1;
  __m128d new0[kColumns], new1[kColumns], s0_sum[kColumns], s1_sum[kColumns];
  for (int c = 0; c < kColumns; ++c) new0[c] = new1[c] = s0_sum[c] = s1_sum[c] = _mm_setzero_pd();
  std::size_t r = 0;
  for (; r + 4 <= n; r += 4) {
    const __m128d s0 = _mm_loadu_pd(s + r), s1 = _mm_loadu_pd(s + r + 2);
    const __m128d raw0 = _mm_loadu_pd(raw + r), raw1 = _mm_loadu_pd(raw + r + 2);
    const __m128d d0 = _mm_sub_pd(s0, raw0), d1 = _mm_sub_pd(s1, raw1);
    _mm_storeu_pd(sum + r, _mm_add_pd(_mm_loadu_pd(taken + r), d0));
    _mm_storeu_pd(sum + r + 2, _mm_add_pd(_mm_loadu_pd(taken + r + 2), d1));
    _mm_storeu_pd(ds + r, d0);
    _mm_storeu_pd(ds + r + 2, d1);
    _mm_storeu_pd(raw + r, s0);
    _mm_storeu_pd(raw + r + 2, s1);
    new0[0] = _mm_add_pd(new0[0], _mm_mul_pd(d0, d0));
    new1[0] = _mm_add_pd(new1[0], _mm_mul_pd(d1, d1));
    s0_sum[0] = _mm_add_pd(s0_sum[0], _mm_mul_pd(d0, s0));
    s1_sum[0] = _mm_add_pd(s1_sum[0], _mm_mul_pd(d1, s1));
    for (int c = 1; c < kColumns; ++c) {
      const __m128d x0 = _mm_loadu_pd(others[c - 1] + r), x1 = _mm_loadu_pd(others[c - 1] + r + 2);
      new0[c] = _mm_add_pd(new0[c], _mm_mul_pd(x0, d0));
      new1[c] = _mm_add_pd(new1[c], _mm_mul_pd(x1, d1));
      s0_sum[c] = _mm_add_pd(s0_sum[c], _mm_mul_pd(x0, s0));
      s1_sum[c] = _mm_add_pd(s1_sum[c], _mm_mul_pd(x1, s1));
    }
  }
  for (int c = 0; c < kColumns; ++c) {
    double lanes[2];
    _mm_storeu_pd(lanes, _mm_add_pd(new0[c], new1[c]));
    with_new[c] = lanes[0] + lanes[1];
    _mm_storeu_pd(lanes, _mm_add_pd(s0_sum[c], s1_sum[c]));
    with_s[c] = lanes[0] + lanes[1];
  }
  for (; r < n; ++r) {
    const double d = s[r] - raw[r];
    sum[r] = taken[r] + d;
    ds[r] = d;
    raw[r] = s[r];
    with_new[0] += d * d;
    with_s[0] += d * s[r];
    for (int c = 1; c < kColumns; ++c) {
      with_new[c] += others[c - 1][r] * d;
      with_s[c] += others[c - 1][r] * s[r];
    }
  }
}

// s ← s − Σ γ_c·columns_c over R columns, and taken ← s, in one pass (SSE2 pairs).
template <int R>
void anderson_subtract(double* s, double* taken, const double* const* columns, const double* g, std::size_t n) {
  __m128d gamma[R];
  const double* column[R];
  for (int c = 0; c < R; ++c) {
    gamma[c] = _mm_set1_pd(g[c]);
    column[c] = columns[c];
  }
  std::size_t r = 0;
  for (; r + 2 <= n; r += 2) {
    __m128d v = _mm_loadu_pd(s + r);
    for (int c = 0; c < R; ++c) v = _mm_sub_pd(v, _mm_mul_pd(gamma[c], _mm_loadu_pd(column[c] + r)));
    _mm_storeu_pd(s + r, v);
    _mm_storeu_pd(taken + r, v);
  }
  for (; r < n; ++r) {
    double v = s[r];
    for (int c = 0; c < R; ++c) v -= g[c] * column[c][r];
    s[r] = v;
    taken[r] = v;
  }
}

}  // namespace

// The ring keeps ΔS and ΔX + ΔS by columns (the step subtracts only their sum) and the Gram entries
// ΔSᵢᵀΔSⱼ, so a step adds one column's dot products instead of forming the whole matrix again, and
// each pass over the vectors does all it can at once.
struct AndersonAcceleration::History {
  int depth;
  std::vector<std::vector<double>> ds;       // columns of ΔS, ring by age
  std::vector<std::vector<double>> dx_ds;    // columns of ΔX + ΔS
  double gram[kMaxDepth][kMaxDepth] = {};    // by ring positions
  std::vector<double> last_raw;
  std::vector<double> last_taken;
  int count = 0;  // columns held
  int next = 0;   // ring position of the next column
  bool started = false;
  bool taken_is_raw = false;  // the last step was taken unchanged: last_taken is last_raw (not copied)
};

AndersonAcceleration::AndersonAcceleration(int depth) : history_(std::make_unique<History>()) {
  history_->depth = std::clamp(depth, 1, kMaxDepth);
  history_->ds.resize(history_->depth);
  history_->dx_ds.resize(history_->depth);
}
AndersonAcceleration::~AndersonAcceleration() = default;

void AndersonAcceleration::restart(std::size_t size) {
  auto& h = *history_;
  if (h.last_raw.size() != size) {
    for (auto& column : h.ds) column.resize(size);
    for (auto& column : h.dx_ds) column.resize(size);
    h.last_raw.resize(size);
    h.last_taken.resize(size);
  }
  h.count = 0;
  h.next = 0;
  h.started = false;
}

void AndersonAcceleration::accelerate(std::vector<double>& step) {
  auto& h = *history_;
  const std::size_t n = step.size();
  double* __restrict s = step.data();
  if (!h.started) {
    h.started = true;
    std::copy(step.begin(), step.end(), h.last_raw.begin());
    h.taken_is_raw = true;
    return;
  }
  // The new column, newest first in `order`, so that a near-dependent tail drops the oldest.
  const int slot = h.next;
  h.next = (h.next + 1) % h.depth;
  h.count = std::min(h.count + 1, h.depth);
  const int p = h.count;
  int order[kMaxDepth];
  for (int c = 0; c < p; ++c) order[c] = (h.next - 1 - c + h.depth) % h.depth;
  const double* others[kMaxDepth] = {};
  for (int c = 1; c < p; ++c) others[c - 1] = h.ds[order[c]].data();
  // Its products with every held column (Gram row) and every column's with s.
  double new_dots[kMaxDepth] = {};
  double rhs_ring[kMaxDepth] = {};
  {
    double* raw = h.last_raw.data();
    // When the last step was taken unchanged, ΔX + ΔS is last_raw + ΔS (read before it is replaced).
    const double* taken = h.taken_is_raw ? raw : h.last_taken.data();
    double* ds = h.ds[slot].data();
    double* sum = h.dx_ds[slot].data();
    switch (p) {
      case 1: anderson_new_column<0>(s, raw, taken, ds, sum, others, n, new_dots, rhs_ring); break;
      case 2: anderson_new_column<1>(s, raw, taken, ds, sum, others, n, new_dots, rhs_ring); break;
      case 3: anderson_new_column<2>(s, raw, taken, ds, sum, others, n, new_dots, rhs_ring); break;
      default: anderson_new_column<3>(s, raw, taken, ds, sum, others, n, new_dots, rhs_ring); break;
    }
  }
  for (int c = 0; c < p; ++c) h.gram[slot][order[c]] = h.gram[order[c]][slot] = new_dots[c];
  // Normal equations ΔSᵀΔS·γ = ΔSᵀs of at most `depth` unknowns.
  Eigen::Matrix<double, kMaxDepth, kMaxDepth> gram;
  Eigen::Matrix<double, kMaxDepth, 1> rhs;
  for (int a = 0; a < p; ++a) {
    rhs(a) = rhs_ring[a];
    for (int b = 0; b < p; ++b) gram(a, b) = h.gram[order[a]][order[b]];
  }
  for (int rank = p; rank > 0; --rank) {
    const Eigen::LDLT<Eigen::MatrixXd> ldlt(gram.topLeftCorner(rank, rank));
    const auto& d = ldlt.vectorD();
    if (ldlt.info() != Eigen::Success || !(d.minCoeff() > kMinRelativePivot * gram(0, 0))) continue;
    const Eigen::VectorXd gamma = ldlt.solve(rhs.head(rank));
    if (!gamma.allFinite()) break;
    // s ← s − Σ γ_c (ΔX + ΔS)_c, and last_taken ← s, in one pass.
    double g[kMaxDepth] = {};
    const double* columns[kMaxDepth] = {};
    for (int c = 0; c < rank; ++c) {
      g[c] = gamma(c);
      columns[c] = h.dx_ds[order[c]].data();
    }
    double* taken = h.last_taken.data();
    switch (rank) {
      case 1: anderson_subtract<1>(s, taken, columns, g, n); break;
      case 2: anderson_subtract<2>(s, taken, columns, g, n); break;
      case 3: anderson_subtract<3>(s, taken, columns, g, n); break;
      default: anderson_subtract<4>(s, taken, columns, g, n); break;
    }
    h.taken_is_raw = false;
    return;
  }
  h.taken_is_raw = true;
}

}  // namespace velto::engine
