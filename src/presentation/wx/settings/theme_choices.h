#pragma once
// The themes the general settings offer, in the order of the drop-down list.

#include <array>
#include <string_view>

namespace velto::gui {

struct ThemeChoice {
  std::string_view value;  // the theme name stored in the settings
  std::string_view label;
};

inline constexpr std::array<ThemeChoice, 3> THEME_CHOICES{{
    {"light", "Светлая"},
    {"dark", "Темная"},
    {"default", "Цветная"},
}};
inline constexpr std::string_view DEFAULT_THEME_VALUE = "default";
inline constexpr int DEFAULT_THEME_INDEX = 2;

// The list position of a theme; an unknown theme has the default's.
constexpr int theme_index(std::string_view theme) {
  for (std::size_t i = 0; i < THEME_CHOICES.size(); ++i)
    if (THEME_CHOICES[i].value == theme) return static_cast<int>(i);
  return DEFAULT_THEME_INDEX;
}

// The theme at a list position; no selection (or any other position) counts as the default's.
constexpr std::string_view theme_at(int index) {
  if (index < 0 || index >= static_cast<int>(THEME_CHOICES.size())) index = DEFAULT_THEME_INDEX;
  return THEME_CHOICES[static_cast<std::size_t>(index)].value;
}

}  // namespace velto::gui
