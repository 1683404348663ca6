/*
 * Adds the extras of the maximum and minimum sheets and runs the export of a whole family.
 * write_family takes the three tables by index, and write_family_table sends the first two to
 * path_xl_other and the third to path_xl_main. For the first two the base class writes the sheet
 * and then calls _add_pivot, which works on the workbook through its path.
 */
#include "domain/calc/option_save_i_/save_i_tables_family.h"

#include "core/log/log.h"
#include "core/office/excel_pivot/excel_pivot.h"
#include "core/office/frame_pivot/frame_pivot_builder.h"
#include "core/office/sheet_view.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/office/pivot_runner.h"

namespace velto {
namespace {

const auto& save_i_tables_family_logger() {
  static const auto log = log::get("velto.domain.calc.option_save_i");
  return log;
}

}  // namespace

TableMaxWithPivot::TableMaxWithPivot(std::string name_sheet, std::string request, PivotTaskConfig pivot)
    : TablePivotSaveBase(std::move(name_sheet), std::move(request), max_sheet_widths()), pivot_(std::move(pivot)) {}

void TableMaxWithPivot::_add_pivot(const std::filesystem::path& path, const DataTable& rows) const {
  if (rows.row_count() == 0) {
    VLOG_WARN(save_i_tables_family_logger(), "Лист {} без данных: сводная не построена", NAME_SHEET);
    return;
  }
  // The method is const and the stored settings serve every export, so the source sheet is set on
  // a copy.
  PivotTaskConfig config = pivot_;
  config.source_sheet = NAME_SHEET;
  // The native pivot where Excel runs; elsewhere the same fields as a pivot of the data table, with
  // the warning among the final messages.
  if (choose_pivot_method(PivotMethod::EXCEL, rows.row_count(), config.sheet_name) == PivotMethod::EXCEL) {
    make_pivot_tables(path, {{NAME_SHEET, config}});
    return;
  }
  pivot_frame(NAME_SHEET, rows, path, config, std::nullopt, false);
}

void TableMinWithTable::_add_pivot(const std::filesystem::path& path, const DataTable& rows) const {
  if (rows.row_count() == 0) return;  // a worksheet table needs a data row
  SheetView::edit(path, NAME_SHEET, [](SheetView& view) { view.create_table(); });
}

std::vector<std::pair<std::string, double>> max_sheet_widths() {
  return {{"A", 15}, {"B", 8}, {"C", 10}, {"D", 50}, {"E", 50}, {"F", 30}, {"G", 12}, {"H", 12}};
}

std::vector<std::pair<std::string, double>> min_sheet_widths() {
  // These five letters cover all columns of request_min, from the key in A to the current in E.
  return {{"A", 15}, {"B", 50}, {"C", 50}, {"D", 50}, {"E", 15}};
}

PivotTaskConfig max_pivot_config(std::string sheet_name, std::string pivot_name, std::vector<std::string> row_fields,
                                 const std::string& current) {
  PivotTaskConfig config;
  config.sheet_name = std::move(sheet_name);
  config.pivot_name = std::move(pivot_name);
  config.row_fields = std::move(row_fields);
  config.column_fields = {"Имя файла"};
  config.page_fields = std::vector<std::string>{"Темп.(°C)"};
  // The trailing blank keeps the caption different from the source column, because Excel refuses a
  // data field named exactly like a source field.
  config.data_fields = {{current, current + " "}};
  config.data_in_rows = false;
  config.data_number_format_not_0 = false;
  return config;
}

namespace save_i_detail {

std::filesystem::path default_main_workbook() {
  return PATHS_WORK.get_path_save_resalt("Таблицы Токовая загрузка для выбора оборудования.xlsx");
}

std::filesystem::path default_other_workbook() {
  return PATHS_WORK.get_path_save_resalt("Таблицы Токовая загрузка для выбора оборудования (прочее).xlsx");
}

// Any index other than 0 and 1 is taken as the technical-specification table.
void write_family_table(const SaveTableFamily& family, std::size_t index, const SaveReportsArguments& arguments) {
  if (index == 0) return family.max->processing_and_save_to_xl(arguments.path_xl_other);
  if (index == 1) return family.min->processing_and_save_to_xl(arguments.path_xl_other);
  PatternTableOptions options;
  options.pattern_name = arguments.pattern_name;
  options.ensure_drawings = arguments.ensure_drawings;
  options.create_drawings = arguments.create_drawings;
  if (arguments.appendix) {
    auto& tables = arguments.appendix->name_tables;
    // The number is drawn once and used for the record, its name and the options, so the appendix
    // entry and the sheet agree.
    const std::int64_t number = tables.next_num();
    const auto record = tables.get_now_table();
    record->number = notes::Node(number);
    record->name = tables.get_pattern().replace_num(std::to_string(number));
    record->caption_suffix = family.pattern->caption_suffix();
    record->path_xl = arguments.path_xl_main;
    options.table_num = number;
    options.appendix = arguments.appendix;
    // sheet_name adds the number only when table_num and appendix are both set, so this line must
    // come after the two assignments above.
    record->sheet_name = family.pattern->sheet_name(options);
  }
  family.pattern->processing_and_save_to_xl(arguments.path_xl_main, options);
}

void write_family(const SaveTableFamily& family, const SaveReportsArguments& arguments,
                  const std::shared_ptr<spdlog::logger>& log,
                  const std::function<void(const std::string& message, const std::exception& error)>& on_failure) {
  // The order must match the indices of write_family_table, or a message would name the wrong
  // sheet.
  const std::string names[] = {family.max->NAME_SHEET, family.min->NAME_SHEET, family.pattern->NAME_SHEET};
  for (std::size_t i = 0; i < 3; ++i) {
    try {
      write_family_table(family, i, arguments);
    } catch (const std::exception& e) {
      on_failure("Ошибка создания таблицы " + names[i] + ": " + e.what(), e);
      // Skips the success message below for a table that failed.
      continue;
    }
    VLOG_INFO(log, "Создана таблица {}", names[i]);
  }
}

}  // namespace save_i_detail
}  // namespace velto
