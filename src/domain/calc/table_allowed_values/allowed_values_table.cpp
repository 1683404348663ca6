/*
 * Stores the permissible currents of the controlled branches of each model and exports them as a
 * workbook with a sheet per branch type. collect_from_rm appends one model's rows to
 * AllowedValuesDB and is to be called for the models before export_to_excel, which reads the whole
 * table back. The export splits the rows by type, and fill_sheet lays them out with branches down,
 * temperatures across and a pair of limits under each temperature. Models that share a branch and
 * a temperature meet in one cell, where aggregate_values_by_rm merges them.
 */
#include "domain/calc/table_allowed_values/allowed_values_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/data/excel_write.h"
#include "core/log/log.h"
#include "core/office/workbook_service.h"
#include "core/text/case.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/table_allowed_values/allowed_sheet_style.h"
#include "domain/calc/table_allowed_values/allowed_value_text.h"
#include "domain/calc/table_allowed_values/model_rows.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto {
namespace {

using namespace allowed_values;

const auto& allowed_values_table_logger() {
  static const auto log = log::get("velto.domain.calc.table_allowed_values");
  return log;
}

// Ties a `tip` code to its sheet name and title. Stored rows whose code is not listed in kTypes do
// not reach the workbook.
struct BranchType {
  std::int64_t tip;
  const char* sheet;
  const char* title;
};
constexpr BranchType kTypes[] = {
    {0, "ЛЭП", "Допустимые токовые нагрузки ЛЭП, А"},
    {1, "Трансформаторы", "Допустимые токовые нагрузки трансформаторов, А"},
    {2, "Выключатели", "Допустимые токовые нагрузки выключателей, А"},
};

// A design temperature: numbers ascending first, keyword texts after them.
struct Temperature {
  Value value;
  friend bool operator<(const Temperature& a, const Temperature& b) {
    const bool na = is_number(a.value), nb = is_number(b.value);
    // Exactly one of the two is a number here, and the number sorts first.
    if (na != nb) return na;
    if (na) return as_double(a.value) < as_double(b.value);
    return as_text(a.value) < as_text(b.value);
  }
  // Built on the ordering, so equality and sorting cannot disagree: 25 stored as an integer or as
  // a real is one temperature and gets one pair of columns.
  friend bool operator==(const Temperature& a, const Temperature& b) { return !(a < b) && !(b < a); }
  std::string header() const {
    if (!is_number(value)) return as_text(value) + " °C";
    const double t = as_double(value);
    // A whole temperature loses its decimals, a fractional one keeps them: 25.0 gives "25 °C" and
    // -5.5 gives "-5.5 °C".
    return (t == std::floor(t) ? text::format_fixed(t, 0) : text::float_repr(t)) + " °C";
  }
};

// A stored record reduced to what the sheet needs; both limits are 0 where the database holds no
// number.
struct BranchRow {
  Temperature temperature;
  std::string file_name;
  std::string s_key;
  std::string display_name;
  double i_dop = 0.0;
  double i_dop_av = 0.0;
};

std::vector<BranchRow> stored_rows(const DataTable& df, std::int64_t tip) {
  std::vector<BranchRow> rows;
  for (std::size_t r = 0; r < df.row_count(); ++r) {
    const Value type = df.at(r, "tip");
    // The emptiness test comes first so that as_int is not asked to convert an empty type.
    if (is_empty(type) || as_int(type) != tip) continue;
    rows.push_back({Temperature{df.at(r, "Темп.(°C)")}, as_text(df.at(r, "Имя файла")), as_text(df.at(r, "s_key")),
                    display_name(df.at(r, "dname"), df.at(r, "name")), number_or_zero(df.at(r, "i_dop")),
                    number_or_zero(df.at(r, "i_dop_av"))});
  }
  return rows;
}

void fill_sheet(xlsx::Worksheet& ws, const BranchType& type, const std::vector<BranchRow>& rows) {
  std::vector<Temperature> temperatures;
  for (const BranchRow& row : rows)
    if (std::find(temperatures.begin(), temperatures.end(), row.temperature) == temperatures.end())
      temperatures.push_back(row.temperature);
  std::sort(temperatures.begin(), temperatures.end());
  // Three fixed columns plus two per temperature: with two temperatures the last column is 7, "G",
  // and the pairs are D:E and F:G.
  const auto last_col = static_cast<std::uint32_t>(3 + 2 * temperatures.size());
  const std::string last = xlsx::column_letters(last_col);

  write_title(ws, type.title);
  write_header(ws, "A2:A4", "№");
  write_header(ws, "B2:B4", "Ключ (s_key)");
  write_header(ws, "C2:C4", "Наименование");
  write_header(ws, "D2:" + last + "2", "Температурные условия");
  for (std::size_t t = 0; t < temperatures.size(); ++t) {
    const std::string first = xlsx::column_letters(static_cast<std::uint32_t>(4 + 2 * t));
    const std::string second = xlsx::column_letters(static_cast<std::uint32_t>(5 + 2 * t));
    write_header(ws, first + "3:" + second + "3", temperatures[t].header());
    write_header(ws, first + "4", "ДДТН", true);
    write_header(ws, second + "4", "АДТН", true);
  }
  // Comes after write_header, which styles just the first cell of each block; this gives all cells
  // of rows 2 to 4 their border and fill.
  frame_header(ws, xlsx::CellRangeRef{{2, 1}, {4, last_col}});

  // One row per branch key, named by its first stored row, ordered by name without case.
  std::vector<std::string> keys;
  std::map<std::string, std::string> names;
  std::map<std::string, std::vector<const BranchRow*>> rows_by_key;
  for (const BranchRow& row : rows) {
    // emplace succeeds only for a new key, so `keys` gets each key once and the first display name
    // wins.
    if (names.emplace(row.s_key, row.display_name).second) keys.push_back(row.s_key);
    // The pointers refer into `rows`, which must not change while the map is in use.
    rows_by_key[row.s_key].push_back(&row);
  }
  // Keys whose lowered names are equal keep the order in which they were first met.
  std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
    return text::to_lower(names[a]) < text::to_lower(names[b]);
  });

  // Data starts below the title and the three header rows, so sheet row 5 carries number 1.
  std::uint32_t r = 5;
  for (const std::string& key : keys) {
    ws.set_value(r, 1, static_cast<std::int64_t>(r - 4));
    ws.set_value(r, 2, key);
    ws.set_value(r, 3, names[key]);
    for (std::size_t t = 0; t < temperatures.size(); ++t) {
      std::vector<ModelValue> i_dop, i_dop_av;
      for (const BranchRow* row : rows_by_key[key]) {
        // Collects the values of every model that holds this branch at this temperature. If there
        // are none, both lists stay empty and the cells receive empty text.
        if (!(row->temperature == temperatures[t])) continue;
        i_dop.push_back({row->i_dop, row->file_name});
        i_dop_av.push_back({row->i_dop_av, row->file_name});
      }
      ws.set_value(r, static_cast<std::uint32_t>(4 + 2 * t), to_cell_value(aggregate_values_by_rm(i_dop)));
      ws.set_value(r, static_cast<std::uint32_t>(5 + 2 * t), to_cell_value(aggregate_values_by_rm(i_dop_av)));
    }
    ++r;
  }
  // Without data rows the range would end at row 4, above its own start, so the styling is
  // skipped.
  if (r > 5) {
    const std::uint32_t last_row = r - 1;
    centre_cells(ws, xlsx::CellRangeRef{{5, 1}, {last_row, 2}}, true);
    // Names are centred vertically but keep their horizontal alignment, and long ones wrap within
    // the column.
    centre_cells(ws, xlsx::CellRangeRef{{5, 3}, {last_row, 3}}, false, true);
    // Wrapping is needed here because differing models produce several lines joined by "\n" in one
    // cell.
    centre_cells(ws, xlsx::CellRangeRef{{5, 4}, {last_row, last_col}}, true, true);
    frame_cells(ws, xlsx::CellRangeRef{{5, 1}, {last_row, last_col}});
  }
  ws.set_column_width(1, 5);
  ws.set_column_width(2, 18);
  ws.set_column_width(3, 40);
  for (std::uint32_t c = 4; c <= last_col; ++c) ws.set_column_width(c, 15);
  // Cell A5 as the split keeps rows 1 to 4 in view and freezes no column.
  ws.freeze_panes(xlsx::CellRef{5, 1});
}

}  // namespace

