// Our triangular solves on the extracted factors agree with the sparse LU's own solve, and the sparse
// solves with one nonzero agree with the dense ones.

#include "engine/regime/sparse_lu.h"
#include "engine/regime/triangular_factors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace velto::engine {
namespace {

// A sparse unsymmetric matrix of a grid-like pattern (ring plus random chords), with weak diagonals
// in some rows so that the factorisation pivots off the diagonal.
struct TriangularTestMatrix {
  int n = 0;
  std::vector<int> starts, rows;
  std::vector<double> values;
  std::vector<double> dense;  // row-major

  explicit TriangularTestMatrix(int size, unsigned seed) : n(size), dense(static_cast<std::size_t>(size) * size, 0.0) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> node(0, n - 1);
    const auto set = [&](int i, int j, double v) { dense[static_cast<std::size_t>(i) * n + j] = v; };
    for (int i = 0; i < n; ++i) {
      set(i, i, i % 7 == 3 ? 1e-3 : 4.0 + value(random));
      set(i, (i + 1) % n, value(random));
      set((i + 1) % n, i, value(random));
    }
    for (int c = 0; c < n / 2; ++c) {
      const int i = node(random), j = node(random);
      set(i, j, value(random));
      set(j, i, value(random));
    }
    compress();
  }
  TriangularTestMatrix() = default;
  // The compressed columns of `dense`.
  void compress() {
    starts.assign(1, 0);
    rows.clear();
    values.clear();
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const double v = dense[static_cast<std::size_t>(i) * n + j];
        if (v == 0.0) continue;
        rows.push_back(i);
        values.push_back(v);
      }
      starts.push_back(static_cast<int>(rows.size()));
    }
  }
  std::vector<double> times(const std::vector<double>& x) const {
    std::vector<double> b(n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i] += dense[static_cast<std::size_t>(i) * n + j] * x[j];
    return b;
  }
};

// The sparse LU of `a` without the block triangular form, and its factors extracted.
void factorise_plainly(const TriangularTestMatrix& a, SparseLu& lu, LuFactorsCsc& extracted) {
  lu.use_block_triangular(false);
  ASSERT_EQ(lu.analyse(a.n, a.starts, a.rows), LuStatus::Ok);
  ASSERT_EQ(lu.factor(a.values.data()), LuStatus::Ok);
  ASSERT_EQ(lu.extract(extracted), LuStatus::Ok);
}

std::vector<int> triangular_identity_order(int n) {
  std::vector<int> order(n);
  for (int k = 0; k < n; ++k) order[k] = k;
  return order;
}

TEST(TriangularFactors, SolvesAsTheSparseLuDoesWithAndWithoutBlockTriangularForm) {
  for (const bool block_triangular : {false, true}) {
    for (const unsigned seed : {1u, 2u, 3u}) {
      const TriangularTestMatrix a(60, seed);
      SparseLu lu;
      lu.use_block_triangular(block_triangular);
      ASSERT_EQ(lu.analyse(a.n, a.starts, a.rows), LuStatus::Ok);
      ASSERT_EQ(lu.factor(a.values.data()), LuStatus::Ok);
      LuFactorsCsc extracted;
      const auto status = lu.extract(extracted);
      if (block_triangular && status == LuStatus::Failed) continue;  // coupled blocks: not extractable
      ASSERT_EQ(status, LuStatus::Ok);
      TriangularFactors factors;
      ASSERT_TRUE(factors.assign(std::move(extracted), triangular_identity_order(a.n), a.n));

      std::mt19937 random(seed + 10);
      std::uniform_real_distribution<double> value(-1.0, 1.0);
      std::vector<double> b(a.n);
      for (auto& v : b) v = value(random);
      std::vector<double> theirs = b;
      ASSERT_EQ(lu.solve(theirs.data()), LuStatus::Ok);
      std::vector<double> z, ours(a.n);
      factors.forward(b, z);
      factors.backward(z, ours);
      const auto residual = a.times(ours);
      for (int i = 0; i < a.n; ++i) {
        EXPECT_NEAR(ours[i], theirs[i], 1e-9 * (1 + std::abs(theirs[i]))) << i;
        EXPECT_NEAR(residual[i], b[i], 1e-9) << i;
      }
    }
  }
}

// A Jacobian-like matrix of nodes with two unknowns (a full 2×2 block per coupling) or one (a node of
// fixed voltage), its reduced unknowns mapped onto full vectors of two entries per node.
struct NodeBlockMatrix {
  TriangularTestMatrix dense_part;
  std::vector<int> full_of;  // full unknown of each reduced one
  int full_size = 0;

  NodeBlockMatrix(int nodes, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> node(0, nodes - 1);
    std::vector<int> first(nodes + 1, 0);
    for (int i = 0; i < nodes; ++i) {
      const bool two = i % 5 != 2;
      first[i + 1] = first[i] + (two ? 2 : 1);
      full_of.push_back(2 * i);
      if (two) full_of.push_back(2 * i + 1);
    }
    full_size = 2 * nodes;
    auto& a = dense_part;
    a.n = first[nodes];
    a.dense.assign(static_cast<std::size_t>(a.n) * a.n, 0.0);
    const auto couple = [&](int i, int j, double scale) {
      for (int r = first[i]; r < first[i + 1]; ++r)
        for (int c = first[j]; c < first[j + 1]; ++c) a.dense[static_cast<std::size_t>(r) * a.n + c] = scale * value(random);
    };
    for (int i = 0; i < nodes; ++i) {
      couple(i, i, 1.0);
      for (int r = first[i]; r < first[i + 1]; ++r) a.dense[static_cast<std::size_t>(r) * a.n + r] += 6.0;
      couple(i, (i + 1) % nodes, 1.0);
      couple((i + 1) % nodes, i, 1.0);
    }
    for (int c = 0; c < nodes / 2; ++c) {
      const int i = node(random), j = node(random);
      if (i == j) continue;
      couple(i, j, 1.0);
      couple(j, i, 1.0);
    }
    a.compress();
  }
};

