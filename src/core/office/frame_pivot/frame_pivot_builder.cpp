/*
 * Writes a computed pivot, and on request its source table, as plain values into workbook sheets.
 * write_frame_pivot works on an open workbook in the order source sheet, pivot, title, and leaves
 * saving to its caller. FramePivotBuilder::build wraps it with opening or creating the file and
 * saving it, and pivot_frame is a one-call form of that. The returned flag and the PivotBuildError
 * type together decide whether build saves.
 */
#include "core/office/frame_pivot/frame_pivot_builder.h"

#include "core/data/excel_write.h"
#include "core/log/log.h"
#include "core/office/frame_pivot/frame_pivot_table.h"
#include "core/xlsx/workbook.h"

namespace velto {
namespace {

auto frame_pivot_builder_logger() {
  static auto log = log::get("velto.core.office.frame_pivot");
  return log;
}

}  // namespace

bool write_frame_pivot(xlsx::Workbook& workbook, const std::string& name_sheet_data, const DataTable& data,
                       const PivotTaskConfig& task_config, const std::optional<std::string>& name_table,
                       bool save_source_data) {
  VLOG_INFO(frame_pivot_builder_logger(), "Формируется статическая сводная для таблицы {} (строк: {})", name_sheet_data, data.row_count());
  bool written = false;
  // Set before the pivot is tried, so an empty pivot still reports a change and the source sheet
  // gets saved.
  if (save_source_data && !data.empty()) {
    ExcelWriteOptions source_options;
    source_options.index = false;
    source_options.freeze_panes = std::make_pair(1u, 1u);
    write_table_into_workbook(workbook, name_sheet_data, data, source_options);
    written = true;
  }

  DataTable pivot;
  // Only the computation is guarded. Errors of writing sheets keep their own type, so build does
  // not catch them and then saves nothing.
  try {
    pivot = compute_frame_pivot(data, task_config);
  } catch (const std::exception& e) {
    const std::string message = std::string("Ошибка при создании сводной таблицы: ") + e.what();
    VLOG_ERROR(frame_pivot_builder_logger(), "{}", message);
    rethrow_as(PivotBuildError(message));
  }
  if (pivot.empty()) {
    VLOG_WARN(frame_pivot_builder_logger(), "Сводная «{}» пуста, лист не создан (строк в источнике: {})", task_config.sheet_name,
              data.row_count());
    return written;
  }
  ExcelWriteOptions pivot_options;
  pivot_options.index = true;
  pivot_options.float_format = task_config.float_format;
  pivot_options.startrow = static_cast<std::uint32_t>(task_config.pivot_start_row);
  pivot_options.startcol = static_cast<std::uint32_t>(task_config.pivot_start_column);
  // A pivot longer than a sheet goes on over further sheets, each with the title.
  const std::vector<std::string> sheets = write_table_into_workbook(workbook, task_config.sheet_name, pivot, pivot_options);
  if (sheets.size() > 1)
    VLOG_WARN(frame_pivot_builder_logger(), "Сводная {} продолжена на {} листах: строк {}", task_config.sheet_name,
              sheets.size(), pivot.row_count());

  if (name_table && !name_table->empty()) {
    // place_pivot_title takes the sheet from the configuration, so a copy is pointed at each sheet
    // in turn and the caller's configuration stays unchanged.
    PivotTaskConfig on_sheet = task_config;
    for (const std::string& sheet : sheets) {
      on_sheet.sheet_name = sheet;
      place_pivot_title(workbook, on_sheet, *name_table);
    }
  }
  return true;
}

void FramePivotBuilder::build(const std::string& name_sheet_data, const DataTable& data,
                              const PivotTaskConfig& task_config, const std::optional<std::string>& name_table,
                              bool save_source_data) const {
  // An existing workbook is opened so that its other sheets are kept; a new one exists only in
  // memory until the save.
  auto workbook =
      std::filesystem::exists(workbook_path) ? xlsx::Workbook::open(workbook_path) : xlsx::Workbook::create();
  bool written = false;
  try {
    written = write_frame_pivot(workbook, name_sheet_data, data, task_config, name_table, save_source_data);
  } catch (const PivotBuildError&) {
    // The source sheet already written stays.
    if (save_source_data && !data.empty()) workbook.save(workbook_path);
    throw;
  }
  // False when the source was not written and the pivot is empty: an existing file is then not
  // rewritten and a missing one is not created.
  if (written) workbook.save(workbook_path);
}

void pivot_frame(const std::string& name_sheet_data, const DataTable& data, const std::filesystem::path& path_xl,
                 const PivotTaskConfig& task_config, const std::optional<std::string>& title_table,
                 bool save_source_data) {
  FramePivotBuilder{path_xl}.build(name_sheet_data, data, task_config, title_table, save_source_data);
}

}  // namespace velto