void AllowedValuesTable::collect_from_rm(rastr::RastrModelGOST& rm) {
  // The field order fixes the positions 0 to 5 read from each branch below.
  const Rows branches = (*rm.tb)("vetv").get_array("s_key,name,dname,tip,i_dop,i_dop_av", "all_control");
  if (branches.empty()) {
    VLOG_INFO(allowed_values_table_logger(), "Нет контролируемых ветвей в РМ.");
    return;
  }
  const ModelColumns model = model_columns(rm);
  Rows rows;
  // The model's id, temperature and file name are repeated in every row, which lets the export
  // tell models apart after their rows are mixed in one table.
  rows.reserve(branches.size());
  for (const Row& branch : branches)
    rows.push_back({model.rm_id, model.temperature, Value{model.file_name}, Value{as_text(branch.at(0))},
                    text_or_empty(branch.at(1)), text_or_empty(branch.at(2)), Value{as_int(branch.at(3))},
                    Value{number_or_zero(branch.at(4))}, Value{number_or_zero(branch.at(5))}});
  // The headings must follow the order of the values pushed above; stored_rows later finds the
  // columns by these names.
  AllowedValuesDB::add_df(DataTable::from_rows(
      {"rm_id", "Темп.(°C)", "Имя файла", "s_key", "name", "dname", "tip", "i_dop", "i_dop_av"}, rows));
  VLOG_INFO(allowed_values_table_logger(), "Допустимые значения: сохранено {} записей для РМ {}.", rows.size(), model.file_name);
}

