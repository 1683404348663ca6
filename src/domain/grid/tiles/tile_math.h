#pragma once
// Web-Mercator tile numbers (XYZ, 256-pixel tiles) and the size estimate of an underlay.

#include <utility>

#include "domain/grid/bbox.h"

namespace velto::grid {

inline constexpr int TILE_SIZE = 256;

std::pair<int, int> lonlat_to_tile(double lon, double lat, int zoom);
// The pixel within its tile.
std::pair<int, int> pixel_in_tile(double lon, double lat, int zoom);
// |Δlon| × |Δlat| × 4^(zoom − 10) × 0.3 MB.
double estimate_map_size_mb(const BBox& box, int zoom);

}  // namespace velto::grid
