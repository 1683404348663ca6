// The picture of one drawing: the model's graphics exported to DXF and drawn into SVG over the area
// of the drawing panel's parameters.

#include <algorithm>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/parameter_text.h"
#include "core/text/path_text.h"
#include "domain/drawings/drawings.h"
#include "domain/mixin/overwrite_new_file.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/dxf/border_dxf.h"
#include "infrastructure/dxf/converter.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::drawings {
namespace {

const auto& drawings_picture_logger() {
  static const auto log = log::get("velto.domain.drawings.picture");
  return log;
}

// Applied both to the caller's scale and to the one in the parameters, so 25 becomes 10 and 0
// becomes 0.1.
double held_scale(double scale) { return std::clamp(scale, 0.1, 10.0); }

// Appends to the name instead of replacing an extension, because a base name may contain dots:
// "Б.1.7" becomes "Б.1.7.svg", where replace_extension would give "Б.1.svg".
std::filesystem::path with_suffix(std::filesystem::path base, const char* suffix) {
  base += suffix;
  return base;
}

}  // namespace

std::filesystem::path Drawings::drawings_folder() {
  return PATHS_WORK.get_path_save_resalt(CALC_PATH_DRAWINGS);
}

bool Drawings::_is_missing_grf_error(const std::exception& error) {
  // All three fragments must occur in the message chain, so an export error that merely mentions
  // one of the tables is not taken for missing graphics.
  const std::string text = to_user_message_chain(error);
  return text.find("graph_node") != std::string::npos && text.find("Graph.GraphRastr") != std::string::npos &&
         text.find("Не найдена таблица") != std::string::npos;
}

void Drawings::_save_in_pic(rastr::RastrModel& model, const std::filesystem::path& base, const std::string& parameters,
                            double text_scale, OverwriteNewFile* overwrite) {
  // The caller's scale is the default; a readable "k_text" among the parameters replaces it
  // further down.
  double scale = held_scale(text_scale);
  const auto dxf_path = with_suffix(base, ".dxf");
  // With an overwrite object its answer decides whether to go on. Without one, an existing DXF
  // stops the picture and leaves that file untouched.
  if (overwrite) {
    if (!overwrite->check_new_file(dxf_path)) return;
  } else if (std::filesystem::exists(dxf_path)) {
    VLOG_WARN(drawings_picture_logger(), "Файл уже существует: {}", text::path_text(dxf_path));
    return;
  }
  try {
    model.save_grf_to_dxf(dxf_path);
  } catch (const std::exception& error) {
    // Missing graphics are reported to the caller as a ValueError with advice on what to load,
    // while other export failures end in the warning below.
    if (_is_missing_grf_error(error))
      rethrow_as(ValueError("Не удалось сохранить рисунок: для текущей РМ не загружена графика. Загрузите файл "
                            "\"графика.grf\" и повторите запуск."));
    // Bad graphics data cost this one picture: the situation keeps its record, the run its other figures.
    const std::string message = "Рисунок " + text::path_text(with_suffix(base, ".svg").filename()) +
                                " не сохранён: " + to_user_message_chain(error);
    VLOG_WARN(drawings_picture_logger(), "{}", message);
    CalcMessagesCollector::add(CATEGORY_WARNING, model.to_string(), message);
    // A partly written DXF left behind would make a later call without an overwrite object skip
    // this picture. The error code form keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove(dxf_path, ignored);
    return;
  }
  text::ParameterMap map = text::parameters_from_text(parameters);
  // "k_text" is a text scale and not part of the drawn area, so it leaves the map before the
  // parser and the border see it. An unreadable value is dropped too, and the caller's scale
  // stays.
  if (const auto found = map.find("k_text"); found != map.end()) {
    if (const auto number = text::try_parse_double(found->second)) scale = held_scale(*number);
    map.erase(found);
  }
  const auto parser = dxf::BorderDXFManager::get_parser(map, model);
  // The parser picks the area from the parameters and the model; the border settings in the same
  // map then adjust it.
  const auto bounds = dxf::apply_border(parser->get_bounds(), map);
  dxf::DXFConverter::convert_to_svg(dxf_path, with_suffix(base, ".svg"), bounds, parser->get_width_mm(), std::nullopt,
                                    300, 1.0, scale);
  std::error_code ignored;
  // The DXF is only a step towards the SVG, so failing to remove it does not fail the picture.
  std::filesystem::remove(dxf_path, ignored);
}

DrawingFrame Drawings::prepare_drawings_dataframe(const DataTable& models) {
  // An absent drawings table is replaced by an empty one instead of being read.
  return drawing_frame(DrawingsCombDB::availability() ? DrawingsCombDB::get_df() : DataTable(), models);
}

}  // namespace velto::drawings
