#include "core/table/growing_column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error/error.h"

namespace velto {
namespace {

// The pushes of a Column decide its kind and cells; a growing column fed the same values, whole
// columns or single cells, must end in the same place.
TEST(GrowingColumn, KindsAndCellsFollowTheValuesAsAColumnOfTheSamePushes) {
  const std::vector<std::vector<Value>> cases = {
      {},
      {Value{}, Value{}},
      {std::int64_t{1}, Value{}, std::int64_t{-3}},
      {std::int64_t{1}, 2.5, Value{}},                        // integers meeting reals give reals
      {Value{}, std::int64_t{7}, 2.5, std::string("x")},      // then a text keeps the reals as reals
      {true, std::int64_t{1}},                                // flags meeting integers give Text
      {std::string("a"), std::int64_t{4}, false, std::string("a")},
      {2.5, std::int64_t{3}},                                 // an integer into reals is a real
  };
  for (const auto& values : cases) {
    Column expected;
    GrowingColumn pushed;
    for (const Value& v : values) {
      expected.push_back(v);
      pushed.push_back(v);
    }
    EXPECT_EQ(pushed.to_column(), expected) << values.size();
    EXPECT_EQ(pushed.type(), expected.type());
    EXPECT_EQ(pushed.type_undecided(), expected.type_undecided());
    ASSERT_EQ(pushed.size(), values.size());
    for (std::size_t r = 0; r < values.size(); ++r) EXPECT_EQ(pushed[r], expected[r]) << r;

    // The same values as whole columns of their own declared kind, one per value.
    GrowingColumn appended;
    for (const Value& v : values) {
      const auto kind = type_of_value(v);
      appended.append(Column(kind.value_or(ColumnType::Float), {v}));
    }
    EXPECT_EQ(appended.to_column(), expected);

    // And as one whole column, of the kind its values give and as texts kept as they stand, after
    // cells already there: a widening part way converts the cells before it in the same column.
    for (const Column& whole : {Column::from_values(values), Column(ColumnType::Text, values)}) {
      GrowingColumn after_cells;
      after_cells.append_nulls(2);
      after_cells.append(whole);
      Column expected_after;
      expected_after.append_nulls(2);
      for (const Value& v : values) expected_after.push_back(v);
      EXPECT_EQ(after_cells.to_column(), expected_after) << values.size();
      for (std::size_t r = 0; r < expected_after.size(); ++r) EXPECT_EQ(after_cells[r], expected_after[r]) << r;
    }
  }
}

TEST(GrowingColumn, AppendsTypedColumnsNullsAndRepeatsAcrossChunks) {
  std::vector<std::int64_t> numbers(40'000);
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<std::int64_t>(i);
  GrowingColumn column;
  column.append(Column(ColumnType::Float, {Value{}, Value{}}));  // nulls only: the kind stays open
  EXPECT_TRUE(column.type_undecided());
  column.append(Column::from_integers(numbers));
  column.push_repeated(std::int64_t{-1}, 20'000);
  column.append_nulls(3);
  EXPECT_EQ(column.type(), ColumnType::Int);
  ASSERT_EQ(column.size(), 60'005u);
  EXPECT_TRUE(column.is_null(1));
  EXPECT_EQ(column[2 + 39'999], Value{std::int64_t{39'999}});
  EXPECT_EQ(column[2 + 40'000 + 19'999], Value{std::int64_t{-1}});
  EXPECT_TRUE(column.is_null(60'004));

  column.push_back(0.5);  // every integer before becomes a real
  EXPECT_EQ(column.type(), ColumnType::Float);
  EXPECT_EQ(column[2 + 123], Value{123.0});
  EXPECT_EQ(column.cell(2 + 123), GrowingColumn::Cell::Real);
  EXPECT_THROW(column.at(60'006), IndexError);
}

TEST(GrowingColumn, TextsAreKeptOnceAndReadBackInTheirPlaces) {
  GrowingColumn column;
  const Column first(ColumnType::Text, {std::string("Линия 1"), std::string("Линия 2"), Value{}});
  const Column second(ColumnType::Text, {std::string("Линия 2"), std::string("Линия 1"), std::string("Линия 3")});
  column.append(first);
  column.append(second);
  column.push_repeated(std::string("Линия 1"), 2);
  const std::vector<Value> expected = {std::string("Линия 1"), std::string("Линия 2"), Value{},
                                       std::string("Линия 2"), std::string("Линия 1"), std::string("Линия 3"),
                                       std::string("Линия 1"), std::string("Линия 1")};
  ASSERT_EQ(column.size(), expected.size());
  for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(column[r], expected[r]) << r;
  EXPECT_EQ(column.text_at(0).data(), column.text_at(4).data());  // one copy of each text
  EXPECT_EQ(column.text_at(0).data(), column.text_at(7).data());

  column.set(2, std::int64_t{5});  // a number among texts is kept as given
  column.set(0, std::string("Линия 9"));
  EXPECT_EQ(column[2], Value{std::int64_t{5}});
  EXPECT_EQ(column[0], Value{std::string("Линия 9")});
  EXPECT_EQ(column[4], Value{std::string("Линия 1")});
  EXPECT_EQ(column.type(), ColumnType::Text);
  EXPECT_THROW(column.set(8, Value{}), IndexError);
}

}  // namespace
}  // namespace velto
