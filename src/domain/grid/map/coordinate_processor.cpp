/*
 * Gathers the projected points of stations, substations and line pieces, then derives the extent
 * and zoom of the map from them. Without points it sets error and leaves extent and zoom
 * untouched, so error has to be read first.
 */
#include "domain/grid/map/coordinate_processor.h"

#include <algorithm>
#include <limits>

#include "core/error/error.h"
#include "domain/grid/structure.h"

namespace velto::grid {
namespace {

template <class Points>
void add_point_objects(const Points& objects, std::vector<MercatorPoint>& out) {
  for (const auto& object : objects) {
    // Objects without a geo add no point.
    if (!object->geo) continue;
    const MercatorPoint p = object->geo->point();
    if (p.first != 0 && p.second != 0) out.push_back(p);
  }
}

}  // namespace

CoordinateProcessor::CoordinateProcessor(const Structure& structure) {
  add_point_objects(structure.stations, all_points);
  add_point_objects(structure.substations, all_points);
  for (const auto& line : structure.power_lines) {
    for (const GeoLine& piece : line->all_geo) {
      if (const auto points = piece.points()) all_points.insert(all_points.end(), points->begin(), points->end());
    }
  }
  if (all_points.empty()) {
    error = true;
    return;
  }
  constexpr double inf = std::numeric_limits<double>::infinity();
  double min_x = inf, max_x = -inf, min_y = inf, max_y = -inf;
  for (const auto& [x, y] : all_points) {
    // Values at or below 0 do not stretch the extent: x of -5, 10 and 30 gives 10 to 30.
    if (x > 0) min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    if (y > 0) min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
  // A map wholly west of Greenwich or south of the equator keeps 0 on that axis.
  if (min_x == inf) min_x = max_x = 0;
  if (min_y == inf) min_y = max_y = 0;
  extreme_params = {min_x, max_x, min_y, max_y};
  // The longer side decides: 250'000 by 50'000 gives 11.
  zoom = zoom_for_size(std::max(max_x - min_x, max_y - min_y));
}

// The limits are strict, so exactly 200'000 gives 12.
int CoordinateProcessor::zoom_for_size(double size) {
  if (size > 200'000) return 11;
  if (size > 100'000) return 12;
  if (size > 30'000) return 14;
  if (size > 10'000) return 15;
  return 12;
}

BBox CoordinateProcessor::bbox_from_coordinate(const std::vector<LatLon>& pairs) {
  if (pairs.empty()) throw ValueError("Нет координат для определения bbox");
  // The box is longitude first, the pairs latitude first: (55, 37) and (56, 36) give {36, 55, 37,
  // 56}.
  BBox box{pairs[0].second, pairs[0].first, pairs[0].second, pairs[0].first};
  for (const auto& [lat, lon] : pairs) {
    box[0] = std::min(box[0], lon);
    box[1] = std::min(box[1], lat);
    box[2] = std::max(box[2], lon);
    box[3] = std::max(box[3], lat);
  }
  return box;
}

}  // namespace velto::grid
