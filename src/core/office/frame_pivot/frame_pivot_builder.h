#pragma once
// The static pivot written into a workbook: the source sheet (optional), the pivot sheet computed from
// the data table and a title above it. Either into an open workbook, so that many pivots share one load
// and one save, or into a file opened and saved once per pivot; nothing here takes the process-wide lock.

#include <filesystem>
#include <optional>
#include <string>

#include "core/error/error.h"
#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"

namespace velto {

namespace xlsx {
class Workbook;
}

// The pivot could not be computed from the data ("Ошибка при создании сводной таблицы: {exc}").
VELTO_DECLARE_ERROR(PivotBuildError, RuntimeError);

struct FramePivotBuilder {
  std::filesystem::path workbook_path;

  // Writes `data` into `name_sheet_data` (when `save_source_data`), the pivot into the sheet
  // `task_config.sheet_name` and `name_table`, when not empty, as its title. An empty pivot or one too
  // long for a sheet is logged and not written; a pivot that cannot be computed raises PivotBuildError
  // (the source sheet, when written, stays). Errors of writing the source sheet reach the caller.
  void build(const std::string& name_sheet_data, const DataTable& data, const PivotTaskConfig& task_config,
             const std::optional<std::string>& name_table = std::nullopt, bool save_source_data = true) const;
};

// What FramePivotBuilder::build does, on an open workbook; returns whether a sheet was written.
bool write_frame_pivot(xlsx::Workbook& workbook, const std::string& name_sheet_data, const DataTable& data,
                       const PivotTaskConfig& task_config, const std::optional<std::string>& name_table = std::nullopt,
                       bool save_source_data = true);

// FramePivotBuilder(path_xl).build(...).
void pivot_frame(const std::string& name_sheet_data, const DataTable& data, const std::filesystem::path& path_xl,
                 const PivotTaskConfig& task_config, const std::optional<std::string>& title_table = std::nullopt,
                 bool save_source_data = true);

// Puts the title into row 1 of the pivot sheet, merged from the pivot's first label column (column B
// for a pivot written from column A or B) over its headings. A failure is logged and leaves the sheet
// without title; a workbook without the sheet is left alone.
void place_pivot_title(xlsx::Workbook& workbook, const PivotTaskConfig& task_config, const std::string& title);

}  // namespace velto
