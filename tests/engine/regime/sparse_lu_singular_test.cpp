// A singular matrix is reported with the column that has no pivot, and in Russian.

#include "engine/regime/sparse_lu.h"

#include <gtest/gtest.h>

namespace velto::engine {
namespace {

TEST(SparseLuSingular, NamesTheColumnWithoutAPivot) {
  // Columns 0 and 2 are independent; column 1 repeats column 0.
  //   [1 1 0]
  //   [2 2 0]
  //   [0 0 3]
  SparseLu lu;
  ASSERT_EQ(lu.analyse(3, {0, 2, 4, 5}, {0, 1, 0, 1, 2}), LuStatus::Ok);
  const double values[] = {1, 2, 1, 2, 3};
  EXPECT_EQ(lu.factor(values), LuStatus::Singular);
  // Either of the two dependent columns, by the pivot order.
  EXPECT_TRUE(lu.singular_column() == 0 || lu.singular_column() == 1) << lu.singular_column();

  const double regular[] = {1, 2, 1, 3, 3};
  EXPECT_EQ(lu.factor(regular), LuStatus::Ok);
  EXPECT_EQ(lu.singular_column(), -1);
}

TEST(SparseLuSingular, CauseTextIsRussianWithTheNode) {
  EXPECT_EQ(factorisation_failure("матрица Якоби", LuStatus::Singular, 12), "матрица Якоби вырождена в узле 12");
  EXPECT_EQ(factorisation_failure("матрица Якоби", LuStatus::IllConditioned, std::nullopt),
            "матрица Якоби плохо обусловлена");
}

}  // namespace
}  // namespace velto::engine
