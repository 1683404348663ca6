#pragma once
// The report palette: six named colours in several notations, with a light, main and dark shade of
// each. Report workbooks take the magenta and blue shades (without "#") as fills and colour-scale ends.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/enum/enum.h"

namespace velto {

struct Color {
  std::string_view name;
  std::string_view hex;       // "#RRGGBB", upper-case digits
  std::array<int, 3> rgb;     // 0 to 255
  std::array<int, 3> hsl;     // hue in degrees, saturation and lightness in per cent
  std::string_view light;     // shades, "#RRGGBB"
  std::string_view main;
  std::string_view dark;

  // "rgb(255, 140, 0)"
  std::string get_rgb_string() const;
  // "rgba(76, 175, 80, 0.5)"; the alpha in its shortest decimal form ("1.0").
  std::string get_rgba_string(double alpha = 1.0) const;
  // "hsl(207, 90%, 54%)"
  std::string get_hsl_string() const;
  const std::array<int, 3>& get_tuple() const { return rgb; }
};

VELTO_RECORD_ENUM(PaletteColor, Color,
                  (ORANGE, "orange", "#FF8C00", {255, 140, 0}, {33, 100, 50}, "#FFA726", "#FF8C00", "#F57C00"),
                  (BLUE, "blue", "#2196F3", {33, 150, 243}, {207, 90, 54}, "#64B5F6", "#2196F3", "#1976D2"),
                  (GREEN, "green", "#4CAF50", {76, 175, 80}, {122, 39, 49}, "#81C784", "#4CAF50", "#388E3C"),
                  (LIME, "lime", "#CDDC39", {205, 220, 57}, {66, 70, 54}, "#D4E157", "#CDDC39", "#AFB42B"),
                  (PURPLE, "purple", "#9C27B0", {156, 39, 176}, {291, 64, 42}, "#BA68C8", "#9C27B0", "#7B1FA2"),
                  (MAGENTA, "magenta", "#E91E63", {233, 30, 99}, {340, 82, 52}, "#F06292", "#E91E63", "#C2185B"));

// One colour in the notation get_all_colors was asked for: text, or the three numbers for "tuple".
using ColorNotation = std::variant<std::string, std::array<int, 3>>;

struct ColorUtils {
  // Leading "#" removed; exactly six hexadecimal digits give the three numbers, anything else nothing.
  static std::optional<std::array<int, 3>> hex_to_rgb(std::string_view text);
  // "#" and each number as at least two upper-case hexadecimal digits.
  static std::string rgb_to_hex(int r, int g, int b);
  // The rgba text of the palette colour of that name; nothing for a name not in the palette.
  static std::optional<std::string> get_with_opacity(std::string_view name, double alpha);
  // Every palette name in palette order with its "hex" (default), "rgb", "tuple" or "hsl" form; any
  // other format gives an empty list.
  static std::vector<std::pair<std::string, ColorNotation>> get_all_colors(std::string_view format = "hex");
};

// COLOR: the palette as one immutable container.
struct ReportPalette {
  using Utils = ColorUtils;
  const Color& ORANGE = enum_value(PaletteColor::ORANGE);
  const Color& BLUE = enum_value(PaletteColor::BLUE);
  const Color& GREEN = enum_value(PaletteColor::GREEN);
  const Color& LIME = enum_value(PaletteColor::LIME);
  const Color& PURPLE = enum_value(PaletteColor::PURPLE);
  const Color& MAGENTA = enum_value(PaletteColor::MAGENTA);
  // COLORS in palette order.
  static constexpr const auto& colors() { return enum_values<PaletteColor>(); }
  // The colour of that name ("magenta"), or null.
  static const Color* find(std::string_view name);
};

inline const ReportPalette COLOR{};

}  // namespace velto
