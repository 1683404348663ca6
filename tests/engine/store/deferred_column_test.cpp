// A real column whose values are computed only when first read or changed.

#include "engine/calc/column_access.h"
#include "engine/store/table.h"

#include <gtest/gtest.h>

#include <memory>

namespace velto::engine {
namespace {

// Defers the fill of a three-row table and checks when it runs and what values come out. Tests
// queue a fill with defer_row_numbers, then read, overwrite, edit or clone the table. The fills
// counter goes up once per row computed, so one complete fill adds 3 and a dropped one adds
// nothing.
struct DeferredColumn : ::testing::Test {
  Table table{1, "vetv"};
  int fills = 0;

  void SetUp() override {
    table.add_column(ColumnDef{.name = "ib", .type = ColumnType::Real}, 1);
    table.add_column(ColumnDef{.name = "sta", .type = ColumnType::Int}, 2);
    table.resize(3);
  }
  void defer_row_numbers(double scale) {
    calc::defer_column_by(table, "ib", [this, scale](std::size_t i) {
      ++fills;
      return i == 2 ? NAN : scale * static_cast<double>(i + 1);
    });
  }
};

TEST_F(DeferredColumn, FillsOnceOnTheFirstReadOfAnyKind) {
  // With scale 10 the rows compute as 10, 20 and NAN. Reading row 1 alone fills the whole column,
  // hence three calls, and the later whole-column read adds none.
  defer_row_numbers(10);
  EXPECT_EQ(fills, 0);
  EXPECT_EQ(table.get(0, 1), Value{20.0});
  EXPECT_EQ(fills, 3);
  // A non-finite value is written as 0, as write_column_by does.
  EXPECT_EQ(table.column("ib").reals(), (std::vector<double>{10, 20, 0}));
  EXPECT_EQ(fills, 3);
}

TEST_F(DeferredColumn, OverwritingTheColumnDropsTheFillUnrun) {
  defer_row_numbers(10);
  // Replaces the first pending fill, and the write of 7.0 then replaces this one, so neither
  // callback is ever called.
  defer_row_numbers(100);
  calc::write_column_by(table, "ib", [](std::size_t) { return 7.0; });
  EXPECT_EQ(table.column("ib").reals(), (std::vector<double>{7, 7, 7}));
  EXPECT_EQ(fills, 0);
}

TEST_F(DeferredColumn, CellWritesAndRowChangesSeeTheFilledValues) {
  defer_row_numbers(10);
  // The pending fill has to run before this write lands. If it ran afterwards it would put 10 back
  // over the 5, and if it were dropped, rows 1 and 2 would lose 20 and 0.
  table.set(0, 0, Value{5.0});
  EXPECT_EQ(table.column("ib").reals(), (std::vector<double>{5, 20, 0}));
  defer_row_numbers(1);
  table.duplicate_row(0);
  EXPECT_EQ(table.column("ib").reals(), (std::vector<double>{1, 1, 2, 0}));
}

TEST_F(DeferredColumn, ACopyKeepsTheValuesOfItsMoment) {
  defer_row_numbers(10);
  const auto copy = table.clone(true);
  defer_row_numbers(100);
  EXPECT_EQ(copy->column("ib").reals(), (std::vector<double>{10, 20, 0}));
  EXPECT_EQ(table.column("ib").reals(), (std::vector<double>{100, 200, 0}));
}

TEST_F(DeferredColumn, AnIntegerColumnIsWrittenAtOnce) {
  calc::defer_column_by(table, "sta", [](std::size_t i) { return static_cast<double>(i); });
  EXPECT_EQ(table.column("sta").ints(), (std::vector<std::int64_t>{0, 1, 2}));
}

}  // namespace
}  // namespace velto::engine
