/*
 * Stores the voltage limits of a model's controlled nodes in AllowedVoltagesDB and later turns the
 * stored rows into one worksheet. The two steps meet just through that table, so a column renamed
 * in collect_from_rm has to be renamed in export_to_excel too. The export reads the rows into
 * NodeRow records, and fill_sheet lists the voltage classes first, then the nodes whose limits
 * depart from their class. The sheet joins the workbook file of AllowedValuesTable, whose own
 * export replaces that file, so this export has to run after it.
 */
#include "domain/calc/table_allowed_values/allowed_voltage_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/data/excel_write.h"
#include "core/log/log.h"
#include "core/office/workbook_service.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/table_allowed_values/allowed_sheet_style.h"
#include "domain/calc/table_allowed_values/allowed_value_text.h"
#include "domain/calc/table_allowed_values/allowed_values_table.h"
#include "domain/calc/table_allowed_values/model_rows.h"
#include "infrastructure/config/data_energy/voltage_limits.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto {
namespace {

using namespace allowed_values;

const auto& allowed_voltage_table_logger() {
  static const auto log = log::get("velto.domain.calc.table_allowed_values");
  return log;
}

// The order is shared with NodeRow::limits, class_limits and the sheet columns C to F; changing it
// in one place puts values under the wrong heading.
constexpr std::array<const char*, 4> kLimits{"umin", "umin_av", "umax", "umax_av"};
// A node departs from its class by this much or more.
constexpr double kDeparture = 0.15 - 1e-9;

// One stored row, that is one node in one model: the same ny comes back once for each model that
// controls it, told apart by file_name.
struct NodeRow {
  std::string file_name;
  std::int64_t ny = 0;
  std::string display_name;
  double uhom = 0.0;
  std::array<double, 4> limits{};
};

std::array<double, 4> class_limits(double uhom) {
  return {calc_umin(uhom), calc_umin_av(uhom), calc_umax(uhom), calc_umax_av(uhom)};
}

// Tells whether a node deserves its own line below the classes; one departing limit is enough. A
// limit that aggregation left as text has no single number to compare, so it counts as a
// departure.
bool departs(const std::array<Value, 4>& node, const std::array<double, 4>& cls) {
  for (std::size_t i = 0; i < node.size(); ++i) {
    if (is_text(node[i])) return true;
    const double value = as_double(node[i]);
    // A class limit of 0.0 is matched just by 0.0. Otherwise the margin applies: against a class
    // limit of 99.75 a node value of 99.9 departs and 99.8 does not. The 1e-9 taken off the margin
    // keeps a difference of 0.15 that floating point shows as 0.1499999999999 on the departing
    // side.
    if (cls[i] == 0.0 ? value != 0.0 : std::abs(value - cls[i]) >= kDeparture) return true;
  }
  return false;
}

// The two-level heading takes rows 2 and 3, which is why fill_sheet starts its data at row 4.
void write_header_rows(xlsx::Worksheet& ws) {
  write_title(ws, std::string("Таблица  - ") + "Допустимые отклонения напряжения, кВ");
  write_header(ws, "A2:A3", "ny");
  write_header(ws, "B2:B3", "Наименование");
  write_header(ws, "C2:D2", "Допустимое снижение напряжения");
  write_header(ws, "E2:F2", "Допустимое повышение напряжения");
  write_header(ws, "C3", "МДН", true);
  write_header(ws, "D3", "АДН", true);
  write_header(ws, "E3", "Наибольшее рабочее напряжение", true);
  write_header(ws, "F3", "Напряжение, допустимое в течение 20 минут", true);
}

void fill_sheet(xlsx::Worksheet& ws, const std::vector<NodeRow>& rows) {
  write_header_rows(ws);
  // Classes are told apart by exact equality of uhom. Nodes with uhom of 0 or less, which includes
  // those stored without a number, get no class and so appear nowhere in the sheet.
  std::vector<double> classes;
  for (const NodeRow& row : rows)
    if (row.uhom > 0 && std::find(classes.begin(), classes.end(), row.uhom) == classes.end()) classes.push_back(row.uhom);
  std::sort(classes.begin(), classes.end(), std::greater<>());

  // The next free row, carried on through both blocks below, so the nodes follow directly after
  // the last class.
  std::uint32_t r = 4;
  for (double uhom : classes) {
    // The dash in the ny column marks a line that stands for a whole class and not for a node.
    ws.set_value(r, 1, std::string("-"));
    ws.set_value(r, 2, "Сеть " + number_text(uhom) + " кВ");
    const auto limits = class_limits(uhom);
    for (std::size_t i = 0; i < limits.size(); ++i)
      ws.set_value(r, static_cast<std::uint32_t>(3 + i), text::round_half_even(limits[i], 1));
    ++r;
  }
  for (double uhom : classes) {
    // The pointers refer into the caller's vector, which must not change while the map is in use.
    std::map<std::int64_t, std::vector<const NodeRow*>> nodes;  // by ny ascending
    for (const NodeRow& row : rows)
      if (row.uhom == uhom) nodes[row.ny].push_back(&row);
    // The comparison uses the class limits unrounded, whereas the class lines above show them
    // rounded to one decimal.
    const auto cls = class_limits(uhom);
    for (const auto& [ny, node_rows] : nodes) {
      std::array<Value, 4> values;
      // Each limit is aggregated over the models separately, with the file name beside each value
      // so that aggregation can tell the models apart.
      for (std::size_t i = 0; i < values.size(); ++i) {
        std::vector<ModelValue> stored;
        for (const NodeRow* row : node_rows) stored.push_back({row->limits[i], row->file_name});
        values[i] = aggregate_values_by_rm(stored);
      }
      if (!departs(values, cls)) continue;
      ws.set_value(r, 1, ny);
      // If the models name the node differently, the name from the first stored row is shown.
      ws.set_value(r, 2, node_rows.front()->display_name);
      for (std::size_t i = 0; i < values.size(); ++i) ws.set_value(r, static_cast<std::uint32_t>(3 + i), to_cell_value(values[i]));
      ++r;
    }
  }
  if (r == 4) return;  // no data row: the texts stay without the table's look
  // After the loops r is one past the last written row.
  const std::uint32_t last_row = r - 1;
  frame_header(ws, xlsx::CellRangeRef{{2, 1}, {3, 6}});
  centre_cells(ws, xlsx::CellRangeRef{{4, 1}, {last_row, 1}}, true);
  centre_cells(ws, xlsx::CellRangeRef{{4, 2}, {last_row, 2}}, false, true);
  centre_cells(ws, xlsx::CellRangeRef{{4, 3}, {last_row, 6}}, true, true);
  frame_cells(ws, xlsx::CellRangeRef{{4, 1}, {last_row, 6}});
  const double widths[] = {8, 40, 12, 12, 22, 28};
  for (std::uint32_t c = 1; c <= 6; ++c) ws.set_column_width(c, widths[c - 1]);
  ws.freeze_panes(xlsx::CellRef{4, 1});
}

// An empty limit is stored as 0.0, and the others to one decimal.
double rounded_limit(const Value& value) { return text::round_half_even(number_or_zero(value), 1); }

}  // namespace

