/*
 * Turns the chosen sheets of a workbook into tables ready for one of two uses. Both loaders start
 * from read_active_sheets, which drops inactive rows and refuses a sheet left with none, and then
 * reshape the tables one by one. The binding path keeps the remaining rows and fills in absent
 * columns, while the calculation path drops rows without a usable node number. Column filtering
 * comes last in both. An error in one sheet ends the whole load, so a caller gets either all the
 * sheets or an exception.
 */
#include "domain/tkz/equipment/equipment_data_loader.h"

#include <algorithm>
#include <functional>

#include "core/data/excel_read.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/table/table_select.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "domain/services/excel_data_processor.h"
#include "domain/tkz/equipment/equipment_row.h"
#include "domain/tkz/tkz_columns.h"

namespace velto::tkz {
namespace {

// The columns whose titles pass, in sheet order.
DataTable keep_columns(const DataTable& table, const std::function<bool(const std::string&)>& wanted) {
  std::vector<ColumnKey> kept;
  for (const ColumnKey& key : table.keys())
    if (wanted(key.text())) kept.push_back(key);
  return select_columns(table, kept);
}

bool is_equipment_title(const std::string& column) {
  const auto& titles = enum_values<TableEquipment>();
  return std::find(titles.begin(), titles.end(), column) != titles.end();
}

bool is_binding_title(const std::string& column) {
  const auto& titles = enum_values<TableEquipmentForBindRM>();
  return std::find(titles.begin(), titles.end(), column) != titles.end();
}

// A column that exists is left alone even where its cells are blank; the default fills only a
// column absent altogether.
void add_missing(DataTable& table, const std::string& column, const Value& value) {
  if (table.contains(ColumnKey(column))) return;
  Column filled;
  for (std::size_t r = 0; r < table.row_count(); ++r) filled.push_back(value);
  table.add_column(ColumnKey(column), std::move(filled));
}

DataTable prepare_for_bind(DataTable table, const std::string& sheet) {
  add_missing(table, enum_text(TableEquipment::NY), Value{std::int64_t{0}});
  add_missing(table, enum_text(TableEquipment::PLACE), Value{std::string()});
  add_missing(table, enum_text(TableEquipment::UNOM), Value{std::int64_t{0}});
  // The name column gets no default, so its absence stops the load and the error names the sheet.
  if (!table.contains(ColumnKey(enum_text(TableEquipment::NAME))))
    throw ValueError("На листе " + sheet + " отсутствует колонка " + enum_text(TableEquipment::NAME));
  return keep_columns(table, [](const std::string& c) { return is_equipment_title(c) || is_binding_title(c); });
}

DataTable prepare_for_calc(const DataTable& table, const std::string& sheet) {
  const ColumnKey ny_key(enum_text(TableEquipment::NY));
  if (!table.contains(ny_key))
    throw ValueError("Колонка " + enum_text(TableEquipment::NY) + " отсутствует в таблице " + sheet);
  const std::size_t ny_column = table.position(ny_key);
  std::vector<std::size_t> kept_rows;
  Column ny_values;
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const std::string ny_text(text::strip(as_text(table.at(r, ny_column))));
    // The cell is judged as trimmed text, so " 12 " is kept as the integer 12, while a blank cell
    // drops its row.
    if (!is_int(ny_text)) continue;
    kept_rows.push_back(r);
    ny_values.push_back(Value{text::parse_int(ny_text)});
  }
  DataTable rows = take_rows(table, kept_rows);
  // The new column must match the kept rows in length and order, which holds because both lists
  // grow together in the loop: cells 10, blank, 12 give rows {0, 2} and values {10, 12}.
  rows.replace_column(ny_key, std::move(ny_values));
  return keep_columns(rows, is_equipment_title);
}

}  // namespace

EquipmentSheets EquipmentDataLoader::read_active_sheets(const std::string& path_xl, const std::string& sheets) {
  fs::check_path(path_xl);
  EquipmentSheets out;
  for (const std::string& sheet : ExcelDataProcessor::resolve_sheet_names(path_xl, sheets)) {
    DataTable table = ExcelDataProcessor::drop_inactive_rows(read_excel_sheet(path_xl, sheet));
    // Emptiness is tested after the inactive rows are gone, so a sheet whose rows are all inactive
    // is refused too.
    if (table.row_count() == 0) throw ValueError("Лист " + sheet + " книги " + path_xl + " пуст.");
    out.emplace_back(sheet, std::move(table));
  }
  return out;
}

EquipmentSheets EquipmentDataLoader::load_for_bind_rm(const std::string& path_xl, const std::string& sheets) {
  EquipmentSheets out = read_active_sheets(path_xl, sheets);
  for (auto& [sheet, table] : out) table = prepare_for_bind(std::move(table), sheet);
  return out;
}

EquipmentSheets EquipmentDataLoader::load_for_calc(const std::string& path_xl, const std::string& sheets) {
  EquipmentSheets out = read_active_sheets(path_xl, sheets);
  for (auto& [sheet, table] : out) table = prepare_for_calc(table, sheet);
  return out;
}

}  // namespace velto::tkz
