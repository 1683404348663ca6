#pragma once
// The formatting of a cell as plain values: font, fill, borders, alignment, protection and number
// format. Unset optional fields mean "not specified", so that the workbook's defaults apply.

#include <cstdint>
#include <optional>
#include <string>

namespace velto::xlsx {

// Index of a cell format in the workbook's style sheet; 0 is the default format.
using StyleId = std::uint32_t;

// A colour given as ARGB ("FF0000FF"), a theme colour with a tint, an indexed colour or "automatic".
struct Color {
  enum class Kind { none, rgb, theme, indexed, automatic };
  Kind kind = Kind::none;
  std::string rgb;  // eight hexadecimal digits, alpha first
  int index = 0;    // theme or palette index
  double tint = 0.0;

  // A colour from six ("FF0000") or eight hexadecimal digits; six get the alpha "FF".
  static Color from_rgb(std::string_view hex);
  bool is_set() const { return kind != Kind::none; }
  friend bool operator==(const Color&, const Color&) = default;
};

struct Font {
  std::optional<std::string> name;
  std::optional<double> size;
  bool bold = false;
  bool italic = false;
  bool strike = false;
  bool outline = false;
  bool shadow = false;
  bool condense = false;
  bool extend = false;
  std::string underline;       // "", "single", "double", "singleAccounting", "doubleAccounting"
  std::string vertical_align;  // "", "superscript", "subscript", "baseline"
  Color color;
  std::optional<int> family;
  std::optional<int> charset;
  std::string scheme;  // "", "minor", "major", "none"
  friend bool operator==(const Font&, const Font&) = default;
};

struct Fill {
  std::string pattern;  // "", "none", "solid", "gray125", ...
  Color foreground;
  Color background;
  std::string gradient_xml;  // a gradient fill, kept as written
  // A solid fill of one colour (six or eight hexadecimal digits).
  static Fill solid(std::string_view rgb);
  friend bool operator==(const Fill&, const Fill&) = default;
};

struct BorderSide {
  std::string style;  // "", "thin", "medium", "thick", "dashed", "dotted", "double", "hair", ...
  Color color;
  friend bool operator==(const BorderSide&, const BorderSide&) = default;
};

struct Border {
  BorderSide left, right, top, bottom, diagonal;
  bool diagonal_up = false;
  bool diagonal_down = false;
  std::optional<bool> outline;
  // The same side on all four edges.
  static Border all(std::string_view style, std::string_view rgb = "000000");
  friend bool operator==(const Border&, const Border&) = default;
};

struct Alignment {
  std::string horizontal;  // "", "general", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"
  std::string vertical;    // "", "top", "center", "bottom", "justify", "distributed"
  bool wrap_text = false;
  bool shrink_to_fit = false;
  int indent = 0;
  int text_rotation = 0;
  int reading_order = 0;
  bool justify_last_line = false;
  int relative_indent = 0;
  bool is_default() const { return *this == Alignment{}; }
  friend bool operator==(const Alignment&, const Alignment&) = default;
};

struct Protection {
  bool locked = true;
  bool hidden = false;
  friend bool operator==(const Protection&, const Protection&) = default;
};

struct Style {
  Font font;
  Fill fill;
  Border border;
  Alignment alignment;
  Protection protection;
  std::string number_format = "General";
  // Named cell style the format is based on, and flags kept as they were.
  std::uint32_t named_style = 0;
  bool quote_prefix = false;
  bool pivot_button = false;
  friend bool operator==(const Style&, const Style&) = default;
};

}  // namespace velto::xlsx
