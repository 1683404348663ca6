/*
 * Turns a DXF drawing into an SVG picture and an SVG picture into EMF through Inkscape.
 * convert_to_svg settles the width and hands the work to a strategy, which reads the drawing,
 * picks the entities, finds the scale and renders. The entities are picked a second time once the
 * scale is known, because the room a small text takes depends on it. The strategy answers false
 * and keeps the exception; convert_to_svg then throws a RuntimeError with that exception as its
 * cause.
 */
#include "infrastructure/dxf/converter.h"

#include <tuple>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "infrastructure/dxf/dxf_service.h"
#include "infrastructure/dxf/entity_renderers.h"
#include "infrastructure/dxf/inkscape_service.h"
#include "infrastructure/dxf/renderer.h"

namespace velto::dxf {
namespace {

auto converter_logger() {
  static auto log = log::get("velto.infrastructure.dxf.converter");
  return log;
}

}  // namespace

bool SVGConversionStrategy::convert(const std::filesystem::path& dxf_path, const std::filesystem::path& output_path,
                                    const std::optional<Bounds>& bounds, double width_mm,
                                    std::optional<double> height_mm, const ConversionOptions& options) {
  // Drops the failure of an earlier call, so last_error() speaks of this one.
  last_error_ = nullptr;
  try {
    const EntityList all = DXFReader::get_all_entities(DXFReader::read(dxf_path));
    TextSize size{options.text_scale, 0};
    // First pass without a smallest text height: that height depends on the scale, which is not
    // known yet.
    auto [area, entities] = DXFService::picture_entities(all, bounds, size);
    // The area grown by its texts keeps the scale asked: the picture grows with it.
    auto grown = [&](double mm, double asked, double got) { return asked > 0 ? mm * got / asked : mm; };
    // The area by an init-capture: clang before 16 cannot capture a structured binding.
    auto width = [&, &got = area] { return bounds ? grown(width_mm, bounds->width(), got.width()) : width_mm; };
    // Both sizes pass through unchanged without an area. With one, an area asked 100 units wide at
    // 120 mm that its texts grow to 110 units becomes 120 * 110 / 100 = 132 mm.
    auto height = [&, &got = area]() -> std::optional<double> {
      if (!height_mm || !bounds) return height_mm;
      return grown(*height_mm, bounds->height(), got.height());
    };
    // Texts under the smallest font size are drawn at it, and take that much more room.
    const double scale = SVGRenderer(output_path, area, width(), height(), options.dpi).transformer().scale();
    // The renderer above is built just for its scale. A scale of 0 would make the division below
    // meaningless, so the first choice of entities then stands.
    if (scale > 0) {
      // Pixels to drawing units: at 4 pixels per unit and text scale 1, a smallest font of 8
      // pixels would need 2 units.
      size.min_height = TextRenderer::MIN_FONT_SIZE * options.text_scale / scale;
      std::tie(area, entities) = DXFService::picture_entities(all, bounds, size);
    }
    // width() and height() hold `area` by reference, so they now answer for the area of the second
    // pass.
    SVGRenderer renderer(output_path, area, width(), height(), options.dpi, options.line_scale, options.text_scale);
    renderer.render_entities(entities);
    renderer.save();
    VLOG_INFO(converter_logger(),
              "SVG конвертация завершена: {} ({}x{} мм, {} DPI, {} сущностей, масштаб линий: {}, масштаб текста: {})",
              text::path_text(output_path), text::float_repr(renderer.actual_width_mm()),
              text::float_repr(renderer.actual_height_mm()), text::float_repr(renderer.actual_dpi()), entities.size(),
              text::float_repr(options.line_scale), text::float_repr(options.text_scale));
    return true;
  } catch (const std::exception& e) {
    // Keeps the exception alive after this handler ends, for the caller to attach as a cause.
    last_error_ = std::current_exception();
    VLOG_ERROR(converter_logger(), "Ошибка при конвертации DXF -> SVG: {}\n{}", e.what(), format_traceback(e));
    return false;
  }
}

void DXFConverter::convert_to_svg(const std::filesystem::path& dxf_path, const std::filesystem::path& svg_path,
                                  const std::optional<Bounds>& bounds, std::optional<double> width_mm,
                                  std::optional<double> height_mm, double dpi, double line_scale, double text_scale) {
  if (width_mm && *width_mm == 0) width_mm.reset();
  // Past this check a missing width implies an area, which the next line relies on when it
  // dereferences `bounds`.
  if (!bounds && !width_mm) throw ValueError("Необходимо указать границы области или ширину в миллиметрах");
  const double width = width_mm ? *width_mm : bounds->calculate_width_mm();
  SVGConversionStrategy strategy;
  if (!strategy.convert(dxf_path, svg_path, bounds, width, height_mm, {dpi, line_scale, text_scale}))
    throw RuntimeError("Не удалось сконвертировать DXF в SVG: " + text::path_text(dxf_path), strategy.last_error());
}

void DXFConverter::convert_svg_to_emf(const std::filesystem::path& svg_path, const std::filesystem::path& emf_path,
                                      const std::string& inkscape_path, std::optional<std::chrono::seconds> timeout) {
  std::error_code error;
  // The error_code overload does not throw: a path that cannot be examined counts as not found.
  if (!std::filesystem::is_regular_file(svg_path, error))
    throw FileNotFoundError("SVG файл не найден: " + text::path_text(svg_path));
  const InkscapeConverter converter{InkscapeConfig(inkscape_path)};
  // A missing timeout is handed on as 0 seconds.
  if (!converter.svg_to_emf(svg_path, emf_path, timeout.value_or(std::chrono::seconds(0))))
    throw RuntimeError("Не удалось сконвертировать SVG в EMF: " + text::path_text(svg_path));
}

}  // namespace velto::dxf
