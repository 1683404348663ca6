#pragma once
// The extent of a structure's located objects in Web-Mercator metres and the tile zoom it suggests.

#include <vector>

#include "domain/grid/bbox.h"
#include "domain/grid/geography.h"

namespace velto::grid {

class Structure;

struct ExtremeParams {
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
};

class CoordinateProcessor {
 public:
  explicit CoordinateProcessor(const Structure& structure);

  std::vector<MercatorPoint> all_points;
  ExtremeParams extreme_params;
  int zoom = 12;
  bool error = false;

  explicit operator bool() const { return !error; }

  // The zoom for the larger side of an extent in metres.
  static int zoom_for_size(double size);
  // (latitude, longitude) pairs → (min lon, min lat, max lon, max lat).
  static BBox bbox_from_coordinate(const std::vector<LatLon>& pairs);
};

}  // namespace velto::grid
