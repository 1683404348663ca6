/*
 * Makes an SVG picture of a model's graphics, with a DXF file of the same stem as the intermediate
 * step. The export comes first because the conversion reads that file; the area and the width come
 * from a parser chosen by the parameters and the model. The DXF is removed on success and on
 * failure alike.
 */
#include "infrastructure/dxf/model_graphics.h"

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/parameter_text.h"
#include "core/text/path_text.h"
#include "infrastructure/dxf/border_dxf.h"
#include "infrastructure/dxf/converter.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::dxf {
namespace {

auto model_graphics_logger() {
  static auto log = log::get("velto.infrastructure.dxf.model_graphics");
  return log;
}

// Appends to the whole name instead of replacing an extension, so the stem "net.v2" becomes
// "net.v2.svg" and not "net.svg".
std::filesystem::path with_suffix(std::filesystem::path stem, const char* suffix) {
  stem += suffix;
  return stem;
}

}  // namespace

std::filesystem::path drawing_stem(const std::filesystem::path& output_path) {
  const std::string name = text::path_text(output_path.filename());
  // Only the last extension goes: "net.v2.rg2" gives "net.v2".
  if (name.ends_with(".rg2")) return output_path.parent_path() / text::to_path(name.substr(0, name.size() - 4));
  auto stem = output_path;
  stem.replace_extension();
  return stem;
}

void save_model_graphics(rastr::RastrModel& model, const std::filesystem::path& output_path,
                         const std::string& dxf_parameters) {
  const auto stem = drawing_stem(output_path);
  const auto dxf_path = with_suffix(stem, ".dxf"), svg_path = with_suffix(stem, ".svg");
  try {
    model.save_grf_to_dxf(dxf_path);
    const text::ParameterMap parameters = text::parameters_from_text(dxf_parameters);
    const auto parser = BorderDXFManager::get_parser(parameters, model);
    const auto bounds = apply_border(parser->get_bounds(), parameters);
    DXFConverter::convert_to_svg(dxf_path, svg_path, bounds, parser->get_width_mm());
    // This overload throws, so a DXF that cannot be deleted counts as a failure although the SVG
    // is already written.
    std::filesystem::remove(dxf_path);
    VLOG_DEBUG(model_graphics_logger(), "Файл SVG сохранён: {}", text::path_text(svg_path));
  } catch (const std::exception& e) {
    VLOG_WARN(model_graphics_logger(), "Ошибка сохранения графики: {}", to_user_message_chain(e));
    // The error code keeps a failed removal from replacing the exception that is raised again
    // below.
    std::error_code ignored;
    std::filesystem::remove(dxf_path, ignored);
    throw;
  }
}

}  // namespace velto::dxf