TEST(TriangularFactors, SolvesNodesOfOneAndTwoUnknownsAsTheSparseLuDoes) {
  for (const unsigned seed : {4u, 5u, 6u}) {
    const NodeBlockMatrix m(70, seed);
    const auto& a = m.dense_part;
    SparseLu lu;
    LuFactorsCsc extracted;
    factorise_plainly(a, lu, extracted);
    if (HasFatalFailure()) return;
    TriangularFactors factors;
    ASSERT_TRUE(factors.assign(std::move(extracted), m.full_of, m.full_size));
    std::mt19937 random(seed + 20);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> b(a.n), full_b(m.full_size, 0.0);
    for (int k = 0; k < a.n; ++k) full_b[m.full_of[k]] = b[k] = value(random);
    std::vector<double> theirs = b;
    ASSERT_EQ(lu.solve(theirs.data()), LuStatus::Ok);
    std::vector<double> z, full_x(m.full_size, 0.0);
    factors.forward(full_b, z);
    factors.backward(z, full_x);
    for (int k = 0; k < a.n; ++k)
      EXPECT_NEAR(full_x[m.full_of[k]], theirs[k], 1e-10 * (1 + std::abs(theirs[k]))) << seed << ' ' << k;
  }
}

TEST(TriangularFactors, SparseSolvesEqualTheDenseHalves) {
  const TriangularTestMatrix a(80, 7);
  SparseLu lu;
  LuFactorsCsc extracted;
  factorise_plainly(a, lu, extracted);
  if (HasFatalFailure()) return;
  // The full vectors have twice the unknowns; the odd ones are held.
  std::vector<int> full_of(a.n);
  for (int k = 0; k < a.n; ++k) full_of[k] = 2 * k;
  TriangularFactors factors;
  ASSERT_TRUE(factors.assign(std::move(extracted), full_of, 2 * a.n));
  EXPECT_EQ(factors.row_position(1), -1);
  EXPECT_EQ(factors.column_position(1), -1);

  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> z(a.n);
  for (auto& v : z) v = value(random);
  std::vector<double> kept_z = z, x(2 * a.n);
  factors.backward(kept_z, x);
  SparseColumn sparse;
  for (int k = 0; k < a.n; ++k) {
    const int unknown = 2 * k;
    // L⁻¹·e as the forward half of a unit right-hand side.
    std::vector<double> unit(2 * a.n, 0.0), dense;
    unit[unknown] = 1.0;
    factors.forward(unit, dense);
    factors.forward_unit(factors.row_position(unknown), sparse);
    std::vector<double> spread(a.n, 0.0);
    for (std::size_t p = 0; p < sparse.index.size(); ++p) spread[sparse.index[p]] = sparse.value[p];
    for (int i = 0; i < a.n; ++i) EXPECT_NEAR(spread[i], dense[i], 1e-12) << k << ' ' << i;
    // The row of U⁻¹ that gives the unknown out of the backward half.
    factors.transposed_backward_unit(factors.column_position(unknown), sparse);
    double picked = 0;
    for (std::size_t p = 0; p < sparse.index.size(); ++p) picked += sparse.value[p] * z[sparse.index[p]];
    EXPECT_NEAR(picked, x[unknown], 1e-10 * (1 + std::abs(x[unknown]))) << k;
    EXPECT_EQ(x[unknown + 1], 0.0);
  }
}

// Leaving out the small entries is the forward half of the right-hand side with them set to 0, both
// when few entries are left (by columns) and when most are (by rows, as forward()).
TEST(TriangularFactors, ForwardWithoutNegligibleEntriesSolvesTheRest) {
  const TriangularTestMatrix a(120, 11);
  SparseLu lu;
  LuFactorsCsc extracted;
  factorise_plainly(a, lu, extracted);
  if (HasFatalFailure()) return;
  TriangularFactors factors;
  ASSERT_TRUE(factors.assign(std::move(extracted), triangular_identity_order(a.n), a.n));
  std::mt19937 random(12);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  constexpr double kNegligible = 1e-6;
  for (const int large_every : {40, 2}) {
    std::vector<double> b(a.n), zeroed(a.n);
    for (int k = 0; k < a.n; ++k) {
      b[k] = k % large_every == 0 ? value(random) : 0.9 * kNegligible * value(random);
      zeroed[k] = k % large_every == 0 ? b[k] : 0.0;
    }
    std::vector<double> expected, got;
    factors.forward(zeroed, expected, -1.0);
    factors.forward_without_negligible(b, kNegligible, got, -1.0);
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < a.n; ++i)
      EXPECT_NEAR(got[i], expected[i], 1e-12 * (1 + std::abs(expected[i]))) << large_every << ' ' << i;
  }
}

}  // namespace
}  // namespace velto::engine
