// Columns looked up by name: the answer follows every change of the table's columns (added,
// renamed, names swapped through a third, a copy changed apart from its original), and a column
// renamed through its definition alone is still found under its new name and not the old one.

#include "engine/api/rastr_engine_error.h"
#include "engine/store/table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velto::engine {
namespace {

// A table with enough columns that a lookup cannot be right by luck of order.
Table table_of(int columns) {
  Table t(1, "vetv");
  for (int i = 0; i < columns; ++i)
    t.add_column(ColumnDef{.name = "c" + std::to_string(i), .type = ColumnType::Real}, static_cast<std::uint64_t>(i + 1));
  return t;
}

// Every column found at its own index under its name, and each missing name not found at all.
void expect_names(const Table& t, const std::vector<std::string>& missing, const char* what) {
  for (int i = 0; i < t.column_count(); ++i) {
    EXPECT_EQ(t.find(t.column(i).name()), i) << what << ": " << t.column(i).name();
    EXPECT_EQ(t.find_column(t.column(i).name()), &t.column(i)) << what;
  }
  for (const auto& name : missing) EXPECT_EQ(t.find(name), -1) << what << ": " << name;
}

TEST(TableNames, LookupsFollowTheColumns) {
  const struct {
    const char* what;
    std::function<void(Table&)> change;
    std::vector<std::string> missing;
  } cases[] = {
      {"as made", [](Table&) {}, {"c40", "", "C1", "c1 "}},
      {"added after lookups",
       [](Table& t) {
         (void)t.find("z");
         t.add_column(ColumnDef{.name = "z", .type = ColumnType::Int}, 100);
         t.add_column(ColumnDef{.name = "a", .type = ColumnType::Text}, 101);
       },
       {"c40"}},
      {"renamed", [](Table& t) { t.rename_column(3, "renamed"); }, {"c3"}},
      {"renamed to the name of a removed one",
       [](Table& t) {
         t.rename_column(3, "tmp");
         t.rename_column(7, "c3");
       },
       {"c7"}},
      {"names swapped through a third",
       [](Table& t) {
         t.rename_column(0, "tmp");
         t.rename_column(1, "c0");
         t.rename_column(0, "c1");
       },
       {"tmp"}},
      {"renamed to itself", [](Table& t) { t.rename_column(2, "c2"); }, {"c40"}},
      {"renamed through the definition", [](Table& t) { t.column(5).def().name = "behind"; }, {"c5"}},
  };
  for (const auto& c : cases) {
    Table t = table_of(30);
    expect_names(t, {}, c.what);
    c.change(t);
    expect_names(t, c.missing, c.what);
  }
}

TEST(TableNames, RefusedNamesLeaveTheLookupsAsTheyWere) {
  Table t = table_of(5);
  EXPECT_THROW(t.add_column(ColumnDef{.name = "c2", .type = ColumnType::Real}, 50), RastrEngineError);
  EXPECT_THROW(t.rename_column(1, "c4"), RastrEngineError);
  EXPECT_THROW(t.rename_column(1, ""), RastrEngineError);
  EXPECT_EQ(t.column_count(), 5);
  expect_names(t, {}, "after refusals");
  EXPECT_EQ(t.find("c1"), 1);
  EXPECT_EQ(t.find("c4"), 4);
}

TEST(TableNames, ACopyLooksUpItsOwnColumns) {
  Table original = table_of(8);
  for (const bool with_rows : {false, true}) {
    const auto copy = original.clone(with_rows);
    copy->rename_column(2, "copy_only");
    copy->add_column(ColumnDef{.name = "extra", .type = ColumnType::Real}, 60);
    expect_names(*copy, {"c2"}, "copy");
    EXPECT_EQ(copy->find_column("c3"), &copy->column(3));
    expect_names(original, {"copy_only", "extra"}, "original");
  }
}

}  // namespace
}  // namespace velto::engine
