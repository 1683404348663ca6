/*
 * Projects longitude and latitude to a fractional Web-Mercator tile position, whose whole part
 * gives the tile and whose fraction gives the pixel.
 */
#include "domain/grid/tiles/tile_math.h"

#include <cmath>
#include <numbers>

namespace velto::grid {
namespace {

std::pair<double, double> tile_position(double lon, double lat, int zoom) {
  const double n = std::ldexp(1.0, zoom);
  const double lat_rad = lat * std::numbers::pi / 180;
  // Longitude 0, latitude 0 at zoom 1 gives (1, 1); longitude 180 gives n, one past the last
  // column.
  return {(lon + 180) / 360 * n, (1 - std::asinh(std::tan(lat_rad)) / std::numbers::pi) / 2 * n};
}

}  // namespace

std::pair<int, int> lonlat_to_tile(double lon, double lat, int zoom) {
  const auto [x, y] = tile_position(lon, lat, zoom);
  return {static_cast<int>(x), static_cast<int>(y)};
}

std::pair<int, int> pixel_in_tile(double lon, double lat, int zoom) {
  const auto [x, y] = tile_position(lon, lat, zoom);
  return {static_cast<int>((x - std::trunc(x)) * TILE_SIZE), static_cast<int>((y - std::trunc(y)) * TILE_SIZE)};
}

double estimate_map_size_mb(const BBox& box, int zoom) {
  // A box of 1° by 1° at zoom 12 gives 16 × 0.3 = 4.8.
  return std::abs(box[2] - box[0]) * std::abs(box[3] - box[1]) * std::pow(4.0, zoom - 10) * 0.3;
}

}  // namespace velto::grid
