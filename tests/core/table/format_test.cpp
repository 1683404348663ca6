/*
 * Pins the exact text that tables print as: right-aligned cells two spaces apart, row labels on
 * the left, heading levels stacked above. Each case builds a table, at times reshaped first, and
 * compares the whole output, so any change of padding shows up.
 */
#include "core/table/table_format.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/table/table_labels.h"
#include "core/table/table_reshape.h"
#include "support/values.h"

namespace velto {
namespace {

using test::null;

TEST(Format, AlignsCellsByCharactersNotBytes) {
  const DataTable table = DataTable::from_rows({"Узел", "U"}, {{"Шина 1", 110.5}, {"Б", null}});
  // "Шина 1" is 6 characters but 10 bytes in UTF-8; padding by bytes would shift the columns. A
  // null prints as NaN.
  EXPECT_EQ(format_table(table),
            "     Узел      U\n"
            "0  Шина 1  110.5\n"
            "1       Б    NaN");
  std::ostringstream out;
  out << table;
  EXPECT_EQ(out.str(), format_table(table));
  EXPECT_EQ(format_table(table, {.show_labels = false}),
            "  Узел      U\n"
            "Шина 1  110.5\n"
            "     Б    NaN");
}

TEST(Format, ShowsHeadingLevelsLabelNamesAndRepeatsOnce) {
  const DataTable flat = DataTable::from_rows({"Узел", "Год", "U", "P"}, {
                                                                          {"A", 2025, 110.0, 5},
                                                                          {"A", 2030, 111.0, 6},
                                                                          {"B", 2025, 35.0, null},
                                                                      });
  // "Год" moves from the row labels into the headings. B has no row for 2030, so both of its 2030
  // cells become null; its P for 2025 was null from the start.
  const DataTable wide = spread_levels(columns_to_labels(flat, {"Узел", "Год"}), {1});
  EXPECT_EQ(format_table(wide),
            "          U            P\n"
            "Год    2025   2030  2025  2030\n"
            "Узел\n"
            "A     110.0  111.0     5     6\n"
            "B      35.0    NaN   NaN   NaN");
  // The second "A" is left blank because it repeats the label above it.
  EXPECT_EQ(format_table(columns_to_labels(flat, {"Узел", "Год"})),
            "                U    P\n"
            "Узел  Год\n"
            "A     2025  110.0    5\n"
            "      2030  111.0    6\n"
            "B     2025   35.0  NaN");
}

TEST(Format, ShortensLongTablesAndCells) {
  std::vector<Row> rows;
  for (int i = 0; i < 100; ++i) rows.push_back({i});
  const DataTable table = DataTable::from_rows({"n"}, rows);
  // A limit of 4 keeps two rows from each end, with a row of dots between them and the full size
  // below.
  EXPECT_EQ(format_table(table, {.max_rows = 4}),
            "       n\n"
            "0      0\n"
            "1      1\n"
            "...  ...\n"
            "98    98\n"
            "99    99\n"
            "\n"
            "[100 rows x 1 columns]");
  const DataTable text = DataTable::from_rows({"t"}, {{"строка\nвторая строка"}});
  // The line break is printed as two characters, a backslash and an n. The width of 12 includes
  // the dots: 6 + 2 + 1 + 3.
  EXPECT_EQ(format_table(text, {.max_cell_width = 12}), "              t\n0  строка\\nв...");
  EXPECT_EQ(format_table(DataTable::from_rows({"a", "b"}, {})), "Empty DataTable\nColumns: [a, b]\nRows: 0");
}

}  // namespace
}  // namespace velto
