/*
 * Offers two ways of making a pivot sheet behind one interface, with PivotCreatorFactory choosing
 * between them. Both creators hand the work to choice_pivot with their own method as the argument
 * and return the method it reports. The frame creator also styles the sheet afterwards, and can
 * work in a workbook that is already open instead of on a file path.
 */
#include "infrastructure/office/pivot_creators.h"

#include "core/error/error.h"
#include "core/log/log.h"
#include "infrastructure/office/pivot_runner.h"

namespace velto {
namespace {

auto pivot_creators_logger() {
  static auto log = log::get("velto.infrastructure.office.pivot_creators");
  return log;
}

}  // namespace

PivotMethod ExcelPivotCreator::create_pivot(const std::string& name_sheet_data, const DataTable& data,
                                            const std::filesystem::path& path_xl, PivotTaskConfig& task_config,
                                            const std::optional<std::string>& table_title, bool save_source_data) {
  // The flag is passed inverted, so save_source_data = true arrives as false; keep the negation
  // when changing the arguments.
  return choice_pivot(name_sheet_data, data, path_xl, task_config, !save_source_data, table_title, PivotMethod::EXCEL);
}

PivotMethod FramePivotCreator::create_pivot(const std::string& name_sheet_data, const DataTable& data,
                                            const std::filesystem::path& path_xl, PivotTaskConfig& task_config,
                                            const std::optional<std::string>& table_title, bool save_source_data) {
  // save_source_data goes in twice, inverted as the fifth argument and unchanged as the last, so
  // the two must be changed together.
  const PivotMethod used = choice_pivot(name_sheet_data, data, path_xl, task_config, !save_source_data, table_title,
                                        PivotMethod::FRAME, save_source_data);
  // Styling needs the sheet in place, so it follows choice_pivot. An exception from it reaches the
  // caller, unlike in create_pivot_in.
  apply_all_styling(path_xl, task_config);
  return used;
}

void FramePivotCreator::create_pivot_in(xlsx::Workbook& workbook, const std::string& name_sheet_data,
                                        const DataTable& data, PivotTaskConfig& task_config,
                                        const std::optional<std::string>& table_title, bool save_source_data) {
  frame_pivot_into(workbook, name_sheet_data, data, task_config, table_title, save_source_data);
  // By now the pivot is in the workbook, so a styling failure costs only the formatting: it is
  // logged and the caller carries on. frame_pivot_into stays outside the try, so its failures do
  // reach the caller.
  try {
    style_frame_pivot_sheet(workbook, task_config, style_options_);
  } catch (const std::exception& e) {
    VLOG_WARN(pivot_creators_logger(), "Ошибка при применении стилизации к листу {}: {}", task_config.sheet_name, e.what());
  }
}

void FramePivotCreator::apply_all_styling(const std::filesystem::path& path_xl,
                                          const PivotTaskConfig& task_config) const {
  style_frame_pivot_sheet(path_xl, task_config, style_options_);
}

std::unique_ptr<PivotCreator> PivotCreatorFactory::create(PivotMethod pivot_method,
                                                          std::optional<PivotStyleOptions> style_options) {
  switch (pivot_method) {
    case PivotMethod::EXCEL: return std::make_unique<ExcelPivotCreator>();
    // Missing style options mean a default PivotStyleOptions. The EXCEL branch above takes no
    // options, so those passed with it have no effect.
    case PivotMethod::FRAME: return std::make_unique<FramePivotCreator>(style_options.value_or(PivotStyleOptions{}));
    default: break;
  }
  // Reached by each PivotMethod value without a case of its own, so a new method fails here with
  // its name until it gets one.
  throw ValueError("Неподдерживаемый метод создания сводных: " + std::string(enum_value(pivot_method)));
}

}  // namespace velto
