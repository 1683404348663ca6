#pragma once
// Formatting defaults of one explanatory-note document. Font sizes and paragraph spacing are whole
// points; page sizes, margins and indents whole millimetres; colours "RRGGBB"; alignments "left",
// "center", "right" or "justify". Read by the Word writer and by the figure documents.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace velto::notes {

struct FontSettings {
  std::string family = "Times New Roman";
  int size = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;  // carried; no writer applies it
  std::string color = "000000";
};

struct ParagraphStyle {
  FontSettings font;
  std::string alignment = "justify";
  double line_spacing = 1.5;
  int space_before = 0;
  int space_after = 0;
  int first_line_indent = 0;  // mm; 0 means none
};

struct HeadingStyle {
  FontSettings font;
  std::string alignment = "left";
  int space_before = 12;
  int space_after = 6;
  bool keep_with_next = true;  // carried; no writer applies it
  std::string style_name_ru;   // Word's built-in style a COM-built document gives such a paragraph
  std::string style_name_en;   // tried after the Russian name
};

struct TableStyle {
  FontSettings header_font;
  FontSettings body_font;
  int border_width = 1;             // carried; not applied
  std::string border_color = "000000";  // carried; not applied
  int cell_padding = 5;             // carried; not applied
  std::string alignment = "center";  // carried; tables are always centred
};

struct PageSettings {
  int width = 210;  // mm
  int height = 297;
  int margin_top = 20;
  int margin_bottom = 20;
  int margin_left = 30;
  int margin_right = 15;
  int format_doc = 4;       // paper-format code: 3 A3, 4 A4
  int orientation_doc = 1;  // 0 portrait, 1 landscape

  // Stores both codes; for A3 and A4 sets width and height to that format in that orientation.
  void set_format_and_orientation(int format_doc, int orientation_doc);
  // Page size in Word's points for COM use.
  double get_width_word() const;
  double get_height_word() const;
};

class StyleSettings;
using StyleMember = std::variant<std::monostate, FontSettings*, HeadingStyle*, ParagraphStyle*, TableStyle*,
                                 PageSettings*>;

class StyleSettings {
 public:
  StyleSettings();

  HeadingStyle heading0;  // note title
  HeadingStyle heading1;
  HeadingStyle heading2;
  HeadingStyle heading3;
  HeadingStyle heading5;  // captions
  ParagraphStyle normal;
  TableStyle table;
  ParagraphStyle figure_caption;  // carried; no writer uses it
  PageSettings page;

  // The document's default font: the very record of `normal.font`.
  FontSettings& default_font() { return normal.font; }
  const FontSettings& default_font() const { return normal.font; }

  // The member of that name ("heading2", "default_font", ...), or monostate.
  StyleMember get_style(std::string_view name);

  // Word's paragraph-alignment code: left 0, center 1, right 2, justify 3 (any case); other texts 0.
  static int alignment_to_com(std::string_view alignment);
  // Word's colour index of black, whatever the colour.
  static int color_to_com(std::string_view color);
};

// Red, green and blue of an "RRGGBB" text; a ValueError for anything else.
std::array<std::uint8_t, 3> hex_to_rgb(std::string_view text);

}  // namespace velto::notes
