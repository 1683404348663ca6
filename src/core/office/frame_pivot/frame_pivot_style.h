#pragma once
// The report look of a static pivot sheet: borders, centred wrapped text, the default font, a bold
// title, tall header rows, the merged "Наименование" block with a row of column numbers, column widths,
// hidden column A, frozen header rows, the number format of the data and colour scales.

#include <filesystem>

#include "core/office/pivot_task_config.h"
#include "core/xlsx/worksheet.h"

namespace velto {

namespace xlsx {
class Workbook;
}

struct PivotStyleOptions {
  bool apply_conditional_formatting = true;
  double row_width = 20.0;   // label columns
  double data_width = 10.0;  // data columns
  // Label columns fitted to their texts instead of `row_width`.
  bool adaptive_index_cols = false;
};

// Number format of the data cells: one to four decimals, a zero shown as 0.
inline constexpr std::string_view kPivotNumberFormat = "0.0###;-0.0###;0";

// Restyles the sheet `task_config.sheet_name` of the workbook in one load and one save. A missing file
// or sheet and any failure are logged as warnings; a failed styling saves nothing.
void style_frame_pivot_sheet(const std::filesystem::path& path_xl, const PivotTaskConfig& task_config,
                             const PivotStyleOptions& options = {});

// The same on an open workbook, which the caller saves; false for a missing sheet (logged as a warning),
// failures reach the caller.
bool style_frame_pivot_sheet(xlsx::Workbook& workbook, const PivotTaskConfig& task_config,
                             const PivotStyleOptions& options = {});

// The styling steps on an open sheet (what style_frame_pivot_sheet does between load and save).
void style_frame_pivot_worksheet(xlsx::Worksheet& ws, const PivotTaskConfig& task_config,
                                 const PivotStyleOptions& options = {});

}  // namespace velto
