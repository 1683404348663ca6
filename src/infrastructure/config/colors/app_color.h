#pragma once
// The GUI colour theme: 32 named colours filled from one of three fixed themes, "dark" (the default),
// "light" and "default". The settings keep only the theme's name; the colours are never stored, but an
// old settings file may overwrite single colours after construction.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/enum/enum.h"

namespace velto {

struct ThemeColorValues {
  std::string_view dark;
  std::string_view light;
  std::string_view default_theme;  // the "default" theme's own value, not taken from the light one
};

// The 32 colours in field order with their values in each theme.
VELTO_RECORD_ENUM(ThemeColor, ThemeColorValues,
                  (DEFAULT, "#1E1E1E", "#FFFFFF", "#F7FBF0"),
                  (DEFAULT_HOVER, "#262626", "#F5F5F5", "#ECF4E1"),
                  (PANEL_DEFAULT, "#2D2D2D", "#F0F0F0", "#D4E6BC"),
                  (PANEL_SECONDARY, "#252525", "#E8E8E8", "#CDE3B2"),
                  (PANEL_TASK, "#3A3A3A", "#E0E0E0", "#3C9DD0"),
                  (PANEL_TASK2, "#2D2D2D", "#F0F0F0", "#5CCCCC"),
                  (BUTTON_DEFAULT, "#3A3A3A", "#E0E0E0", "#3399FF"),
                  (BUTTON_PRIMARY, "#3A3A3A", "#E0E0E0", "#3399FF"),
                  (BUTTON_PRIMARY_HOVER, "#4A4A4A", "#D0D0D0", "#1F7FD6"),
                  (BUTTON_SECONDARY, "#2D2D2D", "#F0F0F0", "#D4E6BC"),
                  (BUTTON_SECONDARY_HOVER, "#3D3D3D", "#E0E0E0", "#C3D1A2"),
                  (BUTTON_DANGER, "#F44336", "#F44336", "#FF6F61"),
                  (ON, "#4CAF50", "#4CAF50", "#2BB673"),
                  (OFF, "#F44336", "#F44336", "#FF5C5C"),
                  (WARNING, "#FF9800", "#FF9800", "#FFB347"),
                  (INFO, "#2196F3", "#2196F3", "#008AD9"),
                  (PANEL_PROGRESS, "#2D2D2D", "#F0F0F0", "#82EA8C"),
                  (PROGRESS_BACKGROUND, "#1E1E1E", "#FFFFFF", "#F2FBF1"),
                  (PROGRESS_FOREGROUND, "#4CAF50", "#4CAF50", "#2BB673"),
                  (TEXT_PRIMARY, "#FFFFFF", "#000000", "#122438"),
                  (TEXT_SECONDARY, "#B0B0B0", "#505050", "#405064"),
                  (TEXT_MUTED, "#808080", "#808080", "#6A7C8F"),
                  (BORDER_LIGHT, "#404040", "#D0D0D0", "#BBD1A1"),
                  (BORDER_MEDIUM, "#555555", "#B0B0B0", "#A1BE8E"),
                  (BORDER_DARK, "#666666", "#909090", "#6C8A55"),
                  (INPUT_BACKGROUND, "#383838", "#FFFFFF", "#FDFEF9"),
                  (INPUT_BORDER, "#404040", "#D0D0D0", "#BBD1A1"),
                  (INPUT_FOCUS, "#4CAF50", "#4CAF50", "#3399FF"),
                  (PANEL_TASK_OPTION, "#5C3D1E", "#D4A574", "#C67D3E"),
                  (PANEL_TASK2_OPTION, "#3D3228", "#F0E0D0", "#E8C4A0"),
                  (BUTTON_OPTION, "#5C3D1E", "#D4A574", "#C67D3E"),
                  (BUTTON_OPTION_HOVER, "#7A5230", "#C08F5E", "#A86528"));

// THEME_MAP: the theme names in this order.
inline constexpr std::array<std::string_view, 3> THEME_NAMES{"dark", "light", "default"};

// A colour of a theme text: red, green, blue and alpha.
struct Rgba {
  int r = 255;
  int g = 255;
  int b = 255;
  int a = 255;
  bool operator==(const Rgba&) const = default;
};

class AppColor {
 public:
  using Colors = std::array<std::string, enum_size<ThemeColor>>;

  // ValueError "Тема должна быть одной из: 'dark', 'light', 'default', получено: {name}" for another name.
  explicit AppColor(std::string_view theme = "dark");

  // Fills every colour from the theme's table, then records the name; an unknown name changes nothing.
  void set_theme(std::string_view name);
  const std::string& get_theme() const { return theme_; }

  const std::string& get(ThemeColor color) const { return colors_[enum_index(color)]; }
  void set(ThemeColor color, std::string hex) { colors_[enum_index(color)] = std::move(hex); }
  // The colour of a field name ("TEXT_PRIMARY"); DEFAULT for a name that is not a theme colour.
  const std::string& by_name(std::string_view name) const;

  // The colour a theme text stands for: six hexadecimal digits (after any "#") opaque, eight with
  // alpha; anything else white. The GUI turns it into its own colour type.
  static Rgba parse_color(std::string_view text);

  // The table of one theme (DARK_THEME, LIGHT_THEME, DEFAULT_THEME); nothing for an unknown name.
  static std::optional<Colors> theme_table(std::string_view name);

  bool operator==(const AppColor&) const = default;

 private:
  std::string theme_;
  Colors colors_;
};

}  // namespace velto
