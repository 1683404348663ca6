// Our triangular solves on the extracted factors agree with the sparse LU's own solve, and the sparse
// solves with one nonzero agree with the dense ones.

#include "engine/regime/sparse_lu.h"
#include "engine/regime/triangular_factors.h"
#include "sparse_test_matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace velto::engine {
namespace {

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
