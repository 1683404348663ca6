#pragma once
// The raster underlay of a map: the 256-pixel tiles of one tile service for a box and zoom, fetched
// concurrently on reused connections, stitched, cut exactly to the box and saved as JPEG. "Авто"
// probes the active groups in table order and takes the first that answers.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/image/rgb_image.h"
#include "domain/grid/bbox.h"
#include "domain/grid/tiles/tile_sources.h"

namespace velto::http {
class HttpsMulti;
}

namespace velto::grid {

struct TileInfo {
  int x = 0, y = 0, z = 0;
  std::optional<image::RgbImage> image;
};

using TileImages = std::map<std::pair<int, int>, image::RgbImage>;
using TileProgress = std::function<void(std::size_t completed, std::size_t total)>;

class AsyncMapDownloader {
 public:
  AsyncMapDownloader(int max_concurrent = 12, double timeout = 10, bool cache_tiles = true, int retry_attempts = 3,
                     std::optional<std::string> tile_source = std::nullopt);

  bool create_map_async(const BBox& bbox, const std::filesystem::path& path_output, int zoom = 12,
                        double max_size_mb = 500.0);
  TileImages download_tiles_batch(std::vector<TileInfo> tiles, const TileProgress& progress = {});

  static std::pair<int, int> lonlat_to_tile(double lon, double lat, int zoom);
  static std::pair<int, int> get_pixel_coords_in_tile(double lon, double lat, int zoom);

  int max_concurrent;
  double timeout;
  bool cache_tiles;
  int retry_attempts;
  long connector_limit = 24;
  long limit_per_host = 4;
  std::vector<std::string> templates;
  std::vector<TileServerGroup> groups_to_probe;
  bool tms = false;
  bool abort = false;

 private:
  struct Job;
  void reset_limits();
  void apply_limits(const TileLimits& limits, std::string_view reason);
  bool select_tile_server(int sample_x, int sample_y, int zoom);
  void verify_fixed_tile_source_sample(int sample_x, int sample_y, int zoom);
  void download_tile_async(http::HttpsMulti& client, Job& job);

  int default_max_concurrent_;
  std::map<std::string, image::RgbImage> cache_;
};

bool create_map_fast_async(const BBox& bbox, const std::filesystem::path& path_output, int zoom = 12,
                           int max_concurrent = 12, double max_size_mb = 500.0,
                           std::optional<std::string> tile_source = std::nullopt);
// Blocks the calling thread until the map is written or has failed; value errors reach the caller.
bool create_map_fast(const BBox& bbox, const std::filesystem::path& output_path, int zoom = 12,
                     int max_concurrent = 12, std::optional<std::string> tile_source = std::nullopt);

}  // namespace velto::grid
