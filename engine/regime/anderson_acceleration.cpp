#include "engine/regime/anderson_acceleration.h"

#include <Eigen/Dense>

#include <algorithm>

namespace velto::engine {

namespace {

// Columns whose least-squares problem is this close to rank-deficient are dropped (oldest first).
// (squared, as the normal equations square the condition).
constexpr double kMinRelativePivot = 1e-14;
constexpr int kMaxDepth = 4;

}  // namespace

struct AndersonAcceleration::History {
  int depth;
  Eigen::MatrixXd dx;  // columns of ΔX, ring by age
  Eigen::MatrixXd ds;  // columns of ΔS
  Eigen::VectorXd last_raw;
  Eigen::VectorXd last_taken;
  int count = 0;     // columns held
  int next = 0;      // ring position of the next column
  bool started = false;
};

AndersonAcceleration::AndersonAcceleration(int depth) : history_(std::make_unique<History>()) {
  history_->depth = std::clamp(depth, 1, kMaxDepth);
}
AndersonAcceleration::~AndersonAcceleration() = default;

void AndersonAcceleration::restart(std::size_t size) {
  auto& h = *history_;
  const auto n = static_cast<Eigen::Index>(size);
  if (h.dx.rows() != n) {
    h.dx.resize(n, h.depth);
    h.ds.resize(n, h.depth);
    h.last_raw.resize(n);
    h.last_taken.resize(n);
  }
  h.count = 0;
  h.next = 0;
  h.started = false;
}

void AndersonAcceleration::accelerate(std::vector<double>& step) {
  auto& h = *history_;
  Eigen::Map<Eigen::VectorXd> s(step.data(), static_cast<Eigen::Index>(step.size()));
  if (h.started) {
    h.ds.col(h.next) = s - h.last_raw;
    h.dx.col(h.next) = h.last_taken;
    h.next = (h.next + 1) % h.depth;
    h.count = std::min(h.count + 1, h.depth);
  }
  h.started = true;
  h.last_raw = s;
  if (h.count > 0) {
    // Normal equations ΔSᵀΔS·γ = ΔSᵀs of at most `depth` unknowns, the newest columns first, so
    // that a near-dependent tail drops the oldest.
    const int p = h.count;
    int order[kMaxDepth];
    for (int c = 0; c < p; ++c) order[c] = (h.next - 1 - c + h.depth) % h.depth;
    Eigen::Matrix<double, kMaxDepth, kMaxDepth> gram;
    Eigen::Matrix<double, kMaxDepth, 1> rhs;
    for (int a = 0; a < p; ++a) {
      rhs(a) = h.ds.col(order[a]).dot(s);
      for (int b = 0; b <= a; ++b) gram(a, b) = gram(b, a) = h.ds.col(order[a]).dot(h.ds.col(order[b]));
    }
    for (int rank = p; rank > 0; --rank) {
      const Eigen::LDLT<Eigen::MatrixXd> ldlt(gram.topLeftCorner(rank, rank));
      const auto& d = ldlt.vectorD();
      if (ldlt.info() != Eigen::Success || !(d.minCoeff() > kMinRelativePivot * gram(0, 0))) continue;
      const Eigen::VectorXd gamma = ldlt.solve(rhs.head(rank));
      if (!gamma.allFinite()) break;
      for (int c = 0; c < rank; ++c) s -= gamma(c) * (h.dx.col(order[c]) + h.ds.col(order[c]));
      break;
    }
  }
  h.last_taken = s;
}

}  // namespace velto::engine
