/*
 * Turns source coordinates and region names into points and line pieces that can be compared,
 * merged and projected. Region names are cut to a short key when a geo object is made. Points are
 * rounded and checked then, while line pieces keep the coordinates they are handed. Projection
 * goes through one process-wide PROJ transform with a cache, and it takes longitude first although
 * coordinate pairs hold latitude first.
 */
#include "domain/grid/geography.h"

#include <proj.h>

#include <cmath>
#include <mutex>

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/osm_tags.h"

namespace velto::grid {
namespace {

// The edges count as inside. The point comes latitude first, the limits longitude first.
bool in_box(double lat, double lon, double lon_min, double lon_max, double lat_min, double lat_max) {
  return lon >= lon_min && lon <= lon_max && lat >= lat_min && lat <= lat_max;
}

// EPSG:4326 → EPSG:3857 written out as its operation: degrees to radians, then the spherical Mercator of the
// WGS 84 ellipsoid. PROJ builds it from its built-in tables, so no proj.db has to travel with the program.
constexpr const char* kWebMercatorPipeline =
    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=webmerc +ellps=WGS84";

// One PROJ transform for the process, with the cache of transformed points.
class MercatorTransform {
 public:
  MercatorTransform() {
    context_ = proj_context_create();
    transform_ = proj_create(context_, kWebMercatorPipeline);
    if (transform_ == nullptr) {
      // The destructor does not run when a constructor throws, so the context is freed here; the
      // message is copied first because PROJ owns its text.
      const std::string reason = proj_context_errno_string(context_, proj_context_errno(context_));
      proj_context_destroy(context_);
      throw RuntimeError("Не удалось создать преобразование координат EPSG:4326 → EPSG:3857: " + reason);
    }
  }
  ~MercatorTransform() {
    proj_destroy(transform_);
    proj_context_destroy(context_);
  }
  MercatorTransform(const MercatorTransform&) = delete;
  MercatorTransform& operator=(const MercatorTransform&) = delete;

  MercatorPoint operator()(double lon, double lat) {
    // The lock covers both the cache and the PROJ object, which must not be used by two threads at
    // once. Keys match on exact doubles, and entries are not dropped.
    const std::lock_guard lock(mutex_);
    const auto key = std::make_pair(lon, lat);
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;
    const PJ_COORD out = proj_trans(transform_, PJ_FWD, proj_coord(lon, lat, 0, 0));
    const MercatorPoint point{out.xy.x, out.xy.y};
    cache_.emplace(key, point);
    return point;
  }

