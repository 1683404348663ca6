#pragma once
// Native Excel pivot tables, built by a hidden Excel over COM: the source data become a worksheet table,
// a pivot cache and a pivot table are made on a new sheet, the fields placed, the maximum of each data
// field shown without subtotals or grand totals, chosen data fields colour-scaled, and the table given
// the program's look. Excel runs on Windows only: elsewhere every operation that needs it raises the
// refusal of the COM factory (native_excel_pivots_available() tells beforehand).

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/office/com/automation_object.h"
#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"

namespace velto {

// Whether this platform can build native pivots (Excel over COM).
bool native_excel_pivots_available();

struct ExcelPivotBuilder {
  std::filesystem::path workbook_path;

  // Writes `data` into the sheet `name_sheet_data` (the workbook is created when missing), sets
  // `config.source_sheet`, builds the pivot and writes `table_title` into the first empty cell of
  // column A of the pivot sheet. The native pivot always needs its source sheet, so
  // `save_source_data` is not used. Failures of the pivot reach the caller; a title that cannot be
  // placed is logged.
  void build(const std::string& name_sheet_data, const DataTable& data, PivotTaskConfig& config,
             const std::optional<std::string>& table_title = std::nullopt, bool save_source_data = true) const;
};

// Source sheet name → description of the pivot built from it, in building order.
using PivotSheetsInfo = std::vector<std::pair<std::string, PivotTaskConfig>>;

// One hidden Excel over the workbook, the pivots in order, one save. ValueError "sheets_info не может
// быть пустым" for no pivots; a failure closes the workbook without saving what the failed attempt did.
// A failure caused by broken cached type information of the COM binding is tried once more after the
// cache is cleared. The caller's descriptions are not changed.
void make_pivot_tables(const std::filesystem::path& book_path, const PivotSheetsInfo& sheets_info);

// One pivot in a workbook open in Excel; `config.source_sheet` must be set.
void make_pivot_table(AutomationObject& book, const PivotTaskConfig& config);

// The column names of an Excel worksheet table, in order.
std::vector<std::string> get_list_columns(AutomationObject& table);

// Two-colour scales on the data rows `formatting.num_field` of a pivot table.
void format_conditions(AutomationObject& pivot_table, const ConditionalFormattingConfig& formatting);
// The fixed look of a pivot table: no grand totals, merged labels, "--" in empty cells, widths,
// alignment, "Times New Roman" 10 and thin borders.
void style_pivot(AutomationObject& pivot_table);
void setup_alignment(AutomationObject& pivot_table);

}  // namespace velto
