#pragma once
// Where grid objects lie: the region fields every source gives, a point of a station or substation,
// the coordinate pieces of a power line, and the transform from WGS 84 degrees to Web-Mercator metres.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::grid {

// (latitude, longitude) in degrees.
using LatLon = std::pair<double, double>;
// Web-Mercator (x, y) in metres.
using MercatorPoint = std::pair<double, double>;

struct RegionFields {
  std::string region_name;
  std::string RES;
  std::string dzo_name;
  std::string br_name;
  std::string municipal_place;
  std::string city;
};

class BaseGeo : public RegionFields {
 public:
  explicit BaseGeo(RegionFields fields);

  std::string short_region_name;

  // Passes when either is 0 or the point lies in one of the country boxes; else fails with a ValueError.
  static void check_coordinate(double lat, double lon);
  static std::string get_short_region_name(std::string_view region);
  static double format_coord(double value);
  // "lat, lon; lat, lon; ..." as pairs; none for an empty text. A piece that is not two numbers fails.
  static std::optional<std::vector<LatLon>> coordinates_from_str(std::string_view text);
  static std::pair<double, double> center(const std::vector<std::pair<double, double>>& pairs);
  // EPSG:4326 (longitude first) to EPSG:3857; cached per point for the life of the process.
  static MercatorPoint transform_coordinates(double lon, double lat);
  static std::vector<MercatorPoint> list_transform_coordinates(const std::vector<LatLon>& pairs);
};

class GeoPoint : public BaseGeo {
 public:
  static constexpr double d_lon = 0.005108108108108108;
  static constexpr double d_lat = 0.009;

  GeoPoint(double lon, double lat, RegionFields fields = {}, int level_accuracy = 1);

  double lon = 0;
  double lat = 0;
  int level_accuracy = 1;

  MercatorPoint point() const { return transform_coordinates(lon, lat); }
  // Same short region and, with coordinates on both, within the closeness box of `other`.
  bool is_close_to(const GeoPoint& other) const;
  // Empty or zero fields take the other point's values.
  void merge(const GeoPoint& other);
  bool not_coordinate() const { return lon == 0 || lat == 0; }
};

class GeoLine : public BaseGeo {
 public:
  GeoLine(std::optional<std::vector<LatLon>> coordinates, RegionFields fields = {},
          std::optional<std::string> tag_text = std::nullopt);

  std::optional<std::vector<LatLon>> coordinates;
  std::optional<std::map<std::string, std::string>> tags_osm;

  std::optional<std::vector<MercatorPoint>> points() const;
  bool not_coordinate() const { return !coordinates.has_value(); }
};

}  // namespace velto::grid