void AllowedVoltageTable::collect_from_rm(rastr::RastrModelGOST& rm) {
  // The positions node.at(0) to node.at(7) used below follow this field list, so a field inserted
  // here shifts them.
  const Rows nodes = (*rm.tb)("node").get_array("ny,name,dname,uhom,umin,umin_av,umax,umax_av", "all_control");
  if (nodes.empty()) {
    VLOG_INFO(allowed_voltage_table_logger(), "Нет контролируемых узлов в РМ.");
    return;
  }
  const ModelColumns model = model_columns(rm);
  Rows rows;
  rows.reserve(nodes.size());
  // The values stand in the order of the column names given to from_rows below.
  for (const Row& node : nodes)
    rows.push_back({model.rm_id, Value{model.file_name}, Value{as_int(node.at(0))}, text_or_empty(node.at(1)),
                    text_or_empty(node.at(2)), Value{number_or_zero(node.at(3))}, Value{rounded_limit(node.at(4))},
                    Value{rounded_limit(node.at(5))}, Value{rounded_limit(node.at(6))}, Value{rounded_limit(node.at(7))}});
  AllowedVoltagesDB::add_df(DataTable::from_rows(
      {"rm_id", "Имя файла", "ny", "name", "dname", "uhom", "umin", "umin_av", "umax", "umax_av"}, rows));
  VLOG_INFO(allowed_voltage_table_logger(), "Допустимые напряжения: сохранено {} записей для РМ {}.", rows.size(), model.file_name);
}

void AllowedVoltageTable::export_to_excel() {
  if (!AllowedVoltagesDB::availability()) {
    VLOG_WARN(allowed_voltage_table_logger(), "Нет данных допустимых напряжений в БД.");
    return;
  }
  const DataTable df = AllowedVoltagesDB::get_df();
  if (df.row_count() == 0) {
    VLOG_WARN(allowed_voltage_table_logger(), "Таблица допустимых напряжений пуста.");
    return;
  }
  std::vector<NodeRow> rows;
  rows.reserve(df.row_count());
  for (std::size_t r = 0; r < df.row_count(); ++r) {
    NodeRow row{as_text(df.at(r, "Имя файла")), as_int(df.at(r, "ny")),
                display_name(df.at(r, "dname"), df.at(r, "name")), number_or_zero(df.at(r, "uhom")), {}};
    // Looked up by name, so the column order in the database does not matter here.
    for (std::size_t i = 0; i < kLimits.size(); ++i) row.limits[i] = number_or_zero(df.at(r, kLimits[i]));
    rows.push_back(std::move(row));
  }

  const std::filesystem::path path = PATHS_WORK.get_path_save_resalt(AllowedValuesTable::FILE_NAME_XL);
  // Serves an existing workbook and a new one alike; the caller chooses how the result is saved.
  const auto write = [&](xlsx::Workbook& workbook) {
    if (workbook.has_sheet(SHEET_NAME_U)) {
      // Added before the old sheet goes, so that the workbook never lacks a sheet.
      fill_sheet(workbook.add_sheet("Таблица U (новая)"), rows);
      workbook.remove_sheet(SHEET_NAME_U);
      // The final name becomes free once the old sheet is removed, hence the temporary name until
      // now.
      workbook.rename_sheet("Таблица U (новая)", SHEET_NAME_U);
    } else {
      fill_sheet(workbook.add_sheet(SHEET_NAME_U), rows);
    }
    // The count is checked first so that the last sheet is not removed.
    if (workbook.sheet_count() > 1 && workbook.has_sheet("Sheet")) workbook.remove_sheet("Sheet");
  };
  // An existing file is edited in place to keep its other sheets.
  if (std::filesystem::is_regular_file(path)) {
    WorkbookService::edit(path, write);
  } else {
    xlsx::Workbook workbook = xlsx::Workbook::create();
    write(workbook);
    WorkbookService::save(path, workbook);
  }
  VLOG_INFO(allowed_voltage_table_logger(), "Таблица допустимых напряжений добавлена: {}", text::path_text(path));
}

}  // namespace velto
