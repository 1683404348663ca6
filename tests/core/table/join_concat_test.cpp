/*
 * Checks the two ways of combining tables: joins that match rows by key, and concatenation that
 * stacks rows or sets columns side by side. The joins share a left table with repeated, unmatched
 * and null keys and a lookup table with one unused key. The expected tables fix row order, column
 * order and kinds as well as cells, since table equality covers them all. Ill-fitting input must
 * throw.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/table_concat.h"
#include "core/table/table_join.h"
#include "core/table/table_labels.h"
#include "support/values.h"

namespace velto {
namespace {

using test::null;

// Violations keyed by model and combination; models and combinations as lookup tables.
DataTable joined_violations() {
  return DataTable::from_rows({"rm_id", "comb_id", "i_max"}, {
                                                                 {1, 10, 310.0},
                                                                 {2, 20, 120.0},
                                                                 {1, 11, 305.0},
                                                                 {3, 10, 90.0},
                                                                 {null, 10, 50.0},
                                                             });
}
DataTable models() {
  return DataTable::from_rows({"rm_id", "Год", "name"}, {{1, 2025, "зима"}, {2, 2030, "лето"}, {4, 2035, "паводок"}});
}

TEST(Join, LeftJoinManyToOneKeepsLeftRowsAndNullsForMissingKeys) {
  // Ids 3 and null find no model, so their rows stay with nulls in the model columns. Model 4
  // matches no left row and does not appear.
  const DataTable joined = left_join(joined_violations(), models(), {"rm_id"});
  const DataTable expected = DataTable::from_rows({"rm_id", "comb_id", "i_max", "Год", "name"}, {
                                                                                                   {1, 10, 310.0, 2025, "зима"},
                                                                                                   {2, 20, 120.0, 2030, "лето"},
                                                                                                   {1, 11, 305.0, 2025, "зима"},
                                                                                                   {3, 10, 90.0, null, null},
                                                                                                   {null, 10, 50.0, null, null},
                                                                                               });
  EXPECT_EQ(joined, expected);
  EXPECT_EQ(joined.type(3), ColumnType::Int);  // nulls do not turn integers into reals
}

TEST(Join, OneToManyRepeatsTheLeftRowInRightOrder) {
  const DataTable left = DataTable::from_rows({"k", "a"}, {{1, "x"}, {2, "y"}, {3, "z"}});
  const DataTable right = DataTable::from_rows({"k", "b"}, {{2, "p"}, {1, "q"}, {2, "r"}, {2, "s"}});
  // Key 2 matches right rows 0, 2 and 3, giving "p", "r", "s" in that order. The order of the left
  // table comes first: key 1 leads although its match stands second on the right. Key 3 has no
  // match and is kept once.
  const DataTable expected = DataTable::from_rows({"k", "a", "b"}, {
                                                                       {1, "x", "q"},
                                                                       {2, "y", "p"},
                                                                       {2, "y", "r"},
                                                                       {2, "y", "s"},
                                                                       {3, "z", null},
                                                                   });
  EXPECT_EQ(left_join(left, right, {"k"}), expected);
}

TEST(Join, KindsSuffixesAndKeysOfOtherNames) {
  const DataTable left = DataTable::from_rows({"id", "name", "v"}, {{1, "a", 1.0}, {2, "b", 2.0}});
  // The key here is Float while the left one is Int; 2 and 2.0 must still match. "name" is in both
  // tables without being a key, so it needs a suffix on each side, whereas "v" and "w" keep their
  // names.
  const DataTable right = DataTable::from_rows({"rm", "name", "w"}, {{2.0, "B", true}, {5.0, "E", false}});
  // Keys of different names both stay in the result, and the one on the side without a match is
  // null. The suffixes are "_x" and "_y" unless the spec gives others, as the inner case does.
  const struct {
    const char* name;
    JoinSpec spec;
    DataTable expected;
  } cases[] = {
      {"left, keys of other names, Int key meets Float key",
       {{"id"}, {"rm"}, JoinKind::Left},
       DataTable::from_rows({"id", "name_x", "v", "rm", "name_y", "w"},
                            {{1, "a", 1.0, null, null, null}, {2, "b", 2.0, 2.0, "B", true}})},
      {"inner", {{"id"}, {"rm"}, JoinKind::Inner, "_л", "_п"},
       DataTable::from_rows({"id", "name_л", "v", "rm", "name_п", "w"}, {{2, "b", 2.0, 2.0, "B", true}})},
      {"right keeps right rows in right order",
       {{"id"}, {"rm"}, JoinKind::Right},
       DataTable::from_rows({"id", "name_x", "v", "rm", "name_y", "w"},
                            {{2, "b", 2.0, 2.0, "B", true}, {null, null, null, 5.0, "E", false}})},
  };
  for (const auto& c : cases) EXPECT_EQ(join_tables(left, right, c.spec), c.expected) << c.name;

  // A shared key of the same name appears once; a right join takes its values from the right.
  const DataTable right_joined = right_join(models(), joined_violations(), {"rm_id"});
  // Even in a right join the columns of the left table come first.
  EXPECT_EQ(right_joined.keys(), (std::vector<ColumnKey>{"rm_id", "Год", "name", "comb_id", "i_max"}));
  // The rows follow the right table. Ids 3 and null have no model, yet the key column still shows
  // 3, because it is read from the right. Model 4 is left out.
  EXPECT_EQ(right_joined.column("rm_id").values(), (std::vector<Value>{1, 2, 1, 3, null}));
  EXPECT_EQ(right_joined.column("Год").values(), (std::vector<Value>{2025, 2030, 2025, null, null}));

  EXPECT_THROW(left_join(left, right, {"нет"}), KeyError);
  // Two left keys against one right key cannot be paired, so the spec is refused.
  EXPECT_THROW(join_tables(left, right, {{"id", "name"}, {"rm"}}), ValueError);
}

TEST(Concat, RowsUniteColumnsAndFillMissingWithNull) {
  const DataTable a = DataTable::from_rows({"rm_id", "i"}, {{1, 10}, {2, 20}});
  const DataTable b = DataTable::from_rows({"i", "s"}, {{2.5, "x"}});
  const DataTable c = DataTable::from_rows({"rm_id", "flag"}, {{3, true}});
  // The empty table adds neither rows nor columns. Columns are united in order of first
  // appearance: "rm_id" and "i" from the first part, then "s", then "flag".
  const DataTable joined = concat_rows({a, DataTable(), b, c});
  const DataTable expected = DataTable::from_rows({"rm_id", "i", "s", "flag"}, {
                                                                                  {1, 10.0, null, null},
                                                                                  {2, 20.0, null, null},
                                                                                  {null, 2.5, "x", null},
                                                                                  {3, null, null, true},
                                                                              });
  // Ignoring the labels numbers the rows 0 to 3 afresh. The comparison needs that, because the
  // expected table has default labels and labels count in equality.
  EXPECT_EQ(concat_rows({a, b, c}, {.ignore_labels = true}), expected);
  EXPECT_EQ(joined.labels().level(0).values(), (std::vector<Value>{0, 1, 0, 0}));  // labels of the parts
  EXPECT_EQ(joined.type(0), ColumnType::Int);
  // Int cells from one part and a real from another give Float, so 10 becomes 10.0, while the
  // nulls filled into "rm_id" leave it Int.
  EXPECT_EQ(joined.type(1), ColumnType::Float);

  const DataTable texts = DataTable::from_rows({"rm_id"}, {{"4"}});
  // Integers and texts under the same heading have no common number kind, so the column becomes
  // Text.
  EXPECT_EQ(concat_rows({a, texts}).type(0), ColumnType::Text);

  DataTable two_levels;
  two_levels.add_column({"a", "b"}, Column{1});
  // One heading level cannot be stacked on two; concatenation does not fill the shorter heading
  // up.
  EXPECT_THROW(concat_rows({a, two_levels}), ValueError);
  // Both columns of b become row labels here, which makes two label levels against the single one
  // of a.
  EXPECT_THROW(concat_rows({a, columns_to_labels(b, {"i", "s"})}), ValueError);  // label levels differ
}

TEST(Concat, ColumnsSideBySide) {
  const DataTable a = DataTable::from_rows({"x"}, {{1}, {2}});
  const DataTable b = DataTable::from_rows({"y", "z"}, {{"p", 1.5}, {"q", 2.5}});
  EXPECT_EQ(concat_columns({a, b}), DataTable::from_rows({"x", "y", "z"}, {{1, "p", 1.5}, {2, "q", 2.5}}));
  // The headings differ, so what fails is the length: two rows beside one.
  EXPECT_THROW(concat_columns({a, DataTable::from_rows({"y"}, {{1}})}), ValueError);
  // The lengths agree this time, but "x" would appear twice.
  EXPECT_THROW(concat_columns({a, a}), ValueError);
}

}  // namespace
}  // namespace velto
