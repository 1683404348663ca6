/*
 * Binds equipment rows to model nodes and saves them sheet by sheet. equipment_bind_rm settles the
 * output path, the candidate nodes and the optional AI service once; then, for each sheet, the AI
 * pass fills the match cache, bind_sheet_rows fills the rows from the cache or by a name search,
 * and write_sheet saves the table. The sheets share the cache, so an earlier result serves later
 * rows with the same key. Exceptions from the AI steps become warnings and the name search carries
 * on.
 */
#include "domain/tkz/equipment_bind/equipment_bind_rm.h"

#include <fmt/format.h>

#include <cmath>

#include "core/data/cell_error.h"
#include "core/data/excel_write.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/office/sheet_view.h"
#include "core/office/workbook_service.h"
#include "core/rastr_expr/selection_validator.h"
#include "core/table/string_matching.h"
#include "core/table/table_select.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/grid/energy_object_name.h"
#include "domain/grid/object_registry.h"
#include "domain/tkz/equipment/equipment_data_loader.h"
#include "domain/tkz/tkz_columns.h"
#include "infrastructure/rastr/rastr_model_fun/find_in_rm.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::tkz {
namespace {

namespace stdfs = std::filesystem;

const auto& equipment_bind_rm_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.equipment_bind");
  return log;
}


void warn(const std::string& message) { CalcMessagesCollector::add(CATEGORY_WARNING, BIND_RM_SOURCE, message); }

// Narrows the table in place. Numbers are compared exactly, so 110 keeps 110 but not 110.5, and a
// node whose cell is not a number drops out as soon as the filter applies.
void keep_within(DataTable& candidates, const std::string& field, const std::vector<double>& values) {
  candidates = filter_rows(candidates, ColumnKey(field), [&](const Value& cell) {
    if (!is_number(cell)) return false;
    const double v = as_double(cell);
    for (const double allowed : values)
      if (v == allowed) return true;
    return false;
  });
}

template <class Number>
std::vector<double> as_reals(const std::vector<Number>& numbers) {
  return {numbers.begin(), numbers.end()};
}

// Fills a new column with blanks; an existing one keeps its values, so repeated calls are
// harmless.
void ensure_column(DataTable& table, const std::string& column) {
  if (table.contains(ColumnKey(column))) return;
  table.add_column(ColumnKey(column), Column::from_values(std::vector<Value>(table.row_count())));
}

// The name and score columns are added with the first match, so a sheet without matches gets
// neither from here. The score loses its fraction rather than being rounded: 87.9 is written as
// 87.
void set_from_node(DataTable& sheet, std::size_t r, const FoundNode& node) {
  ensure_column(sheet, enum_text(TableEquipmentForBindRM::NAME_IN_RM));
  ensure_column(sheet, enum_text(TableEquipmentForBindRM::SCORE));
  sheet.set(r, sheet.position(ColumnKey(enum_text(TableEquipment::NY))), Value(node.ny));
  sheet.set(r, sheet.position(ColumnKey(enum_text(TableEquipmentForBindRM::SCORE))),
            Value(static_cast<std::int64_t>(std::trunc(node.score))));
  sheet.set(r, sheet.position(ColumnKey(enum_text(TableEquipmentForBindRM::NAME_IN_RM))), Value(node.dname));
}

// Compares by the registry's full name when the text is recognised as an energy object, otherwise
// by the text as given.
std::optional<FoundNode> search(const DataTable& candidates, const std::string& name) {
  const auto object = grid::object_energy_by_name(name);
  const std::string wanted = object && object->name ? object->name->full_name : name;
  const auto best = find_in_df(candidates, rastr::FindNode::FIELD_NAME, wanted);
  if (!best) return std::nullopt;
  return FoundNode{as_int(best->at(0, ColumnKey("ny"))), as_text(best->at(0, ColumnKey("dname"))),
                   as_double(best->at(0, ColumnKey("uhom"))), as_double(best->at(0, ColumnKey("score")))};
}

