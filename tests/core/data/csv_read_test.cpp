/*
 * Parses semicolon-separated text into a header and rows of equal width, and looks columns up by
 * title.
 */
#include "core/data/csv_read.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(CsvRead, QuotedFieldsBomAndLineBreaks) {
  const std::string text =
      "\xEF\xBB\xBF" "Субъект РФ;Наименование объекта;Класс\r\n"
      "Томская область;\"ПС \"\"Лесная\"\"; 110\";ПС\r\n"
      "\n"
      "Омская область;\"ВЛ А -\nБ\";\r\n"
      "Короткая";
  // The byte order mark is dropped, the blank line skipped and the quoted line break kept. A
  // doubled quote becomes one, a quoted semicolon splits nothing, and the one-field last row is
  // padded to three.
  const CsvTable table = csv_table_from_text(text);
  EXPECT_EQ(table.header, (std::vector<std::string>{"Субъект РФ", "Наименование объекта", "Класс"}));
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0], (std::vector<std::string>{"Томская область", "ПС \"Лесная\"; 110", "ПС"}));
  EXPECT_EQ(table.rows[1], (std::vector<std::string>{"Омская область", "ВЛ А -\nБ", ""}));
  EXPECT_EQ(table.rows[2], (std::vector<std::string>{"Короткая", "", ""}));
  EXPECT_EQ(table.column("Класс"), 2u);
  EXPECT_EQ(table.column("Нет"), std::string::npos);
}

TEST(CsvRead, EmptyTextAndHeaderOnly) {
  EXPECT_TRUE(csv_table_from_text("").header.empty());
  const CsvTable header_only = csv_table_from_text("a;b\n");
  EXPECT_EQ(header_only.header.size(), 2u);
  EXPECT_TRUE(header_only.rows.empty());
}

}  // namespace
}  // namespace velto
