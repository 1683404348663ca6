/*
 * Holds a theme's name together with its colour texts, and turns such texts into numbers. The
 * constructor and set_theme both go through theme_table, which builds a complete array before a
 * member changes. Lookup by name falls back to DEFAULT and parsing to white, so neither reports
 * bad input.
 */
#include "infrastructure/config/colors/app_color.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "infrastructure/config/colors/hex_color.h"

namespace velto {
namespace {

std::string_view value_in_theme(const ThemeColorValues& values, std::string_view theme) {
  if (theme == "dark") return values.dark;
  if (theme == "light") return values.light;
  // Reached for any name other than the two above, so the name must be checked first, as
  // theme_table does.
  return values.default_theme;
}

}  // namespace

std::optional<AppColor::Colors> AppColor::theme_table(std::string_view name) {
  bool known = false;
  for (std::string_view theme : THEME_NAMES) known = known || theme == name;
  if (!known) return std::nullopt;
  Colors colors;
  const auto& values = enum_values<ThemeColor>();
  for (std::size_t i = 0; i < values.size(); ++i) colors[i] = std::string(value_in_theme(values[i], name));
  return colors;
}

AppColor::AppColor(std::string_view theme) { set_theme(theme); }

void AppColor::set_theme(std::string_view name) {
  auto colors = theme_table(name);
  if (!colors)
    throw ValueError(fmt::format("Тема должна быть одной из: 'dark', 'light', 'default', получено: {}", name));
  colors_ = std::move(*colors);
  theme_ = std::string(name);
}

const std::string& AppColor::by_name(std::string_view name) const {
  if (const auto color = enum_find_name<ThemeColor>(name)) return get(*color);
  return get(ThemeColor::DEFAULT);
}

Rgba AppColor::parse_color(std::string_view text) {
  while (text.starts_with('#')) text.remove_prefix(1);
  int parts[4] = {255, 255, 255, 255};
  // Six digits fill three parts and leave alpha at 255: "#FF8C00" gives 255, 140, 0, 255. A failed
  // parse may already have overwritten some parts, hence the fresh white value.
  if ((text.size() != 6 && text.size() != 8) || !colors::parse_hex_pairs(text, parts, text.size() / 2)) return Rgba{};
  return Rgba{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace velto
