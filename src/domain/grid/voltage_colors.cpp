/*
 * Holds the table of voltage classes with their colours, picks the colour for a given voltage, and
 * splits a hex colour into its three channels.
 */
#include "domain/grid/voltage_colors.h"

#include <cmath>
#include <cstdlib>

#include "core/error/error.h"
#include "core/text/utf8.h"

namespace velto::grid {

const std::vector<std::pair<double, std::string>>& COLOR_GOST() {
  static const std::vector<std::pair<double, std::string>> colors{
      {0.4, "#7F7F7F"},  {3, "#006600"},    {6, "#006600"},     {10, "#6600CC"},   {15, "#A020F0"},
      {20, "#A020F0"},   {35, "#663300"},   {110, "#0099FF"},   {150, "#AA9600"},  {220, "#B5B500"},
      {330, "#00AA00"},  {400, "#FF641E"},  {500, "#D50000"},   {750, "#0000A8"},  {800, "#0000A8"},
      {1150, "#CD8AFF"}, {27, "#663300"},   {24, "#663300"},    {21, "#FF641E"},   {18, "#FF641E"},
      {15.75, "#FF33CC"}, {13.8, "#FF33CC"}, {10.5, "#6600CC"}, {6.3, "#006600"},  {3.15, "#006600"}};
  return colors;
}

// An exact class returns at once; otherwise the strict comparison keeps the earlier entry on a
// tie. 185 lies 35 from both 150 and 220, so it takes #AA9600 from 150. A NaN fails every
// comparison and gets the first entry's colour.
std::string get_color_for_u(double u) {
  const auto& colors = COLOR_GOST();
  const std::pair<double, std::string>* nearest = &colors.front();
  for (const auto& entry : colors) {
    if (entry.first == u) return entry.second;
    if (std::abs(entry.first - u) < std::abs(nearest->first - u)) nearest = &entry;
  }
  return nearest->second;
}

std::tuple<int, int, int> hex_to_rgb(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  auto fail = [] { return ValueError("Неверный формат HEX-строки. Ожидается 6 символов после '#'."); };
  // The loop below indexes bytes, so the byte count must be six too; six Cyrillic letters take
  // twelve bytes and fail here.
  if (text::utf8_length(text) != 6 || text.size() != 6) throw fail();
  int channels[3] = {};
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    for (int j = 0; j < 2; ++j) {
      const char c = text[static_cast<std::size_t>(2 * i + j)];
      int digit = 0;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else throw ValueError("Неверный формат HEX-строки: " + std::string(text));
      // The first digit of a pair weighs sixteen: "64" gives 6 × 16 + 4 = 100, so #FF641E becomes
      // (255, 100, 30).
      value = value * 16 + digit;
    }
    channels[i] = value;
  }
  return {channels[0], channels[1], channels[2]};
}

}  // namespace velto::grid
