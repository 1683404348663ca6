// Colours and dash patterns of entities.

#include <gtest/gtest.h>

#include "infrastructure/dxf/color_service.h"

namespace velto::dxf {
namespace {

// Checks how ColorService and LinetypeService turn an entity and its drawing into an SVG-style hex
// colour and a dash list. The drawing built here supplies layers and line types under table_key
// keys, and entity() makes a LINE to look up against it. Each table-driven test walks labelled
// cases, so a failure prints the case that broke.
DxfDocument drawing() {
  DxfDocument d;
  d.layers[table_key("0")] = DxfLayer{7, std::nullopt, "CONTINUOUS"};
  d.layers[table_key("КРАСНЫЙ")] = DxfLayer{1, std::nullopt, "DASHED"};
  d.layers[table_key("Синий")] = DxfLayer{5, 0x0080FF, "CONTINUOUS"};
  d.layers[table_key("Выкл")] = DxfLayer{-1, std::nullopt, "CONTINUOUS"};
  d.linetypes[table_key("СВОЙ")] = {1.0, -0.5, 0.0};
  d.linetypes[table_key("МЕЛКИЙ")] = {1.0, -1.0};
  d.linetypes[table_key("Continuous")] = {};
  return d;
}

// The defaults give an entity on layer "0" with no true colour and its line type taken from the
// layer, so a case states just what differs. An empty {} for true_color also means none, which is
// not the same as 0x000000.
DxfEntity entity(int color, const std::string& layer = "0", std::optional<std::uint32_t> true_color = std::nullopt,
                 const std::string& linetype = "BYLAYER") {
  DxfEntity e;
  e.type = "LINE";
  e.color = color;
  e.layer = layer;
  e.true_color = true_color;
  e.linetype = linetype;
  return e;
}

TEST(ColorService, PicksOwnTrueColourThenIndexThenLayer) {
  const DxfDocument d = drawing();
  // Several cases would give another colour if the order of choice changed. Index 7 on "Синий"
  // must not pick up the layer's 0x0080FF, and a true colour of 0 must beat index 1, which is red.
  // Index 7 is drawn black although its palette entry is white.
  const std::vector<std::tuple<const char*, DxfEntity, const char*>> cases = {
      {"index 7", entity(7, "Синий"), "#000000"},
      {"BYBLOCK", entity(0, "КРАСНЫЙ"), "#000000"},
      {"BYLAYER on layer 0 (index 7)", entity(256), "#000000"},
      {"BYLAYER on a red layer", entity(256, "красный"), "#FF0000"},
      {"BYLAYER on a layer with a true colour", entity(256, "Синий"), "#0080FF"},
      {"BYLAYER on a layer that is off", entity(256, "Выкл"), "#000000"},
      {"BYLAYER on a missing layer", entity(256, "Нет"), "#000000"},
      {"own true colour black", entity(1, "0", 0x000000), "#000000"},
      {"pure red true colour (group 420)", entity(7, "0", 0xFF0000), "#FF0000"},
      {"palette index 3", entity(3), "#00FF00"},
      {"palette index 30", entity(30), "#FF7F00"},
      {"palette index 95", entity(95), "#3F7F3F"},
      {"palette index 250", entity(250), "#333333"},
      {"index out of the palette", entity(300), "#000000"},
  };
  for (const auto& [what, e, expected] : cases) EXPECT_EQ(ColorService::get_entity_color(e, d), expected) << what;
}

TEST(ColorService, PaletteHasEveryIndexFrom1To255) {
  // Both ends just outside the range give an empty optional, not black.
  EXPECT_FALSE(ColorService::aci_to_rgb(0));
  EXPECT_FALSE(ColorService::aci_to_rgb(256));
  const std::vector<std::pair<int, std::uint32_t>> samples = {
      {1, 0xFF0000}, {7, 0xFFFFFF}, {8, 0x808080}, {10, 0xFF0000}, {11, 0xFF7F7F}, {12, 0xA50000},
      {21, 0xFF9F7F}, {52, 0xA5A500}, {84, 0x1F7F00}, {140, 0x00BFFF}, {170, 0x0000FF}, {209, 0x211326},
      {234, 0x7F003F}, {249, 0x261317}, {255, 0xFFFFFF}};
  for (const auto& [index, rgb] : samples) EXPECT_EQ(ColorService::aci_to_rgb(index), rgb) << index;
  EXPECT_EQ(ColorService::rgb_to_hex(0, 128, 255), "#0080FF");
}

TEST(LinetypeService, DashesScaleWithTheDrawing) {
  const DxfDocument d = drawing();
  // Standard patterns multiply by the scale: DASHED at 5.7 gives 2 × 5.7 = 11.40 and 1 × 5.7 =
  // 5.70. The drawing's own {1.0, -0.5, 0.0} comes out at half that: 2.85, and 1.425 rounded to
  // 1.43. No value means a solid line.
  const std::vector<std::tuple<const char*, DxfEntity, double, std::optional<std::string>>> cases = {
      {"solid", entity(7, "0", {}, "CONTINUOUS"), 5.7, std::nullopt},
      {"BYLAYER solid layer", entity(7), 5.7, std::nullopt},
      {"BYBLOCK", entity(7, "0", {}, "BYBLOCK"), 5.7, std::nullopt},
      {"standard DASHED", entity(7, "0", {}, "DASHED"), 5.7, "11.40 5.70"},
      {"standard DASHDOT", entity(7, "0", {}, "dashdot"), 5.7, "11.40 5.70 2.85 5.70"},
      {"DASHED by layer", entity(7, "Красный"), 5.7, "11.40 5.70"},
      {"drawing's own, the dot dropped", entity(7, "0", {}, "Свой"), 5.7, "2.85 1.43"},
      {"all elements too short, not standard", entity(7, "0", {}, "МЕЛКИЙ"), 0.1, std::nullopt},
      {"mixed-case Continuous", entity(7, "0", {}, "Continuous"), 5.7, std::nullopt},
      {"unknown name", entity(7, "0", {}, "ЗИГЗАГ"), 5.7, std::nullopt},
      {"missing layer", entity(7, "Нет"), 5.7, std::nullopt},
  };
  for (const auto& [what, e, scale, expected] : cases)
    EXPECT_EQ(LinetypeService::get_dasharray(e, d, scale), expected) << what;
}

}  // namespace
}  // namespace velto::dxf
