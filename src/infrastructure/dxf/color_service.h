#pragma once
// The SVG colour and dash pattern of a DXF entity, for pictures on a white background: what AutoCAD
// shows white on black (index 7) is drawn black. Neither service fails: any problem gives black or a
// solid line.
//
//   ColorService::get_entity_color(entity, document)        → "#FF0000"
//   LinetypeService::get_dasharray(entity, document, 5.7)   → "11.40 5.70" (DASHED), nothing when solid

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "infrastructure/dxf/dxf_document.h"

namespace velto::dxf {

class ColorService {
 public:
  static constexpr const char* DEFAULT_COLOR = "#000000";
  static constexpr int BYLAYER = kAciByLayer;
  static constexpr int BYBLOCK = kAciByBlock;
  static constexpr int WHITE_ACI = 7;

  // "#RRGGBB", upper-case digits.
  static std::string rgb_to_hex(int r, int g, int b);
  // The standard AutoCAD Color Index palette: 0xRRGGBB of an index 1–255, nothing for any other.
  static std::optional<std::uint32_t> aci_to_rgb(int index);

  // Own true colour, else the index (BYLAYER: the layer's true colour or index; BYBLOCK and 7: black).
  static std::string get_entity_color(const DxfEntity& entity, const DxfDocument& document);
};

class LinetypeService {
 public:
  // Dash and gap lengths in drawing units of the line types known without a definition.
  static const std::map<std::string, std::vector<double>>& STANDARD_PATTERNS();

  // The stroke-dasharray text at `scale` pixels per drawing unit (dash lengths halved), or nothing
  // for a solid line.
  static std::optional<std::string> get_dasharray(const DxfEntity& entity, const DxfDocument& document, double scale);
};

}  // namespace velto::dxf
