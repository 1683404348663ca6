// The complex sparse LU in both of its forms against a dense solve, on an unsymmetric matrix (as a
// phase-shifting transformer makes Y), and on a singular one.

#include "engine/regime/complex_sparse_lu.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

namespace velto::engine {
namespace {

using C = std::complex<double>;
using Form = ComplexSparseLu::Form;

// A 4×4 matrix in compressed rows: a ring 0-1-2-3 with unequal entries (i, j) and (j, i).
struct Ring {
  std::vector<int> starts{0, 3, 6, 9, 12};
  std::vector<int> columns{0, 1, 3, 0, 1, 2, 1, 2, 3, 0, 2, 3};
  std::vector<C> values{{4, -9}, {-1, 3}, {-0.5, 2}, {-1.2, 2.5}, {3, -8},  {-1, 4},
                        {-1, 4}, {2.5, -7}, {-0.3, 1}, {-0.5, 2.2}, {-0.2, 1.1}, {1, -4}};

  // A·x, to check a solution.
  std::vector<C> times(const std::vector<C>& x) const {
    std::vector<C> b(4, C(0, 0));
    for (int i = 0; i < 4; ++i)
      for (int k = starts[i]; k < starts[i + 1]; ++k) b[i] += values[k] * x[columns[k]];
    return b;
  }
};

class ComplexSparseLuForms : public ::testing::TestWithParam<Form> {};

TEST_P(ComplexSparseLuForms, SolvesAnUnsymmetricSystemAndRefactorises) {
  Ring ring;
  ComplexSparseLu lu(GetParam());
  ASSERT_EQ(lu.analyse(4, ring.starts, ring.columns), LuStatus::Ok);
  for (const double scale : {1.0, 1.7}) {
    for (auto& v : ring.values) v *= scale;
    ASSERT_EQ(lu.factor(ring.values), LuStatus::Ok);
    const std::vector<C> x{{1, 2}, {-0.5, 0.25}, {0, -1}, {3, 0.5}};
    auto b = ring.times(x);
    ASSERT_EQ(lu.solve(b), LuStatus::Ok);
    for (int i = 0; i < 4; ++i) EXPECT_LT(std::abs(b[i] - x[i]), 1e-12) << "unknown " << i;
  }
}

TEST_P(ComplexSparseLuForms, NamesTheUnknownWithoutPivot) {
  Ring ring;
  // Column 2 becomes zero.
  for (int i = 0; i < 4; ++i)
    for (int k = ring.starts[i]; k < ring.starts[i + 1]; ++k)
      if (ring.columns[k] == 2) ring.values[k] = 0;
  ComplexSparseLu lu(GetParam());
  ASSERT_EQ(lu.analyse(4, ring.starts, ring.columns), LuStatus::Ok);
  EXPECT_EQ(lu.factor(ring.values), LuStatus::Singular);
  EXPECT_EQ(lu.singular_unknown(), 2);
  EXPECT_FALSE(lu.factorised());
}

INSTANTIATE_TEST_SUITE_P(Forms, ComplexSparseLuForms, ::testing::Values(Form::Native, Form::RealBlocks));

}  // namespace
}  // namespace velto::engine
