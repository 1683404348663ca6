#pragma once
// Colours of voltage classes after the state standard, used by maps and graphs.

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace velto::grid {

// kV → "#RRGGBB", in table order.
const std::vector<std::pair<double, std::string>>& COLOR_GOST();

// The class colour, else that of the nearest class (the first of equally near ones).
std::string get_color_for_u(double u);
// (red, green, blue); anything but six hex digits after leading "#" fails with a ValueError.
std::tuple<int, int, int> hex_to_rgb(std::string_view text);

}  // namespace velto::grid
