#pragma once
// The display tables of a new graphics file: colours by voltage and area, common colours,
// gradient fills and text layers, in a short-circuit and a steady-state variant.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velto::graph {

// red + 256 × green + 65536 × blue.
constexpr std::int64_t rgb(int red, int green, int blue) {
  return red + 256 * static_cast<std::int64_t>(green) + 65536 * static_cast<std::int64_t>(blue);
}
inline constexpr std::int64_t BLACK = 0;
inline constexpr std::int64_t RED = rgb(255, 0, 0);
inline constexpr std::int64_t BLUE = rgb(0, 128, 255);
inline constexpr std::int64_t GREEN = rgb(0, 128, 0);
inline constexpr std::int64_t VIOLET = rgb(128, 0, 255);
inline constexpr std::int64_t MAGENTA = rgb(255, 0, 255);
inline constexpr std::int64_t LIME = rgb(0, 255, 0);
inline constexpr std::int64_t CYAN = rgb(0, 255, 255);

inline constexpr int MAX_TEXT_PROFILES = 5;
inline constexpr int LAYER_STEP = 14;

struct UnomRow {
  double unom;
  int wid;
  std::int64_t color;
};
const std::vector<UnomRow>& UNOM_ROWS();
const std::vector<std::int64_t>& AREA_COLORS();
// graph_com row 0.
const std::vector<std::pair<std::string, std::int64_t>>& COM_SETTINGS();

// A gradient: the source table whose field must exist, then the written columns.
struct GradRow {
  const char* table;
  const char* field;
  int vetvgrad;
  int isnode;
  const char* name;
  const char* therest;
};
const std::vector<GradRow>& GRAD_TKZ();
const std::vector<GradRow>& GRAD_RG2();

// One text layer row of graph_settext at profile × LAYER_STEP + slot.
struct TextRow {
  int profile;
  int slot;
  const char* tip;
  int sx;
  int sy;
  std::int64_t color;
  int zapret;
  int napr;
  int ntip;
};
const std::vector<TextRow>& TEXT_TKZ();
// Without the two rows chosen by the source model's branch fields (profile 0, slots 7 and 8).
const std::vector<TextRow>& TEXT_RG2();
std::vector<TextRow> text_rg2_chosen(bool has_s_max, bool has_i_max);

}  // namespace velto::graph
