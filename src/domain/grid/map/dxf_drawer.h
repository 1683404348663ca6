#pragma once
// The DXF map of a region's grid: lines, stations and substations to scale in shifted Web-Mercator
// metres, an optional raster underlay and region border, and around them a frame in A4 proportions
// with the title, legend, list of objects without coordinates, scale bar and title block.
// Calling order: construct, draw_map_region, draw_border_region, draw_structure, save.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/dxf/r2010_document.h"
#include "domain/grid/map/clip_polygon.h"
#include "domain/grid/map/coordinate_processor.h"

namespace velto::grid {

class Structure;
class BaseObject;

struct MapFrame {
  double left = 0, bottom = 0, right = 0, top = 0;
};

class DxfDrawer {
 public:
  DxfDrawer(const Structure& structure, int scale = 1, std::string region = "", double map_transparency = 0.5);

  explicit operator bool() const { return !error; }

  void draw_map_region(const BBox& bbox, const std::filesystem::path& file_name);
  // (latitude, longitude) pairs; 3 or more also become the clip polygon.
  void draw_border_region(const std::vector<LatLon>& border);
  void draw_structure();
  void save(const std::filesystem::path& path) const;
  Bounds2 effective_bounds() const;

  static std::pair<int, int> get_image_size(const std::filesystem::path& file);
  // The frame around the content bounds for the symbol unit s.
  static MapFrame compute_frame(const Bounds2& bounds, double s);
  // The bar's length in km for a target length in metres, within the allowed width.
  static double scale_bar_km(double target_m, double max_width, double text_height);

  const dxf::R2010Document& document() const { return doc; }

  const Structure& structure;
  dxf::R2010Document doc;
  int scale = 1;
  std::string region;
  CoordinateProcessor adm_coordinates;
  bool error = false;

 private:
  double unit() const;
  double draw_legend_at(double x, double y);
  void draw_objs_no_coords(double x, double y, const std::vector<const BaseObject*>& objects);
  void draw_scale_bar_at(double x, double top, double max_width, double f);
  void draw_title_block_at(double x0, double y0, double f);
  void draw_title_at(double x, double y, double f);
  void draw_frame(const MapFrame& frame);
};

}  // namespace velto::grid
