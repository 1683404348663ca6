/*
 * Writes one kind's tables into the appendix, led by a normal-scheme table joined over the models.
 * The constructor asks the panel whether the kind is wanted and, if so, makes a table object for
 * each stored table, so an empty list later means nothing to write. Saving then sorts those
 * objects by rm_id, loads their data, joins their normal-scheme parts and writes everything in
 * list order. The join needs loaded tables with one shared set of index levels, which an aligning
 * step provides.
 */
#include "domain/calc/tables_cd/manager_tables_for_excel.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/table/table_concat.h"
#include "core/table/table_select.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "domain/calc/tables_cd/panel_switch.h"
#include "domain/with_disable/load_data_calc.h"
#include "infrastructure/table_DB/name_table_cd.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto {
namespace {

const auto& manager_tables_for_excel_logger() {
  static const auto log = log::get("velto.domain.calc.tables_cd");
  return log;
}

// Reads one column of the model's row in Models; no value found and an empty cell both give "", so
// table creation goes on without the text.
std::string manager_tables_model_text(const LoadDataCalc& ldc, std::int64_t rm_id, const std::string& parameter) {
  const std::optional<Value> value = ldc.get_value("Models", "rm_id", Value(rm_id), parameter);
  return value && !is_empty(*value) ? as_text(*value) : std::string();
}

// The parts given the same index levels, "Наименование параметров" last; a level a part lacks is "-".
std::vector<DataTable> manager_tables_aligned(std::vector<DataTable> parts) {
  // Level names are gathered in order of first appearance, with the parameter level held back for
  // the end: parts with levels (A, P) and (A, B, P), P being that level, give A, B, P.
  std::vector<std::string> names;
  for (const DataTable& part : parts)
    for (const std::string& name : part.labels().level_names())
      if (name != tables_cd::kLevelParameters && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
  names.emplace_back(tables_cd::kLevelParameters);
  for (DataTable& part : parts) {
    if (part.labels().level_names() == names) continue;
    std::vector<Column> levels;
    for (const std::string& name : names) {
      if (const auto level = tables_cd::level_of(part, name)) {
        levels.push_back(part.labels().level(*level));
        continue;
      }
      Column filler;
      for (std::size_t r = 0; r < part.row_count(); ++r) filler.push_back(Value(std::string(tables_cd::kHeaderMark)));
      levels.push_back(std::move(filler));
    }
    part.set_labels(RowLabels::from_levels(std::move(levels), names));
  }
  return parts;
}

}  // namespace

const std::vector<std::pair<std::string, ManagerTablesFactory>>& COLLECTIONS_CD_FOR_EXCEL() {
  static const std::vector<std::pair<std::string, ManagerTablesFactory>> managers{
      {"I", [](const LoadDataCalc& l, yaml::Node p) { return std::make_unique<ManagerTablesI>(l, std::move(p)); }},
      {"U", [](const LoadDataCalc& l, yaml::Node p) { return std::make_unique<ManagerTablesU>(l, std::move(p)); }},
      {"S", [](const LoadDataCalc& l, yaml::Node p) { return std::make_unique<ManagerTablesS>(l, std::move(p)); }},
      {"SECTION", [](const LoadDataCalc& l, yaml::Node p) { return std::make_unique<ManagerTablesSection>(l, std::move(p)); }}};
  return managers;
}

ManagerTablesForExcel::ManagerTablesForExcel(std::string tag_, const LoadDataCalc& load_data_calc, yaml::Node data_panel_)
    : tag(std::move(tag_)), data_panel(std::move(data_panel_)) {
  // The members are read here because the parameters have been moved from. A kind that is switched
  // off leaves tables empty, and save_tables_to_excel then returns at once.
  if (!tables_cd::panel_switch(data_panel, enum_from_name<KeyPanelCD>(tag))) {
    VLOG_INFO(manager_tables_for_excel_logger(), "Тип таблиц {} не выбран в задании", tag);
    return;
  }
  const tables_cd::TableKind& kind = tables_cd::table_kind(tag);
  for (const auto& [rm_id, name] : NameTableInDBForCD::get_name_table_from_db(tag))
    tables.push_back(kind.create(manager_tables_model_text(load_data_calc, rm_id, "Имя файла"), rm_id, name,
                                 manager_tables_model_text(load_data_calc, rm_id, "Наименование режима")));
}

std::optional<DataTable> ManagerTablesForExcel::create_data_nr() const {
  std::vector<DataTable> parts;
  for (const auto& table : tables)
    if (auto part = table->get_data_nr()) parts.push_back(std::move(*part));
  if (parts.empty()) return std::nullopt;
  DataTable joined = concat_rows(manager_tables_aligned(std::move(parts)));
  // An element the first model lacks is named by the first model that has it.
  std::vector<std::size_t> names_rows;
  for (std::size_t r = 0; r < joined.row_count(); ++r)
    if (tables_cd::is_header_row(joined, r)) names_rows.push_back(r);
  for (std::size_t c = 0; c < joined.column_count() && !names_rows.empty(); ++c) {
    if (!is_empty(joined.at(names_rows.front(), c))) continue;
    // With header rows 0 and 5, a column that is empty in row 0 and "X" in row 5 gets "X" in row
    // 0; the break keeps a later header row from replacing it.
    for (const std::size_t r : names_rows)
      if (!is_empty(joined.at(r, c))) {
        joined.set(names_rows.front(), c, joined.at(r, c));
        break;
      }
  }
  std::vector<std::size_t> kept;
  for (std::size_t r = 0; r < joined.row_count(); ++r)
    if (r == names_rows.front() || !tables_cd::is_header_row(joined, r)) kept.push_back(r);
  return take_rows(joined, kept);
}

void ManagerTablesForExcel::save_tables_to_excel(notes::AppendixBase& appendix) {
  if (tables.empty()) return;
  VLOG_INFO(manager_tables_for_excel_logger(), "Формирование таблиц {}", tables.front()->caption());
  // Sorting precedes loading and joining, since the order of tables decides both which model's
  // header row leads the joined table and the order of writing; equal ids keep their listed order.
  std::stable_sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a->rm_id < b->rm_id; });
  for (const auto& table : tables) table->get_and_process_data(data_panel);
  // The combined table is built from the list before it is inserted into it, so it cannot become
  // one of its own parts; putting it in front makes it the first one written.
  if (auto nr = create_data_nr()) tables.insert(tables.begin(), tables_cd::table_kind(tag).create_for_nr(std::move(*nr)));
  for (const auto& table : tables) table->save_table_to_excel(appendix);
}

}  // namespace velto
