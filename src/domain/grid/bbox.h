#pragma once
// Map boxes [min longitude, min latitude, max longitude, max latitude] in degrees.

#include <array>
#include <string_view>
#include <vector>

#include "core/value/value.h"

namespace velto::grid {

using BBox = std::array<double, 4>;

// Inclusive; a box whose min longitude exceeds its max crosses the 180th meridian.
bool is_in_bbox(double lat, double lon, const BBox& box);
// The members as a box, or a ValueError naming what is wrong.
BBox check_bbox(const std::vector<Value>& box);
BBox bbox_from_str(std::string_view text);

}  // namespace velto::grid