// Rows that already have a node number or have no name are left untouched. For the rest the
// voltage must be settled before the cache key and the search, since both depend on it.
void bind_row(DataTable& sheet, std::size_t r, const DataTable& all_candidates, MatchCache& cache) {
  const ColumnKey unom_key(enum_text(TableEquipment::UNOM));
  {
    const RowView row = sheet.row(r);
    if (!is_blank_or_zero(row[ColumnKey(enum_text(TableEquipment::NY))])) return;
    if (text::strip(as_text(row[ColumnKey(enum_text(TableEquipment::NAME))])).empty()) return;
  }
  // A copy, because the filters below shrink it for this row while later rows need the full set.
  DataTable candidates = all_candidates;
  for (const TableEquipmentForBindRM column : {TableEquipmentForBindRM::NA, TableEquipmentForBindRM::NPA}) {
    const auto position = sheet.find(ColumnKey(enum_text(column)));
    if (!position) continue;
    if (const auto numbers = whole_number_filter(sheet.at(r, *position)))
      keep_within(candidates, enum_text(column), as_reals(*numbers));
  }
  const Value voltage = binding_voltage(sheet.row(r));
  // Stored before any lookup, so the output shows a derived voltage even when no node is found.
  sheet.set(r, sheet.position(unom_key), voltage);
  // Without a voltage the row is logged and left unbound, and nothing goes into the cache.
  if (is_blank_or_zero(voltage)) {
    std::vector<std::string> cells;
    for (const Value& cell : sheet.row_values(r)) cells.push_back(as_text(cell));
    equipment_bind_rm_logger()->info("Не определено напряжение для оборудования: \n {}", text::join(cells, ", "));
    return;
  }
  // Text such as "110 кВ" is not blank but gives no filter, so the search then runs over nodes of
  // any voltage that the district filters left.
  if (const auto voltages = voltage_filter(voltage)) keep_within(candidates, CANDIDATE_UNOM_COLUMN, *voltages);

  const std::string key = lookup_key(sheet.row(r), voltage);
  // An entry without a node means an earlier search found nothing; the row stays unbound and the
  // search is not repeated.
  if (const auto cached = cache.find(key); cached != cache.end()) {
    if (cached->second) set_from_node(sheet, r, *cached->second);
    return;
  }
  const std::string name(text::strip(as_text(sheet.at(r, ColumnKey(enum_text(TableEquipment::NAME))))));
  const auto found = search(candidates, name);
  cache[key] = found;
  equipment_bind_rm_logger()->info("{}  -> {}", key, found ? found->repr() : std::string("None"));
  if (found) set_from_node(sheet, r, *found);
}

// The output columns: binding columns the sheet has, then the equipment columns in their order,
// with "Статус" always there.
DataTable ordered_output(DataTable sheet) {
  ensure_column(sheet, enum_text(TableEquipment::STATUS));
  // Columns that belong to neither enumeration do not enter the order and so are left out of the
  // output.
  std::vector<ColumnKey> order;
  for (const auto& column : enum_values<TableEquipmentForBindRM>())
    if (sheet.contains(ColumnKey(std::string(column)))) order.emplace_back(std::string(column));
  for (const auto& column : enum_values<TableEquipment>())
    if (sheet.contains(ColumnKey(std::string(column)))) order.emplace_back(std::string(column));
  return select_columns(sheet, order);
}

DataTable candidate_table(rastr::RastrModel& rm, const std::string& selection) {
  rastr::FindNode finder(rm, selection);
  DataTable candidates = finder.base_df_node;
  // The voltage is copied, not renamed: the filter reads the copy, while search still reads "uhom"
  // from the match.
  candidates.add_column(ColumnKey(CANDIDATE_UNOM_COLUMN), candidates.column(ColumnKey("uhom")));
  return candidates;
}

// The data goes to the file first, since the edit step opens that file to add the table and fit
// the widths.
void write_sheet(const stdfs::path& path, const std::string& sheet_name, const DataTable& table) {
  df_in_excel({{sheet_name, &table}}, path, ExcelWriteOptions{.index = false});
  WorkbookService::edit(path, [&](xlsx::Workbook& workbook) {
    SheetView view = WorkbookService::create_sheet_view(workbook, sheet_name);
    view.create_table();
    view.adjust_column_width();
  });
}

}  // namespace

