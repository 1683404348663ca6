#pragma once
// Draws the entities of one DXF area into an SVG file of a given physical size: the canvas from
// millimetres and dots per inch, the common line width, each entity's colour and dash pattern, and
// at saving the canvas cropped to the area. Construct, render and save once per picture.
//
//   SVGRenderer renderer(path, area, 100);   // 100 mm wide, the height from the area's proportions
//   renderer.render_entities(entities);
//   renderer.save();

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "infrastructure/dxf/bounds.h"
#include "infrastructure/dxf/coordinate_transformer.h"
#include "infrastructure/dxf/dxf_document.h"

namespace velto::dxf {

class SVGDocument;

class SVGRenderer {
 public:
  static constexpr int kMargin = 10;
  static constexpr double kCropRoom = 2;
  static constexpr double kDefaultDpi = 300;
  static constexpr double kDefaultWidthMm = 100;

  // ValueError when the sizes leave no canvas (the transformer's checks).
  SVGRenderer(std::filesystem::path output_path, const Bounds& bounds, double width_mm = kDefaultWidthMm,
              std::optional<double> height_mm = std::nullopt, double dpi = kDefaultDpi, double line_scale = 1.0,
              double text_scale = 1.0);
  ~SVGRenderer();
  SVGRenderer(const SVGRenderer&) = delete;
  SVGRenderer& operator=(const SVGRenderer&) = delete;

  void render_entities(const EntityList& entities);
  // Crops the canvas to the area and writes the file (temporary file and rename).
  void save();

  // "total", "processed_{TYPE}", "rendered_{TYPE}", "unsupported" of the last run.
  std::map<std::string, int> statistics() const { return statistics_; }
  double actual_width_mm() const { return width_mm_; }
  double actual_height_mm() const { return height_mm_; }
  double actual_dpi() const { return dpi_; }
  int width_px() const { return width_px_; }
  int height_px() const { return height_px_; }
  const CoordinateTransformer& transformer() const { return *transformer_; }
  const SVGDocument& document() const { return *document_; }

 private:
  void log_statistics() const;

  std::filesystem::path output_path_;
  Bounds bounds_;
  double width_mm_, height_mm_, dpi_, line_scale_, text_scale_;
  int width_px_ = 0, height_px_ = 0;
  std::unique_ptr<CoordinateTransformer> transformer_;
  std::unique_ptr<SVGDocument> document_;
  std::map<std::string, int> statistics_;
};

}  // namespace velto::dxf
