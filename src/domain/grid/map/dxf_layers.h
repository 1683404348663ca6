#pragma once
// The layers of a region map: one per object kind and voltage class in the class colour (lines also
// with a label layer), the underlay, the border and the auxiliary layers around the map.

#include <string>
#include <string_view>

namespace velto::dxf {
class R2010Document;
}

namespace velto::grid {

struct DxfLayers {
  static constexpr std::string_view LAYER_NAME_DEFAULT = "Прочее";
  static constexpr std::string_view LAYER_NAME_TXT = "Надписи";
  static constexpr std::string_view LAYER_NAME_SUBSTRATE = "Подложка";
  static constexpr std::string_view LAYER_NAME_BORDER = "Граница";
  static constexpr std::string_view LAYER_NAME_LEGEND = "Легенда";
  static constexpr std::string_view LAYER_NAME_SCALE_BAR = "Масштабная линейка";
  static constexpr std::string_view LAYER_NAME_TITLE_BLOCK = "Основная надпись";
  static constexpr std::string_view LAYER_NAME_TITLE = "Заголовок";
  static constexpr std::string_view LAYER_NAME_FRAME = "Рамка";

  // "{kind} {u} кВ" for a voltage class of 35 kV or more, else "Прочее".
  static std::string get_layer_name(std::string_view kind_value, double u);
  // "Подпись {kind} {u} кВ", else "Прочее".
  static std::string get_label_layer_name(std::string_view kind_value, double u);
  // The whole layer table, in its fixed order.
  static void create_all_layers(dxf::R2010Document& document);
};

// A number without decimals when whole ("110", "25"), else in its shortest form ("15.75", "0.5").
std::string map_number_text(double value);

}  // namespace velto::grid