stdfs::path bound_workbook_path(const std::string& path_xl, const std::string& path_xl_new) {
  const std::string given(text::strip(path_xl_new));
  stdfs::path target;
  if (!given.empty()) {
    target = text::to_path(given);
  } else {
    const stdfs::path source = text::to_path(path_xl);
    target = source.parent_path() /
             text::to_path(text::path_text(source.stem()) + "  привязка к РМ" + text::path_text(source.extension()));
  }
  return fs::get_unique_filepath(target);
}

void bind_sheet_rows(DataTable& sheet, const DataTable& candidates, MatchCache& cache) {
  for (std::size_t r = 0; r < sheet.row_count(); ++r) {
    // Table row 0 is row 2 of the Excel sheet, which counts from 1 and starts with the heading, so
    // errors carry the number the user sees.
    catch_cell_error({.row_index = static_cast<std::int64_t>(r) + 2}, [&] { bind_row(sheet, r, candidates, cache); });
  }
}

stdfs::path equipment_bind_rm(rastr::RastrModel& rm, const std::string& path_xl, const std::string& sheets,
                              const std::string& path_xl_new, bool use_ai,
                              const std::optional<std::string>& node_selection, const EquipmentAiFactory& make_ai) {
  equipment_bind_rm_logger()->info("Добавление в [{}] ссылок на РМ для оборудования ТКЗ", path_xl);
  // Chosen once for the whole run: asking again after the first sheet is written would give
  // another free name and scatter the sheets over several workbooks.
  const stdfs::path output = bound_workbook_path(path_xl, path_xl_new);

  std::string selection(text::strip(node_selection.value_or("")));
  if (!selection.empty()) {
    if (const auto check = rastr_expr::validate_rastr_selection(selection); !check) {
      warn("Неверная выборка узлов РМ «" + selection + "»: " + check.error + ". Используются все узлы.");
      selection.clear();
    }
  }
  const DataTable candidates = candidate_table(rm, selection);
  if (candidates.row_count() == 0) {
    warn("Выборка узлов РМ «" + (selection.empty() ? std::string("все") : selection) +
         "» не содержит узлов с названием — сопоставление невозможно.");
  }

  // Stays null when AI is off, no factory is given or the factory throws; the loop below then
  // skips the AI pass.
  std::unique_ptr<EquipmentAiService> ai;
  if (use_ai && make_ai) {
    try {
      ai = make_ai();
    } catch (const std::exception& e) {
      equipment_bind_rm_logger()->warn("AI: не удалось создать сервис: {}", e.what());
      warn(std::string("ИИ помощник недоступен: ") + e.what() + ". Используется стандартный алгоритм.");
    }
  }

  MatchCache cache;
  for (auto& [sheet_name, table] : EquipmentDataLoader::load_for_bind_rm(path_xl, sheets)) {
    equipment_bind_rm_logger()->info("Обработка листа [{}]", sheet_name);
    if (ai) {
      // A throw ends the AI pass for this sheet alone. Matches recorded before it remain in the
      // cache, and bind_sheet_rows still uses them.
      try {
        if (const int matched = ai_match_equipment_batch(table, candidates, cache, *ai); matched > 0) {
          CalcMessagesCollector::add(CATEGORY_INFO, BIND_RM_SOURCE,
                                     fmt::format("Лист [{}]: ИИ сопоставил {} элементов.", sheet_name, matched));
        }
      } catch (const std::exception& e) {
        equipment_bind_rm_logger()->warn("AI: ошибка на листе [{}]: {}", sheet_name, e.what());
        warn("Лист [" + sheet_name + "]: ИИ помощник — ошибка (" + e.what() + "). Используется стандартный алгоритм.");
      }
    }
    bind_sheet_rows(table, candidates, cache);
    write_sheet(output, sheet_name, ordered_output(std::move(table)));
  }
  return output;
}

}  // namespace velto::tkz
