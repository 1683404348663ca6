/*
 * Checks how a column settles on a kind, how it converts its values and how values of different
 * kinds compare. A column built from plain values infers its kind, one built with a declared kind
 * refuses values that do not fit, and later appends widen the kind instead of failing. The
 * ordering tests at the end cover the comparison and hashing that let 1 and 1.0 count as one
 * value.
 */
#include "core/table/column.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/error/error.h"
#include "core/table/value_order.h"
#include "support/values.h"

namespace velto {
namespace {

using test::null;

TEST(ColumnType, IsInferredFromTheValues) {
  // Nulls have no say in the kind. Integers mixed with reals give Float, while flags mixed with
  // integers fall to Text, as does a column with no values or nothing but nulls.
  const struct {
    std::vector<Value> values;
    ColumnType type;
    const char* name;
  } cases[] = {
      {{1, 2, null}, ColumnType::Int, "int64"},
      {{1, 2.5}, ColumnType::Float, "float64"},
      {{null, 2.5, 3}, ColumnType::Float, "float64"},
      {{"a", null, "b"}, ColumnType::Text, "object"},
      {{1, "a"}, ColumnType::Text, "object"},
      {{1, 2.5, "a"}, ColumnType::Text, "object"},
      {{true, false, null}, ColumnType::Bool, "bool"},
      {{true, 1}, ColumnType::Text, "object"},
      {{null, null}, ColumnType::Text, "object"},
      {{}, ColumnType::Text, "object"},
  };
  for (const auto& c : cases) {
    const Column column = Column::from_values(c.values);
    EXPECT_EQ(column.type(), c.type) << c.name;
    EXPECT_EQ(column_type_name(column.type()), c.name);
  }
}

TEST(ColumnType, FloatColumnStoresIntegersAsRealsObjectColumnKeepsThemAsGiven) {
  const Column real = Column::from_values({1, 2.5});
  EXPECT_TRUE(is_double(real[0]));
  EXPECT_EQ(std::get<double>(real[0]), 1.0);

  const Column mixed = Column::from_values({1, 2.5, "a"});
  EXPECT_TRUE(is_int(mixed[0]));
  EXPECT_TRUE(is_double(mixed[1]));
}

TEST(Column, DeclaredKindRefusesValuesOfAnotherKind) {
  EXPECT_NO_THROW(Column(ColumnType::Int, {1, null}));
  EXPECT_NO_THROW(Column(ColumnType::Float, {1, 2.5}));
  // Text is the kind for mixed values, so it takes the integer 1 beside "a"; Float takes integers
  // but not a text that looks like a number.
  EXPECT_NO_THROW(Column(ColumnType::Text, {1, "a"}));
  EXPECT_THROW(Column(ColumnType::Int, {1.5}), TypeError);
  EXPECT_THROW(Column(ColumnType::Bool, {1}), TypeError);
  EXPECT_THROW(Column(ColumnType::Float, {"1.5"}), TypeError);
  EXPECT_EQ(Column(ColumnType::Int, {}).type(), ColumnType::Int);
}

TEST(Column, AppendingWidensTheKind) {
  Column column;
  EXPECT_TRUE(column.type_undecided());
  column.push_back(null);
  // A null leaves the kind open, so the 7 that follows can still make the column Int.
  EXPECT_TRUE(column.type_undecided());
  column.push_back(7);
  EXPECT_EQ(column.type(), ColumnType::Int);
  column.push_back(0.5);
  EXPECT_EQ(column.type(), ColumnType::Float);
  EXPECT_TRUE(values_identical(column[1], Value(7.0)));  // earlier integers converted
  column.push_back(3);
  EXPECT_TRUE(values_identical(column[3], Value(3.0)));
  column.set(0, "x");
  EXPECT_EQ(column.type(), ColumnType::Text);
  EXPECT_TRUE(values_identical(column[0], Value("x")));
  // The column has four values by now, so position 9 is out of range; set does not extend it.
  EXPECT_THROW(column.set(9, 1), IndexError);

  Column declared(ColumnType::Bool);
  // Appending an integer to a Bool column widens it to Text, whereas the constructor with a
  // declared kind throws for the same mix.
  declared.push_back(1);
  EXPECT_EQ(declared.type(), ColumnType::Text);

  Column texts(ColumnType::Text, {Value("a"), Value(2)});
  texts.append(Column(ColumnType::Text, {null, Value(3.5)}));
  EXPECT_EQ(texts.type(), ColumnType::Text);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_TRUE(texts.is_null(2));
  EXPECT_TRUE(values_identical(texts[3], Value(3.5)));  // kept as given
  Column undecided;
  undecided.push_back(null);
  undecided.append(Column(ColumnType::Text, {Value(4)}));
  EXPECT_EQ(undecided.type(), ColumnType::Text);  // the declared kind of the appended column decides
}

TEST(Column, ConvertsToAnotherKind) {
  const Column text = Column::from_values({"1", " 2.5 ", null});
  EXPECT_EQ(text.astype(ColumnType::Float), Column(ColumnType::Float, {1.0, 2.5, null}));
  // Blanks around the number are ignored, and 2.5 becomes the integer 2 without an error.
  EXPECT_EQ(text.astype(ColumnType::Int), Column(ColumnType::Int, {1, 2, null}));
  EXPECT_EQ(Column({1.0, 0.5}).astype(ColumnType::Text), Column(ColumnType::Text, {"1.0", "0.5"}));
  EXPECT_EQ(Column({0, 2}).astype(ColumnType::Bool), Column(ColumnType::Bool, {false, true}));
  EXPECT_THROW(Column({"abc"}).astype(ColumnType::Float), ValueError);
  // NaN has no integer value, so the conversion throws instead of storing an arbitrary number.
  EXPECT_THROW(Column({std::numeric_limits<double>::quiet_NaN()}).astype(ColumnType::Int), ValueError);
}

TEST(Column, TakesRowsAndListsDistinctValues) {
  // The 1.0 makes the whole column Float, so the integers are stored as reals.
  const Column column{3, 1, 3, null, 1.0};
  // Rows come in the order asked for, and kNoRow yields a null: positions 4, none and 0 give 1.0,
  // null and 3.0.
  EXPECT_EQ(column.take(std::vector<std::size_t>{4, kNoRow, 0}), Column(ColumnType::Float, {1.0, null, 3.0}));
  const auto distinct = column.distinct_values();
  ASSERT_EQ(distinct.size(), 2u);  // 1 and 1.0 are one value, the null is left out
  EXPECT_TRUE(values_equal(distinct[0], Value(3)));
  EXPECT_TRUE(values_equal(distinct[1], Value(1)));
  EXPECT_EQ(column.null_count(), 1u);
}

TEST(ValueOrder, OrdersNumbersThenTextsThenNull) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each value orders strictly before the next.
  const std::vector<Value> ascending = {
      -1e300, std::int64_t{-9223372036854775807LL - 1}, -1.5, false, 0.5, true, 2,
      9007199254740993LL, 1e19, nan, "", "Zeta", "alpha", "Ёлка", "ёлка", null};
  // Each neighbouring pair is compared both ways round, so a comparison that is not antisymmetric
  // fails as well.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(compare_values(ascending[i], ascending[i + 1]), 0) << i;
    EXPECT_GT(compare_values(ascending[i + 1], ascending[i]), 0) << i;
  }
  // Equal across kinds, with hashes that agree.
  const std::pair<Value, Value> equal[] = {{1, 1.0}, {true, 1}, {0.0, -0.0}, {nan, nan}, {null, null}, {"а", "а"}};
  for (const auto& [a, b] : equal) {
    EXPECT_EQ(compare_values(a, b), 0);
    // Values that compare equal must hash alike, or a hash table would keep 1 and 1.0 as two
    // entries.
    EXPECT_EQ(hash_value(a), hash_value(b));
  }
  // 9007199254740993 is 2^53 + 1, which a double cannot hold; converted, it would round to 2^53
  // and wrongly compare equal.
  EXPECT_NE(compare_values(9007199254740993LL, 9007199254740992.0), 0);  // exact, not through double
  // Identity is stricter than equality, as it also asks for the same kind, yet it accepts NaN
  // against NaN, which the == of doubles does not.
  EXPECT_FALSE(values_identical(1, 1.0));
  EXPECT_TRUE(values_identical(nan, nan));
}

}  // namespace
}  // namespace velto
