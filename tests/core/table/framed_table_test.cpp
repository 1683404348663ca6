/*
 * Checks the text of a framed table built from headers and rows of values, where numbers go right,
 * texts go left and short rows are filled up with blanks.
 */
#include "core/table/framed_table.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(FramedTable, NumbersRightTextsLeftWidthsInCharacters) {
  const Rows rows = {{std::string("Лесная"), std::int64_t{5}, 110.5, Value{}},
                     {std::string("ГЭС"), std::int64_t{12345}, 6.0, std::string("да")}};
  // "Лесная" has 6 characters, so its column gets 8 dashes, one more on each side. A null is an
  // empty cell, and 6.0 keeps its decimal.
  EXPECT_EQ(framed_table({"name", "ny", "uhom", "метка"}, rows),
            "+--------+-------+-------+-------+\n"
            "| name   |    ny |  uhom | метка |\n"
            "|--------+-------+-------+-------|\n"
            "| Лесная |     5 | 110.5 |       |\n"
            "| ГЭС    | 12345 |   6.0 | да    |\n"
            "+--------+-------+-------+-------+");
}

TEST(FramedTable, HeadersAloneAndShortRows) {
  // Without rows the widths come from the headers alone, and the closing border is still drawn.
  EXPECT_EQ(framed_table({"a", "bb"}, {}), "+---+----+\n| a | bb |\n|---+----|\n+---+----+");
  EXPECT_EQ(framed_table({"a", "bb"}, {{std::int64_t{1}}}), "+---+----+\n| a | bb |\n|---+----|\n| 1 |    |\n+---+----+");
}

}  // namespace
}  // namespace velto
