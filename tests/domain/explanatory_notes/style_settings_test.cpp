/*
 * Checks page sizes, the default styles with their lookup by name, and the parsing of hex colours.
 * The tests work on the settings objects alone and need no document. Shared state matters in one
 * place: the default font and the font of the normal style are the same record.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/explanatory_notes/formatting/style_settings.h"

namespace velto::notes {
namespace {

TEST(PageSettings, FormatAndOrientationCodesSetTheSize) {
  struct Case {
    int format, orientation, width, height;
  };
  // Orientation 0 is portrait; 1 and 7 both give landscape, so format 4 becomes 297 by 210.
  for (const Case c : {Case{3, 1, 420, 297}, Case{4, 0, 210, 297}, Case{4, 1, 297, 210}, Case{4, 7, 297, 210},
                       Case{3, 0, 297, 420}}) {
    PageSettings page;
    page.set_format_and_orientation(c.format, c.orientation);
    EXPECT_EQ(page.width, c.width) << c.format << "/" << c.orientation;
    EXPECT_EQ(page.height, c.height) << c.format << "/" << c.orientation;
    EXPECT_EQ(page.format_doc, c.format);
    EXPECT_EQ(page.orientation_doc, c.orientation);
  }
  PageSettings other;
  // 111 is no real page width, so it shows whether an unknown format overwrites the size. The
  // codes themselves are stored all the same.
  other.width = 111;
  other.set_format_and_orientation(5, 0);
  EXPECT_EQ(other.width, 111) << "unknown format keeps the size";
  EXPECT_EQ(other.format_doc, 5);
  EXPECT_EQ(other.orientation_doc, 0);
  // The default 210 by 297 is scaled by 2.835: 210 * 2.835 = 595.35 and 297 * 2.835 = 841.995.
  EXPECT_NEAR(PageSettings{}.get_width_word(), 595.35, 1e-9);
  EXPECT_NEAR(PageSettings{}.get_height_word(), 841.995, 1e-9);
}

TEST(StyleSettings, DefaultsAndSharedNormalFont) {
  StyleSettings s;
  EXPECT_EQ(s.heading0.font.size, 18);
  EXPECT_TRUE(s.heading0.font.bold);
  EXPECT_EQ(s.heading1.space_before, 18);
  EXPECT_EQ(s.heading5.font.bold, false);
  EXPECT_EQ(s.heading5.style_name_ru, "Заголовок 5");
  EXPECT_EQ(s.normal.first_line_indent, 12);
  EXPECT_DOUBLE_EQ(s.normal.line_spacing, 1.0);
  EXPECT_EQ(s.table.cell_padding, 3);
  EXPECT_EQ(s.page.orientation_doc, 1) << "landscape code with a portrait size, as the defaults are";

  s.default_font().size = 14;
  EXPECT_EQ(s.normal.font.size, 14) << "one record under two names";
  EXPECT_TRUE(std::holds_alternative<HeadingStyle*>(s.get_style("heading2")));
  EXPECT_EQ(std::get<FontSettings*>(s.get_style("default_font")), &s.normal.font);
  // A name that the lookup doesn't serve gives monostate, not an exception.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(s.get_style("heading4")));

  // Letter case doesn't matter, and an unknown name falls back to 0.
  EXPECT_EQ(StyleSettings::alignment_to_com("Justify"), 3);
  EXPECT_EQ(StyleSettings::alignment_to_com("CENTER"), 1);
  EXPECT_EQ(StyleSettings::alignment_to_com("top"), 0);
  EXPECT_EQ(StyleSettings::color_to_com("FF0000"), 1);
}

TEST(StyleSettings, HexToRgb) {
  EXPECT_EQ(hex_to_rgb("1F80ff"), (std::array<std::uint8_t, 3>{0x1F, 0x80, 0xFF}));
  // Rejected in turn: a leading "#", five digits, seven digits, a letter beyond F, and an empty
  // string.
  for (const char* bad : {"#000000", "00000", "0000000", "GG0000", ""}) EXPECT_THROW(hex_to_rgb(bad), ValueError) << bad;
}

}  // namespace
}  // namespace velto::notes