 private:
  PJ_CONTEXT* context_ = nullptr;
  PJ* transform_ = nullptr;
  std::mutex mutex_;
  std::map<std::pair<double, double>, MercatorPoint> cache_;
};

}  // namespace

BaseGeo::BaseGeo(RegionFields fields) : RegionFields(std::move(fields)) {
  short_region_name = get_short_region_name(region_name);
}

void BaseGeo::check_coordinate(double lat, double lon) {
  if (lat == 0 || lon == 0) return;
  // The second box takes the land past the 180° meridian, where longitude turns negative. Moscow
  // as 55.75, 37.62 passes; swapped to 37.62, 55.75 it fails, as latitude 37.62 is below 41.18.
  if (in_box(lat, lon, 19.63, 180, 41.18, 81.85) || in_box(lat, lon, -180, -166.43, 62.68, 69.169)) return;
  const std::string lat_text = text::float_repr(lat);
  const std::string lon_text = text::float_repr(lon);
  grid_logger()->warn("Координаты вне России: {}, {}", lat_text, lon_text);
  throw ValueError("Неверные координаты lon: " + lon_text + ", lat: " + lat_text);
}

std::string BaseGeo::get_short_region_name(std::string_view region) {
  if (region.empty()) return {};
  std::string text = text::to_lower(region);
  if (const auto paren = text.find('('); paren != std::string::npos) text.resize(paren);
  // Words go one after another, then leftover punctuation is stripped: "Ханты-Мансийский
  // автономный округ - Югра" comes down to "ханты-мансийский".
  for (std::string_view word : {"республика", "край", "область", "округ", "автономный", "автономная", " ao", " ао",
                                "югра", "чувашия", "алания", "кузбасс"}) {
    text = text::replace(text, word, "");
  }
  return std::string(text::strip(text, " ,.-()"));
}

double BaseGeo::format_coord(double value) { return text::round_half_even(value, 4); }

std::optional<std::vector<LatLon>> BaseGeo::coordinates_from_str(std::string_view text) {
  // Blank text gives no list, while text of separators alone, such as ";", gives an empty one, as
  // blank pieces are skipped.
  if (text::strip(text).empty()) return std::nullopt;
  std::vector<LatLon> pairs;
  for (const auto& raw : text::split(text, ";")) {
    const std::string_view piece = text::strip(raw);
    if (piece.empty()) continue;
    const auto numbers = text::split(piece, ",");
    if (numbers.size() != 2) throw ValueError("Неверный формат координат: " + std::string(piece));
    pairs.emplace_back(format_coord(text::parse_double(numbers[0])), format_coord(text::parse_double(numbers[1])));
  }
  return pairs;
}

std::pair<double, double> BaseGeo::center(const std::vector<std::pair<double, double>>& pairs) {
  if (pairs.empty()) throw ValueError("Нет координат для вычисления центра");
  double first = 0;
  double second = 0;
  for (const auto& [a, b] : pairs) {
    first += a;
    second += b;
  }
  const auto n = static_cast<double>(pairs.size());
  return {format_coord(first / n), format_coord(second / n)};
}

MercatorPoint BaseGeo::transform_coordinates(double lon, double lat) {
  // Made on the first call; if its constructor throws, the next call tries again.
  static MercatorTransform transform;
  return transform(lon, lat);
}

std::vector<MercatorPoint> BaseGeo::list_transform_coordinates(const std::vector<LatLon>& pairs) {
  std::vector<MercatorPoint> points;
  points.reserve(pairs.size());
  for (const auto& [lat, lon] : pairs) points.push_back(transform_coordinates(lon, lat));
  return points;
}

GeoPoint::GeoPoint(double lon_, double lat_, RegionFields fields, int level_accuracy_)
    : BaseGeo(std::move(fields)), lon(format_coord(lon_)), lat(format_coord(lat_)), level_accuracy(level_accuracy_) {
  // Checks the rounded values, so a coordinate such as 0.00004 has already become 0 and counts as
  // not given.
  check_coordinate(lat, lon);
}

bool GeoPoint::is_close_to(const GeoPoint& other) const {
  if (short_region_name != other.short_region_name) return false;
  // A zero coordinate on either side leaves the region as the sole test. Otherwise the tolerance
  // grows with the other point's level: 0.01° of longitude apart fails at level 1 (about 0.0051)
  // and passes at level 2 (about 0.0102).
  if (lon != 0 && lat != 0 && other.lon != 0 && other.lat != 0) {
    if (std::abs(lon - other.lon) > d_lon * other.level_accuracy) return false;
    if (std::abs(lat - other.lat) > d_lat * other.level_accuracy) return false;
  }
  return true;
}

void GeoPoint::merge(const GeoPoint& other) {
  auto take = [](std::string& mine, const std::string& theirs) {
    if (mine.empty()) mine = theirs;
  };
  take(region_name, other.region_name);
  take(RES, other.RES);
  take(dzo_name, other.dzo_name);
  take(br_name, other.br_name);
  take(municipal_place, other.municipal_place);
  take(city, other.city);
  // Copied like the rest, since it is not derived again from region_name here.
  take(short_region_name, other.short_region_name);
  if (lon == 0) lon = other.lon;
  if (lat == 0) lat = other.lat;
  if (level_accuracy == 0) level_accuracy = other.level_accuracy;
}

GeoLine::GeoLine(std::optional<std::vector<LatLon>> coordinates_, RegionFields fields,
                 std::optional<std::string> tag_text)
    : BaseGeo(std::move(fields)), coordinates(std::move(coordinates_)) {
  if (tag_text) tags_osm = OsmTags::in_dict(*tag_text);
}

std::optional<std::vector<MercatorPoint>> GeoLine::points() const {
  // Missing coordinates stay distinct from an empty list, which gives an empty result.
  if (!coordinates) return std::nullopt;
  return list_transform_coordinates(*coordinates);
}

}  // namespace velto::grid