void AllowedValuesTable::export_to_excel() {
  // Availability is tested before reading, and an available table without rows is handled
  // separately below; neither case writes a file.
  if (!AllowedValuesDB::availability()) {
    VLOG_WARN(allowed_values_table_logger(), "Нет данных допустимых значений в БД.");
    return;
  }
  const DataTable df = AllowedValuesDB::get_df();
  if (df.row_count() == 0) {
    VLOG_WARN(allowed_values_table_logger(), "Таблица допустимых значений пуста.");
    return;
  }
  xlsx::Workbook workbook = xlsx::Workbook::create();
  bool any = false;
  for (const BranchType& type : kTypes) {
    const std::vector<BranchRow> rows = stored_rows(df, type.tip);
    // Skipping before add_sheet keeps empty types from leaving a blank sheet.
    if (rows.empty()) {
      VLOG_INFO(allowed_values_table_logger(), "Нет контролируемых элементов типа «{}».", type.sheet);
      continue;
    }
    fill_sheet(workbook.add_sheet(type.sheet), type, rows);
    any = true;
  }
  // Reached when the table has rows but none with a type in kTypes; returning here avoids saving a
  // workbook to which no sheet was added.
  if (!any) {
    VLOG_WARN(allowed_values_table_logger(), "Нет данных ни для одного типа элементов.");
    return;
  }
  const std::filesystem::path path = PATHS_WORK.get_path_save_resalt(FILE_NAME_XL);
  WorkbookService::save(path, workbook);
  VLOG_INFO(allowed_values_table_logger(), "Таблица допустимых значений сохранена: {}", text::path_text(path));
}

}  // namespace velto
