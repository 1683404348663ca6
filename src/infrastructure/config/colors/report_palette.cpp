/*
 * Writes palette colours as text in several notations and converts between hexadecimal and numeric
 * forms. The notations of a colour are stored side by side, not derived from one another, so they
 * must be changed together. ColorUtils reads the same table that ReportPalette exposes.
 */
#include "infrastructure/config/colors/report_palette.h"

#include <fmt/format.h>

#include "core/text/number_text.h"
#include "infrastructure/config/colors/hex_color.h"

namespace velto {

std::string Color::get_rgb_string() const { return fmt::format("rgb({}, {}, {})", rgb[0], rgb[1], rgb[2]); }

std::string Color::get_rgba_string(double alpha) const {
  return fmt::format("rgba({}, {}, {}, {})", rgb[0], rgb[1], rgb[2], text::float_repr(alpha));
}

std::string Color::get_hsl_string() const { return fmt::format("hsl({}, {}%, {}%)", hsl[0], hsl[1], hsl[2]); }

const Color* ReportPalette::find(std::string_view name) {
  // The match is exact and case-sensitive, so "Blue" finds nothing. The pointer refers to the
  // shared table, not to a copy.
  for (const Color& color : colors())
    if (color.name == name) return &color;
  return nullptr;
}

std::optional<std::array<int, 3>> ColorUtils::hex_to_rgb(std::string_view text) {
  while (text.starts_with('#')) text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::array<int, 3> out{};
  if (!colors::parse_hex_pairs(text, out.data(), out.size())) return std::nullopt;
  return out;
}

// The width is a minimum, not a limit: 10 gives "0A" but 256 gives "100", so only values from 0 to
// 255 make a six-digit colour.
std::string ColorUtils::rgb_to_hex(int r, int g, int b) { return fmt::format("#{:02X}{:02X}{:02X}", r, g, b); }

std::optional<std::string> ColorUtils::get_with_opacity(std::string_view name, double alpha) {
  if (const Color* color = ReportPalette::find(name)) return color->get_rgba_string(alpha);
  return std::nullopt;
}

std::vector<std::pair<std::string, ColorNotation>> ColorUtils::get_all_colors(std::string_view format) {
  std::vector<std::pair<std::string, ColorNotation>> out;
  // Rejecting other formats here lets the last branch of the loop stand for "tuple" alone.
  if (format != "hex" && format != "rgb" && format != "tuple" && format != "hsl") return out;
  for (const Color& color : ReportPalette::colors()) {
    ColorNotation notation;
    if (format == "hex") notation = std::string(color.hex);
    else if (format == "rgb") notation = color.get_rgb_string();
    else if (format == "hsl") notation = color.get_hsl_string();
    else notation = color.rgb;
    out.emplace_back(std::string(color.name), std::move(notation));
  }
  return out;
}

}  // namespace velto
