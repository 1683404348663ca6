/*
 * Pins the exact texts and numbers that the report palette and the application's themes give out.
 * The palette tests go through COLOR and ColorUtils, which offer the same six colours as hex, rgb,
 * rgba and hsl. The AppColor tests build their own objects, switch themes and read colours by enum
 * value or by name, so no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "infrastructure/config/colors/app_color.h"
#include "infrastructure/config/colors/report_palette.h"

namespace velto {
namespace {

TEST(ReportPalette, NotationsOfTheSixColours) {
  EXPECT_EQ(COLOR.ORANGE.get_rgb_string(), "rgb(255, 140, 0)");
  EXPECT_EQ(COLOR.GREEN.get_rgba_string(0.5), "rgba(76, 175, 80, 0.5)");
  // Without an argument the opacity is 1.0, written with its decimal part.
  EXPECT_EQ(COLOR.GREEN.get_rgba_string(), "rgba(76, 175, 80, 1.0)");
  EXPECT_EQ(COLOR.BLUE.get_hsl_string(), "hsl(207, 90%, 54%)");
  EXPECT_EQ(COLOR.MAGENTA.dark, "#C2185B");
  EXPECT_EQ(COLOR.BLUE.light, "#64B5F6");
  EXPECT_EQ(ColorUtils::get_with_opacity("orange", 0.3).value_or(""), "rgba(255, 140, 0, 0.3)");
  EXPECT_FALSE(ColorUtils::get_with_opacity("red", 0.3));

  const auto hex = ColorUtils::get_all_colors();
  // Later lines index this list by position, so its size is asserted first; the order of the
  // colours is part of what is checked.
  ASSERT_EQ(hex.size(), 6u);
  EXPECT_EQ(hex.front().first, "orange");
  EXPECT_EQ(std::get<std::string>(hex.back().second), "#E91E63");
  using Rgb = std::array<int, 3>;
  EXPECT_EQ(std::get<Rgb>(ColorUtils::get_all_colors("tuple")[3].second), (Rgb{205, 220, 57}));
  EXPECT_EQ(std::get<std::string>(ColorUtils::get_all_colors("hsl")[4].second), "hsl(291, 64%, 42%)");
  EXPECT_TRUE(ColorUtils::get_all_colors("cmyk").empty());
}

TEST(ReportPalette, HexConversions) {
  // Leading hash signs are dropped, even two of them, and lower-case digits are accepted. What
  // remains must be exactly six hex digits: "-1FF00" has six characters but is refused for its
  // sign, and eight digits are refused too.
  const struct {
    const char* text;
    std::optional<std::array<int, 3>> rgb;
  } cases[] = {
      {"#FF8C00", std::array<int, 3>{255, 140, 0}}, {"##2196f3", std::array<int, 3>{33, 150, 243}},
      {"FF8C0", std::nullopt},                      {"GG8C00", std::nullopt},
      {"-1FF00", std::nullopt},                     {"FF8C00AA", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorUtils::hex_to_rgb(c.text), c.rgb) << c.text;
  EXPECT_EQ(ColorUtils::rgb_to_hex(255, 140, 0), "#FF8C00");
  // Each channel is padded to two digits; without the zeros 1, 2, 3 would give "#123".
  EXPECT_EQ(ColorUtils::rgb_to_hex(1, 2, 3), "#010203");
}

TEST(AppColor, ThemesFillEveryColour) {
  AppColor colors;
  EXPECT_EQ(colors.get_theme(), "dark");
  EXPECT_EQ(colors.get(ThemeColor::TEXT_PRIMARY), "#FFFFFF");
  colors.set_theme("light");
  EXPECT_EQ(colors.get_theme(), "light");
  EXPECT_EQ(colors.get(ThemeColor::TEXT_PRIMARY), "#000000");
  // The "default" theme takes none of the light theme's values.
  const AppColor coloured("default");
  EXPECT_EQ(coloured.get(ThemeColor::BUTTON_PRIMARY), "#3399FF");
  EXPECT_EQ(coloured.get(ThemeColor::TEXT_PRIMARY), "#122438");
  EXPECT_EQ(coloured.by_name("BUTTON_OPTION_HOVER"), "#A86528");
  // An unknown name does not throw but gives a fallback colour.
  EXPECT_EQ(coloured.by_name("NO_SUCH_COLOUR"), "#F7FBF0");
  EXPECT_EQ(enum_size<ThemeColor>, 32u);
}

TEST(AppColor, UnknownThemeIsRefusedAndChangesNothing) {
  AppColor colors("light");
  try {
    colors.set_theme("blue");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Тема должна быть одной из: 'dark', 'light', 'default', получено: blue");
  }
  EXPECT_EQ(colors.get_theme(), "light");
  EXPECT_EQ(colors.get(ThemeColor::DEFAULT), "#FFFFFF");
  // Theme names are case-sensitive, and the constructor refuses a bad one just as set_theme does.
  EXPECT_THROW(AppColor("Dark"), ValueError);
}

TEST(AppColor, ColourTexts) {
  EXPECT_EQ(AppColor::parse_color("#2196F3"), (Rgba{33, 150, 243, 255}));
  // A fourth pair of digits is the alpha: 80 in hex is 128. With six digits alpha is 255.
  EXPECT_EQ(AppColor::parse_color("2196F380"), (Rgba{33, 150, 243, 128}));
  // The three-digit short form is not expanded; like a bad digit, it gives the default Rgba.
  EXPECT_EQ(AppColor::parse_color("#FFF"), Rgba{});
  EXPECT_EQ(AppColor::parse_color("#21Z6F3"), Rgba{});
}

}  // namespace
}  // namespace velto
