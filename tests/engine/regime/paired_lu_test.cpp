// Our refactorisation on the order of a fresh factorisation: new values of the same pattern solve their
// own matrix and its transpose; a pivot that vanishes on that order, or singular values, send the
// sparse LU back to a fresh factorisation.

#include "engine/regime/paired_lu.h"
#include "engine/regime/sparse_lu.h"
#include "engine/regime/triangular_factors.h"
#include "sparse_test_matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace velto::engine {
namespace {

std::vector<double> paired_test_rhs(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> b(n);
  for (auto& v : b) v = value(random);
  return b;
}

void paired_expect_solves(const TriangularTestMatrix& a, SparseLu& lu, unsigned seed) {
  const auto b = paired_test_rhs(a.n, seed);
  auto x = b;
  ASSERT_EQ(lu.solve(x.data()), LuStatus::Ok);
  const auto ax = a.times(x);
  auto y = b;
  ASSERT_EQ(lu.solve_transposed(y.data()), LuStatus::Ok);
  const auto aty = a.transposed_times(y);
  for (int i = 0; i < a.n; ++i) {
    EXPECT_NEAR(ax[i], b[i], 1e-9) << "A·x, row " << i;
    EXPECT_NEAR(aty[i], b[i], 1e-9) << "Aᵀ·y, row " << i;
  }
}

// Grid-like matrices by node blocks (the diagonal pivots hold) and with weak diagonals (the fresh
// factorisation pivots off the diagonal), each refactorised at values up to 30 % off.
TEST(PairedLu, RefactorisedValuesSolveTheirMatrixAndItsTranspose) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    for (const bool by_nodes : {true, false}) {
      TriangularTestMatrix a = by_nodes ? NodeBlockMatrix(70, seed).dense_part : TriangularTestMatrix(90, seed);
      for (const bool block_triangular : {false, true}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << (by_nodes ? " by nodes" : " weak diagonals")
                                        << (block_triangular ? " block triangular" : ""));
        auto changed = a;
        changed.perturb(seed + 100, 0.3);
        SparseLu lu;
        lu.use_block_triangular(block_triangular);
        ASSERT_EQ(lu.analyse(a.n, a.starts, a.rows), LuStatus::Ok);
        ASSERT_EQ(lu.factor(a.values.data()), LuStatus::Ok);
        paired_expect_solves(a, lu, seed);
        ASSERT_EQ(lu.factor(changed.values.data()), LuStatus::Ok);
        paired_expect_solves(changed, lu, seed + 1);
        // And back: the kept order serves both.
        ASSERT_EQ(lu.factor(a.values.data()), LuStatus::Ok);
        paired_expect_solves(a, lu, seed + 2);
      }
    }
  }
}

// A node's two unknowns pair up; the factors extracted give our triangular solves the same answers.
TEST(PairedLu, PairsTheUnknownsOfANodeAndHandsOnItsFactors) {
  const NodeBlockMatrix m(70, 4);
  const auto& a = m.dense_part;
  SparseLu lu;
  lu.use_block_triangular(false);
  ASSERT_EQ(lu.analyse(a.n, a.starts, a.rows), LuStatus::Ok);
  ASSERT_EQ(lu.factor(a.values.data()), LuStatus::Ok);
  LuFactorsCsc fresh;
  ASSERT_EQ(lu.extract(fresh), LuStatus::Ok);

  auto changed = a;
  changed.perturb(7, 0.3);
  PairedLu paired;
  ASSERT_TRUE(paired.plan(fresh, a.starts, a.rows));
  // 56 of the 70 nodes have two unknowns.
  EXPECT_LE(paired.pair_count(), a.n - 50);
  ASSERT_TRUE(paired.factor(changed.values.data()));
  EXPECT_GT(paired.rcond(), 0.0);
  EXPECT_GT(paired.growth(changed.values.data()), 0.0);
  const auto b = paired_test_rhs(a.n, 8);
  auto x = b;
  paired.solve(x.data());
  const auto ax = changed.times(x);
  for (int i = 0; i < a.n; ++i) EXPECT_NEAR(ax[i], b[i], 1e-9) << i;

  LuFactorsCsc extracted;
  paired.extract(extracted);
  std::vector<int> identity(a.n);
  for (int k = 0; k < a.n; ++k) identity[k] = k;
  TriangularFactors factors;
  ASSERT_TRUE(factors.assign(std::move(extracted), identity, a.n));
  std::vector<double> z, theirs(a.n);
  factors.forward(b, z);
  factors.backward(z, theirs);
  for (int i = 0; i < a.n; ++i) EXPECT_NEAR(theirs[i], x[i], 1e-12 * (1 + std::abs(x[i]))) << i;
}

TEST(PairedLu, AVanishingPivotOrSingularValuesGoBackToAFreshFactorisation) {
  const NodeBlockMatrix m(40, 9);
  const auto& a = m.dense_part;
  SparseLu lu;
  ASSERT_EQ(lu.analyse(a.n, a.starts, a.rows), LuStatus::Ok);
  ASSERT_EQ(lu.factor(a.values.data()), LuStatus::Ok);
  LuFactorsCsc fresh;
  ASSERT_EQ(lu.extract(fresh), LuStatus::Ok);

  // The first pivot of the kept order made 0: the matrix stays regular, the order does not.
  auto vanishing = a;
  const int pivot_row = fresh.rows[0], pivot_column = fresh.columns[0];
  for (int p = a.starts[pivot_column]; p < a.starts[pivot_column + 1]; ++p)
    if (a.rows[p] == pivot_row) vanishing.values[p] = 0.0;
  vanishing.dense[static_cast<std::size_t>(pivot_row) * a.n + pivot_column] = 0.0;
  PairedLu paired;
  ASSERT_TRUE(paired.plan(fresh, a.starts, a.rows));
  EXPECT_FALSE(paired.factor(vanishing.values.data()));
  ASSERT_EQ(lu.factor(vanishing.values.data()), LuStatus::Ok);
  paired_expect_solves(vanishing, lu, 10);

  // A column of zeros: singular, named by its column.
  auto singular = a;
  const int column = 5;
  for (int p = a.starts[column]; p < a.starts[column + 1]; ++p) singular.values[p] = 0.0;
  EXPECT_EQ(lu.factor(singular.values.data()), LuStatus::Singular);
  EXPECT_EQ(lu.singular_column(), column);
  ASSERT_EQ(lu.factor(a.values.data()), LuStatus::Ok);
  paired_expect_solves(a, lu, 11);
}

}  // namespace
}  // namespace velto::engine
