/*
 * Writes the source rows to the workbook, has Excel build the pivot over them, then adds the title
 * by editing the saved file directly. The steps hand over through the file on disk, so their order
 * is fixed: Excel needs the data sheet, and the title needs the finished pivot to find a free
 * cell. Whether Excel is registered is found out once and kept for later callers.
 */
#include "core/office/excel_pivot/excel_pivot.h"

#include "core/data/excel_write.h"
#include "core/log/log.h"
#include "core/office/com/com_registration.h"
#include "core/office/office_constants.h"
#include "core/office/sheet_view.h"
#include "core/xlsx/worksheet.h"

namespace velto {
namespace {

auto excel_pivot_builder_logger() {
  static auto log = log::get("velto.core.office.excel_pivot");
  return log;
}

void place_title(const std::filesystem::path& workbook_path, const std::string& sheet_name, const std::string& title) {
  try {
    SheetView view(workbook_path, sheet_name);
    // With A1 to A5 filled the search stops at row 6; with A1 empty the title goes into A1.
    std::uint32_t row = 1;
    while (!xlsx::is_empty(view.ws().value(row, 1))) ++row;
    const xlsx::CellRef cell{row, 1};
    view.insert_value_in_cell(cell.to_string(), title);
    view.ws().update_style({cell, cell}, [](xlsx::Style& style) {
      style.font.bold = true;
      style.alignment.horizontal = "left";
    });
    view.save();
  } catch (const std::exception& e) {
    VLOG_WARN(excel_pivot_builder_logger(), "Не удалось вставить заголовок в лист {}: {}", sheet_name, e.what());
  }
}

}  // namespace

// Only where Excel is installed: a Windows machine without it writes the pivots as static tables, as other
// systems do, instead of failing the run.
bool native_excel_pivots_available() {
  // Asked and told once per process.
  static const bool registered = [] {
    const bool found = com_application_registered("Excel.Application");
#ifdef _WIN32
    if (!found) VLOG_INFO(excel_pivot_builder_logger(), "Excel не установлен: сводные таблицы формируются без Excel");
#endif
    return found;
  }();
  return registered;
}

void ExcelPivotBuilder::build(const std::string& name_sheet_data, const DataTable& data, PivotTaskConfig& config,
                              const std::optional<std::string>& table_title, bool /*save_source_data*/) const {
  VLOG_INFO(excel_pivot_builder_logger(), "Формируется сводная Excel для таблицы {} (строк: {})", name_sheet_data, data.row_count());
  ExcelWriteOptions source_options;
  source_options.index = false;
  source_options.freeze_panes = std::make_pair(1u, 1u);
  df_in_excel({{name_sheet_data, &data}}, workbook_path, source_options);
  // Set before the early return, so the caller gets the name even when no pivot is built.
  config.source_sheet = name_sheet_data;
  // Without data fields the workbook keeps the data sheet alone, and the title is skipped too.
  if (config.data_fields.empty()) return;
  make_pivot_tables(workbook_path, {{name_sheet_data, config}});
  if (table_title) place_title(workbook_path, config.sheet_name, *table_title);
}

}  // namespace velto
