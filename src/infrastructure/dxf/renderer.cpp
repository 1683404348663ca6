/*
 * Sets up a pixel canvas for one area, draws entities into the document's group and crops the page
 * when saving. The constructor fixes sizes, transformer and common line style, which drawing and
 * cropping both rely on. Drawing picks a renderer by entity type and hands it the colour and
 * dashes worked out here, counting as it goes. Saving moves the group and shrinks the page without
 * touching the drawn elements.
 */
#include "infrastructure/dxf/renderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "infrastructure/dxf/color_service.h"
#include "infrastructure/dxf/entity_renderers.h"
#include "infrastructure/dxf/svg_document.h"

namespace velto::dxf {
namespace {

auto renderer_logger() {
  static auto log = log::get("velto.infrastructure.dxf.renderer");
  return log;
}

constexpr double kMmPerInch = 25.4;
constexpr double kMinLineWidth = 0.3, kMaxLineWidth = 1.0;

// Without a given height the area's proportions decide, cut to whole millimetres and at least 1:
// an area of 200 x 50 at 100 mm width gives 25 mm. An area without width or height gets a square
// canvas.
double resolve_height_mm(const Bounds& bounds, double width_mm, std::optional<double> height_mm) {
  if (height_mm) {
    if (*height_mm > 0) return *height_mm;
    VLOG_WARN(renderer_logger(), "Получена неположительная высота {} мм, будет использована минимальная высота 1 мм",
              text::float_repr(*height_mm));
    return 1;
  }
  if (bounds.width() > 0 && bounds.height() > 0)
    return std::max(1.0, std::trunc(width_mm * bounds.height() / bounds.width()));
  return std::max(1.0, width_mm);
}

// Cuts to whole pixels: 100 mm at 300 dpi is 1181.1, so 1181. Infinity and NaN give 0, and the
// clamp keeps the value within int, since converting a double outside its range is undefined.
int pixels(double mm, double dpi) {
  const double px = std::trunc(mm * dpi / kMmPerInch);
  if (!std::isfinite(px)) return 0;
  return static_cast<int>(std::clamp(px, -1e9, 1e9));
}

int fitting_margin(int width_px, int height_px) {
  // Twice the margin stays below the shorter side, leaving at least one pixel to draw on: a side
  // of 15 px allows 7, and from 21 px on the full 10 fits.
  const int room = std::max(0, (std::min(width_px, height_px) - 1) / 2);
  if (SVGRenderer::kMargin <= room) return SVGRenderer::kMargin;
  VLOG_WARN(renderer_logger(), "Отступ {} px слишком велик для размеров {}x{} px, уменьшаю до {} px", SVGRenderer::kMargin,
            width_px, height_px, room);
  return room;
}

// Whether two entities take the same colour and dashes: those depend on these fields alone.
bool same_style(const DxfEntity& a, const DxfEntity& b) {
  // A further field that colour or dashes come to depend on must be compared here too, or an
  // entity would inherit its neighbour's style.
  return a.true_color == b.true_color && a.color == b.color && a.layer == b.layer && a.linetype == b.linetype;
}

}  // namespace

// The pixel sizes are computed from width_mm_ and height_mm_, so those members must stay declared
// before them in the class.
SVGRenderer::SVGRenderer(std::filesystem::path output_path, const Bounds& bounds, double width_mm,
                         std::optional<double> height_mm, double dpi, double line_scale, double text_scale)
    : output_path_(std::move(output_path)),
      bounds_(bounds),
      width_mm_(width_mm),
      height_mm_(resolve_height_mm(bounds, width_mm, height_mm)),
      dpi_(dpi),
      line_scale_(line_scale),
      text_scale_(text_scale),
      width_px_(pixels(width_mm_, dpi)),
      height_px_(pixels(height_mm_, dpi)) {
  transformer_ = std::make_unique<CoordinateTransformer>(bounds_, width_px_, height_px_,
                                                         fitting_margin(width_px_, height_px_));
  document_ = std::make_unique<SVGDocument>(width_px_, height_px_);
  // Rounded to hundredths: a scale of 5.7 gives 0.57, not 0.5700000000000001.
  const double line_width = std::clamp(transformer_->scale() * 0.1, kMinLineWidth, kMaxLineWidth) * line_scale_;
  // The limits apply before line_scale: a transformer scale of 2 gives 0.2, raised to 0.3, and a
  // scale of 20 gives 2, lowered to 1. The line scale can then take the width outside them.
  document_->group().append_attribute("stroke-width") = text::float_repr(text::round_half_even(line_width, 2)).c_str();
  // Child elements inherit this, so closed shapes are outlines unless they set a fill themselves.
  document_->group().append_attribute("fill") = "none";
}

// Defined here because the header only declares SVGDocument, and unique_ptr needs the complete
// type to delete it.
SVGRenderer::~SVGRenderer() = default;

void SVGRenderer::render_entities(const EntityList& entities) {
  // Starts afresh on every call. Both keys must exist even at zero, since log_statistics reads
  // them with at().
  statistics_ = {{"total", static_cast<int>(entities.size())}, {"unsupported", 0}};
  const DxfDocument& drawing = *entities.document;
  const pugi::xml_node group = document_->group();
  const double scale = transformer_->scale();
  // Counted by type, with one renderer per type; the statistics keys are made once at the end.
  struct TypeRun {
    int processed = 0, rendered = 0;
    std::unique_ptr<EntityRenderer> renderer;
  };
  // The keys are views, not copies, so the type names must outlive this map.
  std::map<std::string_view, TypeRun> runs;
  // Neighbouring entities mostly share their display attributes: their colour and dashes are reused.
  const DxfEntity* styled = nullptr;
  std::string color;
  std::optional<std::string> dash;
  for (const DxfEntity* entity : entities.entities) {
    TypeRun& run = runs[entity->type];
    ++run.processed;
    // Compared with the entity that last set the style, not with the one just before; equal fields
    // make the two the same.
    if (!styled || !same_style(*styled, *entity)) {
      color = ColorService::get_entity_color(*entity, drawing);
      dash = LinetypeService::get_dasharray(*entity, drawing, scale);
      styled = entity;
    }
    if (!run.renderer) run.renderer = RendererFactory::create_renderer(entity->type, *transformer_, bounds_);
    // An unsupported type keeps a null renderer, so the factory is asked again for its next
    // entity.
    if (!run.renderer) {
      ++statistics_["unsupported"];
      continue;
    }
    run.renderer->render(*entity, group, color, dash, text_scale_);
    ++run.rendered;
  }
  for (const auto& [type, run] : runs) {
    statistics_["processed_" + std::string(type)] = run.processed;
    // An unsupported type gets a "processed_" key but no "rendered_" one.
    if (run.rendered > 0) statistics_["rendered_" + std::string(type)] = run.rendered;
  }
  log_statistics();
}

void SVGRenderer::log_statistics() const {
  // Leaves early so that the map below is not built when debug logging is off.
  if (!renderer_logger()->should_log(spdlog::level::debug)) return;
  VLOG_DEBUG(renderer_logger(), "=== Статистика рендеринга ===");
  VLOG_DEBUG(renderer_logger(), "Всего сущностей: {}", statistics_.at("total"));
  std::map<std::string, int> rendered;
  for (const auto& [key, count] : statistics_)
    if (key.starts_with("rendered_")) rendered[key.substr(9)] = count;
  if (!rendered.empty()) VLOG_DEBUG(renderer_logger(), "Отрендерено по типам: {}", rendered);
  if (statistics_.at("unsupported") > 0) VLOG_DEBUG(renderer_logger(), "Неподдерживаемых типов: {}", statistics_.at("unsupported"));
}

void SVGRenderer::save() {
  const CoordinateTransformer& t = *transformer_;
  // The crop is the drawn area plus 2 px on each side, held within the canvas. With offset 10,
  // scaled width 1161 and a canvas of 1181 px it runs from 8 to 1173, so 1165 px wide.
  const double x0 = std::max(0.0, t.offset_x() - kCropRoom), y0 = std::max(0.0, t.offset_y() - kCropRoom);
  const double x1 = std::min(static_cast<double>(width_px_), t.offset_x() + t.scaled_width() + kCropRoom);
  const double y1 = std::min(static_cast<double>(height_px_), t.offset_y() + t.scaled_height() + kCropRoom);
  const std::string width = text::float_repr(x1 - x0), height = text::float_repr(y1 - y0);
  pugi::xml_node root = document_->root(), background = document_->background();
  // Shifts the drawing so that the crop's corner becomes the origin. Subtracting from 0.0 avoids
  // "-0" when there is no shift. The attribute is appended, so a second save would write it twice.
  document_->group().append_attribute("transform") =
      ("translate(" + text::float_repr(0.0 - x0) + ", " + text::float_repr(0.0 - y0) + ")").c_str();
  // These attributes already exist from the SVGDocument constructor; pugixml ignores an assignment
  // to a missing one, which is why x and y below are appended.
  root.attribute("viewBox") = ("0 0 " + width + " " + height).c_str();
  root.attribute("width") = width.c_str();
  root.attribute("height") = height.c_str();
  background.append_attribute("x") = 0;
  background.append_attribute("y") = 0;
  background.attribute("width") = width.c_str();
  background.attribute("height") = height.c_str();
  document_->save(output_path_);
  VLOG_INFO(renderer_logger(), "SVG документ сохранен: {}", text::path_text(output_path_));
}

}  // namespace velto::dxf
