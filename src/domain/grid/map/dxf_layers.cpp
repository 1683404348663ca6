/*
 * Turns an object kind and a voltage into a layer name, and creates the layers those names refer
 * to. Naming and creation follow the same rule, a voltage of at least 35 kV listed in COLOR_GOST,
 * so they must change together. Other voltages share the default layer.
 */
#include "domain/grid/map/dxf_layers.h"

#include <cmath>
#include <tuple>

#include "core/dxf/r2010_document.h"
#include "core/text/number_text.h"
#include "domain/grid/voltage_colors.h"

namespace velto::grid {
namespace {

constexpr double kLowestClass = 35;

bool is_layer_class(double u) {
  if (u < kLowestClass) return false;
  for (const auto& [voltage, colour] : COLOR_GOST()) {
    // Equality is exact, so a voltage slightly off a table entry falls to the default layer.
    if (voltage == u) return true;
  }
  return false;
}

}  // namespace

std::string map_number_text(double value) {
  // The limit keeps the cast within long long; NaN, infinities and fractions go to float_repr.
  if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return text::float_repr(value);
}

std::string DxfLayers::get_layer_name(std::string_view kind_value, double u) {
  if (!is_layer_class(u)) return std::string(LAYER_NAME_DEFAULT);
  return std::string(kind_value) + " " + map_number_text(u) + " кВ";
}

std::string DxfLayers::get_label_layer_name(std::string_view kind_value, double u) {
  if (!is_layer_class(u)) return std::string(LAYER_NAME_DEFAULT);
  return "Подпись " + std::string(kind_value) + " " + map_number_text(u) + " кВ";
}

void DxfLayers::create_all_layers(dxf::R2010Document& document) {
  for (const char* kind : {"ЛЭП", "Станция", "Подстанция"}) {
    for (const auto& [u, colour] : COLOR_GOST()) {
      if (u < kLowestClass) continue;
      const auto [r, g, b] = hex_to_rgb(colour);
      // Packs the colour as 0xRRGGBB: (255, 0, 128) becomes 0xFF0080.
      const dxf::LayerStyle style{7, static_cast<std::uint32_t>((r << 16) | (g << 8) | b), std::nullopt};
      document.add_layer(get_layer_name(kind, u), style);
      // Only lines need label layers, because station and substation labels go on the layer of
      // their symbol.
      if (std::string_view(kind) == "ЛЭП") document.add_layer(get_label_layer_name(kind, u), style);
    }
  }
  document.add_layer(LAYER_NAME_SUBSTRATE, {7, std::nullopt, 0.5});
  document.add_layer(LAYER_NAME_BORDER, {6, std::nullopt, 0.5});
  document.add_layer(LAYER_NAME_DEFAULT, {8, std::nullopt, std::nullopt});
  for (std::string_view name : {LAYER_NAME_TXT, LAYER_NAME_LEGEND, LAYER_NAME_SCALE_BAR, LAYER_NAME_TITLE_BLOCK,
                                LAYER_NAME_TITLE, LAYER_NAME_FRAME}) {
    document.add_layer(name);
  }
}

}  // namespace velto::grid
