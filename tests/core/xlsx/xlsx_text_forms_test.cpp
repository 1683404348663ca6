// Text forms of the package layer: cell addresses, date serials, spreadsheet string escapes, date formats.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/date_time.h"
#include "core/xlsx/names.h"
#include "core/xlsx/number_format.h"
#include "core/xlsx/xml_scanner.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

TEST(CellRef, ColumnLettersAndAddresses) {
  // The places where the number of letters changes, and the last column: XFD is 24 * 676 + 6 * 26
  // + 4 = 16384, so XFE below is one too many.
  const std::pair<std::uint32_t, const char*> columns[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"},
                                                           {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& [number, letters] : columns) {
    EXPECT_EQ(column_letters(number), letters);
    EXPECT_EQ(parse_column_letters(letters), number);
  }
  EXPECT_FALSE(parse_column_letters("XFE"));
  // The text has the column first, the CellRef has the row first: B15 is {15, 2}.
  EXPECT_EQ(CellRef::parse("$B$15"), (CellRef{15, 2}));
  EXPECT_EQ(CellRangeRef::parse("A5:C7").to_absolute_string(), "$A$5:$C$7");
  EXPECT_EQ(CellRangeRef::parse("D4").to_string(), "D4");
  // Rows start at 1 and end at 1048576, and the corners of a range must be in order: B3:A1 is
  // refused, not turned round.
  for (const char* bad : {"", "A0", "1A", "A", "B3:A1", "A1048577"})
    EXPECT_THROW(CellRangeRef::parse(bad), ValueError) << bad;
}

// The calendar counts a 29 February 1900 that did not exist, as serial 60. Real dates therefore
// jump from 59 on 28 February to 61 on 1 March.
TEST(DateTime, SerialsFollowTheSpreadsheetCalendar) {
  const struct {
    DateTime date;
    double serial;
  } cases[] = {
      {{1900, 1, 1}, 1.0},          {{1900, 2, 28}, 59.0},  {{1900, 3, 1}, 61.0},
      {{2024, 1, 5}, 45296.0},      {{2024, 1, 5, 12, 0, 0, 0}, 45296.5},
      {{1999, 12, 31, 23, 59, 59, 0}, 36525.99998842592},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(to_serial(c.date), c.serial, 1e-9) << c.date.to_string();
    // Exact equality needs rounding: the serial for 23:59:59 is a hair below the true fraction
    // 86399 / 86400, and cutting it off would give 58 seconds.
    EXPECT_EQ(from_serial(c.serial), c.date) << c.date.to_string();
  }
  // Kept out of the table because it does not go both ways: 60 reads as 28 February, which is
  // written as 59.
  EXPECT_EQ(from_serial(60.0), (DateTime{1900, 2, 28}));
  // The second argument selects the calendar that starts in 1904, where serial 0 is its first day.
  EXPECT_EQ(from_serial(0.0, true), (DateTime{1904, 1, 1}));
  EXPECT_EQ((DateTime{2024, 1, 5, 7, 8, 9, 0}).to_string(), "2024-01-05 07:08:09");
}

// XML readers turn a carriage return before a line feed into nothing, and most control characters
// are not allowed at all, so these travel as _xHHHH_. Text that already looks like such an escape
// gets its underscore written as _x005F_, or it would be decoded by mistake.
TEST(XmlText, SpreadsheetStringsEscapeWhatXmlCannotCarry) {
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"a<b>&\"c\"", "a&lt;b&gt;&amp;\"c\""},
      {"line\r\nnext", "line_x000D_\nnext"},
      {std::string("bell\x07", 5), "bell_x0007_"},
      {"_x000D_ literally", "_x005F_x000D_ literally"},
      {"broken \xFF utf8", "broken \xEF\xBF\xBD utf8"},
      {"Узел №1", "Узел №1"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_spreadsheet_text(out, c.text);
    EXPECT_EQ(out, c.written);
    // Reading back: entities decoded, then escapes undone.
    std::string decoded;
    XmlScanner::decode(out, decoded);
    decode_spreadsheet_escapes(decoded);
    // The invalid byte was replaced by U+FFFD when written, so the original text cannot come back.
    if (c.text.find('\xFF') == std::string::npos) { EXPECT_EQ(decoded, c.text); }
  }
  std::string real;
  append_real(real, 5.0);
  append_real(real, 0.1);
  append_real(real, 1e16);
  // Three results run together: "5.0", "0.1" and "1e+16". A whole number keeps its ".0", which
  // marks it as a real.
  EXPECT_EQ(real, "5.00.11e+16");
}

TEST(XmlScanner, LeavesDeclaredEntitiesUnexpanded) {
  const std::string doc =
      "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY b \"boom\">]>"
      "<t a='1 &gt; 0'>&e;&b;&#1055;&#x440;<!-- note --><![CDATA[<raw>]]></t>";
  XmlScanner scanner(doc);
  ASSERT_EQ(scanner.next(), XmlScanner::Token::start_tag);
  EXPECT_EQ(scanner.name(), "t");
  EXPECT_EQ(scanner.attribute("a"), "1 > 0");
  std::string text;
  scanner.read_element_text(text);
  // Declared entities stay as text, while the character references 1055 and hex 440 become П and
  // р. The comment vanishes and the CDATA content comes through unparsed.
  EXPECT_EQ(text, "&e;&b;Пр<raw>");
  EXPECT_EQ(scanner.next(), XmlScanner::Token::end_of_document);
}

TEST(NumberFormat, DateFormatsAreRecognised) {
  for (const char* code : {"yyyy-mm-dd", "dd.mm.yyyy h:mm", "[h]:mm:ss", "mm:ss", "[$-419]d mmmm yyyy"})
    EXPECT_TRUE(is_date_format(code)) << code;
  // Letters inside quotes or a colour do not count: the d of [Red] is no day, although the
  // bracketed [h] above is an hour.
  for (const char* code : {"General", "0.00", "#,##0", "0.00E+00", "@", "0.0\" мин\"", "[Red]0.0", "0%"})
    EXPECT_FALSE(is_date_format(code)) << code;
  EXPECT_TRUE(is_builtin_date_format(14));
  EXPECT_FALSE(is_builtin_date_format(2));
}

TEST(Names, TableNamesAreReducedToLettersDigitsAndUnderscore) {
  // Each unsuitable character becomes its own underscore, so " (" gives two. A leading digit, or a
  // name that reads as a cell address such as A1 or R1C1, gets an underscore in front.
  const std::pair<const char*, const char*> cases[] = {
      {"_Количество элементов", "_Количество_элементов"},
      {"Лист 1-2", "Лист_1_2"},
      {"Итог (МВт).2024", "Итог__МВт__2024"},
      {"2024 год", "_2024_год"},
      {"A1", "_A1"},
      {"R1C1", "_R1C1"},
      {"", "Table"},
  };
  for (const auto& [wanted, name] : cases) EXPECT_EQ(sanitize_table_name(wanted), name) << wanted;

}

}  // namespace
}  // namespace velto::xlsx
