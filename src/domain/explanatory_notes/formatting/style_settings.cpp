/*
 * Builds the default look of a note and converts its values into the forms that writers need. The
 * constructor fills the heading, text and table styles, while the page keeps the defaults of its
 * own struct. Page sizes are held in whole millimetres and turned into Word units only on request.
 * Styles can be reached directly or by name, and both ways lead to the same records, so a change
 * made through one is seen through the other.
 */
#include "domain/explanatory_notes/formatting/style_settings.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/office/office_constants.h"
#include "core/text/case.h"

namespace velto::notes {
namespace {

FontSettings font(int size, bool bold) {
  FontSettings f;
  f.size = size;
  f.bold = bold;
  return f;
}

HeadingStyle heading(FontSettings f, std::string alignment, int before, int after, std::string ru, std::string en) {
  // Only the font is given here; fields not assigned below, such as keep_with_next, keep their
  // struct defaults.
  HeadingStyle h{std::move(f)};
  h.alignment = std::move(alignment);
  h.space_before = before;
  h.space_after = after;
  h.style_name_ru = std::move(ru);
  h.style_name_en = std::move(en);
  return h;
}

// Gives -1 for a character that is no hex digit, which hex_to_rgb checks before it does any
// arithmetic.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Both codes are stored before the lookup, so a format without a known size changes the codes but
// leaves width and height as they were. An orientation code other than the portrait one is treated
// as landscape: A4 gives 210 by 297 in portrait and 297 by 210 in landscape.
void PageSettings::set_format_and_orientation(int format_code, int orientation_code) {
  format_doc = format_code;
  orientation_doc = orientation_code;
  const auto size = OFFICE_CONSTANTS.format.format_size(format_code);
  if (!size) return;
  const int short_side = static_cast<int>(size->width * 10);
  const int long_side = static_cast<int>(size->height * 10);
  const bool portrait = orientation_code == OFFICE_CONSTANTS.format.orientation_book;
  width = portrait ? short_side : long_side;
  height = portrait ? long_side : short_side;
}

// Dividing by 10.0 rather than 10 keeps the fraction: a height of 297 becomes 29.7, not 29, before
// the coefficient is applied.
double PageSettings::get_width_word() const { return width / 10.0 * OFFICE_CONSTANTS.format.coefficient_mm_in_word; }
double PageSettings::get_height_word() const {
  return height / 10.0 * OFFICE_CONSTANTS.format.coefficient_mm_in_word;
}

// The note title and first-level headings share the style names of "Heading 1" and differ in size
// and spacing. The last three styles are filled by position, so reordering the struct fields
// changes their meaning; the closing 12 of `normal` is its first-line indent in millimetres.
StyleSettings::StyleSettings()
    : heading0(heading(font(18, true), "center", 24, 18, "Заголовок 1", "Heading 1")),
      heading1(heading(font(13, true), "center", 18, 12, "Заголовок 1", "Heading 1")),
      heading2(heading(font(12, true), "left", 12, 6, "Заголовок 2", "Heading 2")),
      heading3(heading(font(12, true), "left", 6, 6, "Заголовок 3", "Heading 3")),
      heading5(heading(font(12, false), "center", 0, 0, "Заголовок 5", "Heading 5")),
      normal{FontSettings{}, "justify", 1.0, 0, 0, 12},
      table{font(11, true), font(11, false), 1, "000000", 3, "center"},
      figure_caption{font(12, false), "justify", 1.5, 0, 0, 0} {}

// The pointers lead into this object, so they are valid only while it lives, and writing through
// them changes the settings. Editing "default_font" also changes the font of "normal". Names are
// matched with exact case.
StyleMember StyleSettings::get_style(std::string_view name) {
  if (name == "default_font") return &default_font();
  if (name == "heading0") return &heading0;
  if (name == "heading1") return &heading1;
  if (name == "heading2") return &heading2;
  if (name == "heading3") return &heading3;
  if (name == "heading5") return &heading5;
  if (name == "normal") return &normal;
  if (name == "table") return &table;
  if (name == "figure_caption") return &figure_caption;
  if (name == "page") return &page;
  return std::monostate{};
}

int StyleSettings::alignment_to_com(std::string_view alignment) {
  const std::string lower = text::to_lower(alignment);
  if (lower == "center") return 1;
  if (lower == "right") return 2;
  if (lower == "justify") return 3;
  return 0;
}

int StyleSettings::color_to_com(std::string_view) { return 1; }

std::array<std::uint8_t, 3> hex_to_rgb(std::string_view text) {
  std::array<std::uint8_t, 3> rgb{};
  // The length is checked first, so the loop never reads past the sixth character; "#1A2B3C" fails
  // here with its seven.
  bool valid = text.size() == 6;
  for (std::size_t i = 0; valid && i < 3; ++i) {
    const int high = hex_digit(text[2 * i]);
    const int low = hex_digit(text[2 * i + 1]);
    valid = high >= 0 && low >= 0;
    // For "1A2B3C" the first pair gives 1 * 16 + 10 = 26, and the others 43 and 60.
    if (valid) rgb[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  if (!valid) throw ValueError(fmt::format("Цвет должен быть задан шестью шестнадцатеричными цифрами RRGGBB: {}", text));
  return rgb;
}

}  // namespace velto::notes
