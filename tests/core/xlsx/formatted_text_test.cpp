/*
 * Checks the text a sheet shows for a value under a number format code, with Russian conventions:
 * decimal comma, U+00A0 between thousands, Russian month and day names.
 */
#include "core/xlsx/formatted_text.h"

#include <gtest/gtest.h>

namespace velto::xlsx {
namespace {

struct TextCase {
  CellValue value;
  std::string code;
  std::string shown;
};

// U+00A0, the separator between thousands.
const std::string nb = "\u00A0";

// Halves round away from zero by their decimal digits: 2.675 gives 2,68 although the stored double
// lies slightly below it. Semicolons separate the positive, negative and zero sections, and the
// negative one supplies its own sign, so -5 under 0;(0) is (5). A comma after the last digit place
// divides by a thousand.
TEST(FormattedText, NumbersAsTheSheetShowsThem) {
  const std::vector<TextCase> cases = {
      {450.0, "General", "450"},
      {0.1 + 0.2, "General", "0,3"},
      {1.0 / 3, "General", "0,333333333"},
      {-12.5, "", "-12,5"},
      {std::int64_t{123456789012}, "General", "123456789012"},
      {123456789012.0, "General", "1,23457E+11"},
      {0.00001, "General", "0,00001"},
      {450.0, "0", "450"},
      {2.675, "0.00", "2,68"},
      {-2.5, "0", "-3"},
      {1234567.891, "#,##0.00", "1" + nb + "234" + nb + "567,89"},
      {0.5, "#,##0", "1"},
      {0.4, "#,##0", "0"},
      {0.25, "0.0#", "0,25"},
      {0.2, "0.0#", "0,2"},
      {0.5, "#.00", ",50"},
      {0.953, "0%", "95%"},
      {0.9537, "0.0%", "95,4%"},
      {1500000.0, "#,##0,", "1" + nb + "500"},
      {12345.0, "0.00E+00", "1,23E+04"},
      {0.00012, "0.0E+0", "1,2E-4"},
      {9.999, "0.00E+00", "1,00E+01"},
      {5.0, "0\" МВт\"", "5 МВт"},
      {5.0, "0\\ \"кВ\"", "5 кВ"},
      {-5.0, "0;(0)", "(5)"},
      {-5.0, "0;[Red]-0", "-5"},
      {0.0, "0;-0;\"–\"", "–"},
      {0.0, "0;-0;;@", ""},
      {12.0, "[$₽-419]#,##0.00", "₽12,00"},
      {7.0, "_-* #,##0_-", " 7 "},
      {true, "General", "ИСТИНА"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatted_text(c.value, c.code), c.shown) << c.code;
}

// The letters mm mean minutes beside hours and months elsewhere. [h] counts past a full day, so
// serial 1.5 is 36:00. A text uses the section holding @ and otherwise passes unchanged.
TEST(FormattedText, DatesTimesAndTexts) {
  const DateTime date{2024, 3, 5, 14, 7, 9};
  const std::vector<TextCase> cases = {
      {date, "dd.mm.yyyy", "05.03.2024"},
      {date, "d.m.yy", "5.3.24"},
      {date, "dd.mm.yyyy hh:mm:ss", "05.03.2024 14:07:09"},
      {date, "h:mm AM/PM", "2:07 PM"},
      {date, "mmm yyyy", "мар 2024"},
      {date, "dddd", "вторник"},
      {date, "General", "05.03.2024 14:07"},
      {to_serial(DateTime{2024, 1, 5}), "dd.mm.yyyy", "05.01.2024"},
      {1.5, "[h]:mm", "36:00"},
      {std::string("Л-1"), "General", "Л-1"},
      {std::string("Л-1"), "\"ВЛ \"@", "ВЛ Л-1"},
      {std::string("Л-1"), "0;-0;0;\"<\"@\">\"", "<Л-1>"},
      {std::string("Л-1"), "0.00", "Л-1"},
      {CellValue{}, "0.00", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(formatted_text(c.value, c.code), c.shown) << c.code;
}

}  // namespace
}  // namespace velto::xlsx
