/*
 * Works out how a DXF entity's line is drawn: its colour as hex text and its dash lengths as a
 * space-separated list. Both look at the entity first and turn to its layer when the entity says
 * so. Colour indexes are then looked up in a palette built once, at first use. Line type names are
 * looked up in the document's own patterns and then in a small standard table; no result means a
 * solid line.
 */
#include "infrastructure/dxf/color_service.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/number_text.h"

namespace velto::dxf {
namespace {

auto color_service_logger() {
  static auto log = log::get("velto.infrastructure.dxf.color_service");
  return log;
}

constexpr double kDashFactor = 0.5;
constexpr double kSmallestDrawingDash = 0.1;

// Gives 0xRRGGBB, so (255, 127, 0) becomes 0xFF7F00. Each channel must be within 0–255, or it
// would spill into its neighbour.
std::uint32_t pack(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// The palette: 1–9 named colours; 10–249 24 hues of 15° (rows of ten: five brightness levels, each
// fully and half saturated); 250–255 greys.
std::array<std::uint32_t, 256> build_palette() {
  std::array<std::uint32_t, 256> palette{};
  // Entry 0 only keeps the positions equal to the colour indexes; aci_to_rgb() does not hand it
  // out.
  const std::array<std::uint32_t, 10> named = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                               0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 0; i < 10; ++i) palette[static_cast<std::size_t>(i)] = named[static_cast<std::size_t>(i)];
  // Channel values at the steps 0, ¼, ½, ¾, 1 of a channel, per brightness level; full saturation,
  // then half saturation.
  constexpr int kFull[5][5] = {
      {0, 63, 127, 191, 255}, {0, 41, 82, 124, 165}, {0, 31, 63, 95, 127}, {0, 19, 38, 57, 76}, {0, 9, 19, 28, 38}};
  constexpr int kHalf[5][5] = {{127, 159, 191, 223, 255},
                               {82, 103, 124, 145, 165},
                               {63, 79, 95, 111, 127},
                               {38, 47, 57, 66, 76},
                               {19, 23, 28, 33, 38}};
  for (int hue = 0; hue < 24; ++hue) {
    // Red peaks at hue 0, green at 8, blue at 16: full within 4 hues of its peak, falling to nothing
    // over the next 4.
    auto level = [hue](int peak) {
      // The distance is taken the shorter way round the circle of 24: hue 22 is 2 steps from the
      // red peak at 0, not 22, and so still has full red.
      const int apart = std::abs(hue - peak) % 24;
      return std::clamp(8 - std::min(apart, 24 - apart), 0, 4);
    };
    const int r = level(0), g = level(8), b = level(16);
    for (int brightness = 0; brightness < 5; ++brightness) {
      // Hue 6 has steps r = 2, g = 4, b = 0. At the first brightness that makes entry 70 (127,
      // 255, 0) and its half-saturated partner, entry 71, (191, 255, 127).
      const auto index = static_cast<std::size_t>(10 + hue * 10 + brightness * 2);
      palette[index] = pack(kFull[brightness][r], kFull[brightness][g], kFull[brightness][b]);
      palette[index + 1] = pack(kHalf[brightness][r], kHalf[brightness][g], kHalf[brightness][b]);
    }
  }
  const std::array<std::uint32_t, 6> greys = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
  for (std::size_t i = 0; i < greys.size(); ++i) palette[250 + i] = greys[i];
  return palette;
}

std::string hex(std::uint32_t rgb) {
  return ColorService::rgb_to_hex(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                                  static_cast<int>(rgb & 0xFF));
}

std::string color_of_index(int index) {
  // Tested before the palette, whose own entry for WHITE_ACI would otherwise be used instead of
  // the default colour.
  if (index == ColorService::BYBLOCK || index == ColorService::WHITE_ACI) return ColorService::DEFAULT_COLOR;
  // Layer indexes arrive here too, so a layer colour outside 1–255 also ends in the default
  // colour, with a debug message.
  if (const auto rgb = ColorService::aci_to_rgb(index)) return hex(*rgb);
  VLOG_DEBUG(color_service_logger(), "Неподдерживаемый ACI индекс: {}", index);
  return ColorService::DEFAULT_COLOR;
}

std::string join_lengths(const std::vector<double>& lengths) {
  std::string out;
  for (const double length : lengths) {
    if (!out.empty()) out += ' ';
    out += text::format_fixed(length, 2);
  }
  return out;
}

}  // namespace

// Each channel is padded to two digits: (0, 9, 255) gives "#0009FF".
std::string ColorService::rgb_to_hex(int r, int g, int b) { return fmt::format("#{:02X}{:02X}{:02X}", r, g, b); }

std::optional<std::uint32_t> ColorService::aci_to_rgb(int index) {
  static const auto palette = build_palette();
  if (index < 1 || index > 255) return std::nullopt;
  return palette[static_cast<std::size_t>(index)];
}

std::string ColorService::get_entity_color(const DxfEntity& entity, const DxfDocument& document) {
  // An exact colour wins over an index, on the entity here and on the layer below.
  if (entity.true_color) return hex(*entity.true_color);
  int index = entity.color;
  if (index == BYLAYER) {
    const DxfLayer* layer = document.layer(entity.layer);
    if (layer && layer->true_color) return hex(*layer->true_color);
    // An entity whose layer is not in the document counts as WHITE_ACI and so gets the default
    // colour.
    index = layer ? layer->color : WHITE_ACI;
  }
  return color_of_index(index);
}

const std::map<std::string, std::vector<double>>& LinetypeService::STANDARD_PATTERNS() {
  // Keys must be in upper case, because get_dasharray() converts the name to upper case before it
  // searches here.
  static const std::map<std::string, std::vector<double>> patterns = {
      {"DASHED", {4, 2}}, {"DOTTED", {1, 2}}, {"DASHDOT", {4, 2, 1, 2}}, {"DIVIDE", {4, 2, 1, 2}}};
  return patterns;
}

std::optional<std::string> LinetypeService::get_dasharray(const DxfEntity& entity, const DxfDocument& document,
                                                          double scale) {
  std::string name = entity.linetype;
  if (text::iequals(name, "BYLAYER")) {
    const DxfLayer* layer = document.layer(entity.layer);
    name = layer ? layer->linetype : "CONTINUOUS";
  }
  // Comes after the layer step, so an empty or BYBLOCK line type taken from the layer is treated
  // as solid too.
  if (name.empty() || text::iequals(name, "BYBLOCK")) name = "CONTINUOUS";
  if (name == "CONTINUOUS") return std::nullopt;

  if (const std::vector<double>* elements = document.linetype(name); elements && !elements->empty()) {
    std::vector<double> lengths;
    for (const double element : *elements) {
      // DXF marks gaps with negative lengths, while the list holds plain lengths, so the sign is
      // dropped. Elements 12 and -6 at scale 0.5 give "3.00 1.50".
      const double length = std::abs(element) * scale * kDashFactor;
      // Leaves out zero-length dots and other tiny elements: at scale 1 an element must be longer
      // than 0.2 to stay.
      if (length > kSmallestDrawingDash) lengths.push_back(length);
    }
    // When no element is long enough, the search goes on in the standard table by name instead of
    // returning an empty list.
    if (!lengths.empty()) return join_lengths(lengths);
  }
  const auto& patterns = STANDARD_PATTERNS();
  const auto standard = patterns.find(text::to_upper(name));
  // A name known neither to the document nor to the table is drawn solid.
  if (standard == patterns.end()) return std::nullopt;
  std::vector<double> lengths;
  // The same halving applies as for document patterns: DASHED (4, 2) at scale 1 becomes "2.00
  // 1.00".
  for (const double element : standard->second) lengths.push_back(element * scale * kDashFactor);
  return join_lengths(lengths);
}

}  // namespace velto::dxf
