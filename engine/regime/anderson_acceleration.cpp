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

// a·b and a·c over n entries, in two pairs of SSE2 lanes each (the reductions vectorise without
// reordering options of the compiler, and two independent sums halve the chain of dependent additions).
void anderson_two_dots(const double* a, const double* b, const double* c, std::size_t n, double& ab, double& ac) {
  __m128d sum_ab0 = _mm_setzero_pd(), sum_ac0 = _mm_setzero_pd();
  __m128d sum_ab1 = _mm_setzero_pd(), sum_ac1 = _mm_setzero_pd();
  std::size_t r = 0;
  for (; r + 4 <= n; r += 4) {
    const __m128d x0 = _mm_loadu_pd(a + r);
    const __m128d x1 = _mm_loadu_pd(a + r + 2);
    sum_ab0 = _mm_add_pd(sum_ab0, _mm_mul_pd(x0, _mm_loadu_pd(b + r)));
    sum_ac0 = _mm_add_pd(sum_ac0, _mm_mul_pd(x0, _mm_loadu_pd(c + r)));
    sum_ab1 = _mm_add_pd(sum_ab1, _mm_mul_pd(x1, _mm_loadu_pd(b + r + 2)));
    sum_ac1 = _mm_add_pd(sum_ac1, _mm_mul_pd(x1, _mm_loadu_pd(c + r + 2)));
  }
  double lanes_ab[2], lanes_ac[2];
  _mm_storeu_pd(lanes_ab, _mm_add_pd(sum_ab0, sum_ab1));
  _mm_storeu_pd(lanes_ac, _mm_add_pd(sum_ac0, sum_ac1));
  ab = lanes_ab[0] + lanes_ab[1];
  ac = lanes_ac[0] + lanes_ac[1];
  for (; r < n; ++r) {
    ab += a[r] * b[r];
    ac += a[r] * c[r];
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
  // The new column: ΔS = s − last_raw, ΔX + ΔS = last_taken + ΔS; last_raw ← s.
  const int slot = h.next;
  {
    double* __restrict ds = h.ds[slot].data();
    double* __restrict sum = h.dx_ds[slot].data();
    double* __restrict raw = h.last_raw.data();
    if (h.taken_is_raw) {
      for (std::size_t r = 0; r < n; ++r) {
        const double d = s[r] - raw[r];
        ds[r] = d;
        sum[r] = raw[r] + d;
        raw[r] = s[r];
      }
    } else {
      const double* __restrict taken = h.last_taken.data();
      for (std::size_t r = 0; r < n; ++r) {
        const double d = s[r] - raw[r];
        ds[r] = d;
        sum[r] = taken[r] + d;
        raw[r] = s[r];
      }
    }
  }
  h.next = (h.next + 1) % h.depth;
  h.count = std::min(h.count + 1, h.depth);
  const int p = h.count;
  // Newest column first, so that a near-dependent tail drops the oldest.
  int order[kMaxDepth];
  for (int c = 0; c < p; ++c) order[c] = (h.next - 1 - c + h.depth) % h.depth;
  // One pass: the new column against every held one (Gram row) and every column against s.
  double new_dots[kMaxDepth] = {};
  double rhs_ring[kMaxDepth] = {};
  for (int c = 0; c < p; ++c)
    anderson_two_dots(h.ds[order[c]].data(), h.ds[slot].data(), s, n, new_dots[c], rhs_ring[c]);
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
