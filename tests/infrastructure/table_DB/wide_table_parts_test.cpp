// A table with a column per element stored in parts of at most 1,000 element columns and read back
// whole.
#include "infrastructure/table_DB/wide_table_parts.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/sqlite/sqlite_connection.h"
#include "core/table/row_labels.h"
#include "infrastructure/table_DB/name_table_cd.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto {
namespace {

using WideTableParts = test::WorkDbTest;

// Two label levels put two columns ahead of the elements in every part, so a full part of 1,000
// elements has 1,002 columns.
const std::vector<std::string> kLabels{"Тип СРС", "Номер СРС"};

// `elements` columns "e0", "e1", ... of texts; row r of column c holds "r:c"; labels ("О", "r").
DataTable wide(std::size_t elements, std::size_t first_row, std::size_t rows) {
  std::vector<std::pair<ColumnKey, Column>> columns;
  for (std::size_t c = 0; c < elements; ++c) {
    Column column(ColumnType::Text);
    // The row number in the text starts at first_row, so a later batch carries on from an earlier
    // one: wide(2500, 3, 2) makes rows 3 and 4, whose first texts are "3:0" and "4:0".
    for (std::size_t r = first_row; r < first_row + rows; ++r)
      column.push_back(Value{std::to_string(r) + ":" + std::to_string(c)});
    columns.emplace_back(ColumnKey("e" + std::to_string(c)), std::move(column));
  }
  DataTable table = DataTable::from_columns(std::move(columns));
  Column type(ColumnType::Text), number(ColumnType::Text);
  for (std::size_t r = first_row; r < first_row + rows; ++r) {
    type.push_back(Value{std::string("О")});
    number.push_back(Value{std::to_string(r)});
  }
  // The labels are set apart from the element columns here; they become ordinary leading columns
  // only once stored.
  table.set_labels(RowLabels::from_levels({type, number}, kLabels));
  return table;
}

TEST_F(WideTableParts, ThreeThousandElementsGoInThreePartsAndComeBackWholeInRowOrder) {
  // The last argument starts the table anew; false on the next write appends, so 3 rows and 2 rows
  // make the 5 read below.
  wide_table_parts::write("CD_I_1", wide(2500, 0, 3), kLabels, true);
  wide_table_parts::write("CD_I_1", wide(2500, 3, 2), kLabels, false);
  // 2,500 elements split into 1,000, 1,000 and 500, and each part adds its own 2 label columns:
  // 1002, 1002 and 502.
  EXPECT_EQ(columns_of("CD_I_1").size(), 1002u);
  EXPECT_EQ(columns_of("CD_I_1_part2").size(), 1002u);
  EXPECT_EQ(columns_of("CD_I_1_part3").size(), 502u);
  EXPECT_EQ(columns_of("CD_I_1_part3").front(), "Тип СРС");
  // The parts are no tables of controlled elements of their own.
  EXPECT_EQ(NameTableInDBForCD::get_name_table_from_db("I"),
            (std::vector<std::pair<std::int64_t, std::string>>{{1, "CD_I_1"}}));

  const DataTable read = wide_table_parts::read("CD_I_1", kLabels.size());
  // The labels count once in the joined table: 2 + 2,500 columns.
  ASSERT_EQ(read.column_count(), 2502u);
  ASSERT_EQ(read.row_count(), 5u);
  EXPECT_EQ(read.key(0), ColumnKey("Тип СРС"));
  EXPECT_EQ(read.key(2501), ColumnKey("e2499"));
  EXPECT_EQ(read.at(4, 2501), Value(std::string("4:2499")));
  // Column 1002 is element 1000, the first one of the second part, and row 3 is the first row of
  // the second write, so this cell checks both joins at once.
  EXPECT_EQ(read.at(3, 1002), Value(std::string("3:1000")));
  EXPECT_EQ(read.at(4, 1), Value(std::string("4")));
}

TEST_F(WideTableParts, ASmallTableIsOnePartUnderItsOwnNameAndAReplaceStartsItAnew) {
  wide_table_parts::write("CD_U_2", wide(3, 0, 4), kLabels, true);
  // A replace with one row after four: had it appended, the part would hold five.
  wide_table_parts::write("CD_U_2", wide(3, 0, 1), kLabels, true);
  EXPECT_EQ(columns_of("CD_U_2"), (std::vector<std::string>{"Тип СРС", "Номер СРС", "e0", "e1", "e2"}));
  EXPECT_FALSE(sql::check_availability_in_db(db, "CD_U_2_part2"));
  EXPECT_EQ(wide_table_parts::read("CD_U_2", kLabels.size()), sql::get_df_from_sql_query("SELECT * FROM CD_U_2", db));
}

// Windows of the rows a condition keeps, each part paged by its own rowids (here not those of the first
// part), join back into the rows read at once.
TEST_F(WideTableParts, WindowsOfTheKeptRowsJoinBackIntoThemInOrder) {
  wide_table_parts::write("CD_I_4", wide(1500, 0, 7), kLabels, true);
  // Moves the second part's rowids by 100, more than its 7 rows, so no new rowid meets an old one.
  // A window that used the first part's rowids here would miss these rows.
  sql::Connection(db, std::chrono::seconds(5)).execute("UPDATE CD_I_4_part2 SET rowid = rowid + 100");
  const std::string where = "\"Номер СРС\" <> ?";
  const std::vector<Value> params{Value{std::string("3")}};
  const DataTable whole = wide_table_parts::read("CD_I_4", kLabels.size(), where, params);
  ASSERT_EQ(whole.row_count(), 6u);
  // Starts empty and goes unchanged by the test into every call, so read_window itself must move
  // the position on; otherwise the loop would get the first window for ever.
  std::vector<std::int64_t> after;
  std::vector<DataTable> windows;
  for (DataTable window; !(window = wide_table_parts::read_window("CD_I_4", kLabels.size(), where, params, after, 4)).empty();)
    windows.push_back(std::move(window));
  // Row "3" is left out of 7, and the 6 kept rows fill one window of 4 and one of 2.
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].row_count(), 4u);
  for (std::size_t r = 0; r < whole.row_count(); ++r)
    for (std::size_t c = 0; c < whole.column_count(); c += 499) {
      // Row 5 of the whole is row 1 of the second window. The column step of 499 visits 0, 499,
      // 998 and 1497, the last of which lies in the second part.
      const DataTable& window = windows[r / 4];
      ASSERT_EQ(window.column_count(), whole.column_count());
      EXPECT_EQ(window.at(r % 4, c), whole.at(r, c)) << r << ", " << c;
    }
}

TEST_F(WideTableParts, PartsOfDifferentLengthsAreRefusedNamingTheTable) {
  wide_table_parts::write("CD_I_3", wide(1500, 0, 2), kLabels, true);
  // Copies one row of the second part back into it, giving it 3 rows against 2 in the first.
  append("CD_I_3_part2", sql::get_df_from_sql_query("SELECT * FROM CD_I_3_part2 LIMIT 1", db));
  // Caught by hand because the text is compared too: it must name the table, the odd part and both
  // row counts.
  try {
    wide_table_parts::read("CD_I_3", kLabels.size());
    FAIL();
  } catch (const sql::DatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Таблица CD_I_3 хранится не полностью: строк в части CD_I_3_part2 3, в первой части 2.");
  }
}

}  // namespace
}  // namespace velto
