/*
 * Turns the stored section table into index columns for the other tables of controlled elements.
 * add finds the section table that belongs to name_table, prepare_section_table reshapes it to one
 * row per situation, and the base class joins it to the labels by situation number.
 * get_mdp_from_str reads back the limit that prepare_section_table writes into a column title, so
 * the two must keep the same "(МДП N)" form.
 */
#include "domain/calc/tables_cd/add_index/add_index_section.h"

#include <cmath>

#include "core/error/error.h"
#include "core/table/table_select.h"
#include "core/text/number_parse.h"
#include "domain/calc/tables_cd/fill/fill_table_common.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "domain/calc/tables_cd/index_names.h"
#include "domain/calc/tables_cd/panel_switch.h"
#include "infrastructure/table_DB/name_table_cd.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/wide_table_parts.h"
#include "vocabulary/constants/calc_constants.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto {
// "Сечение A (МДП 250), МВт" gives 250; a title with "(МДП -)" gives nothing.
std::optional<std::int64_t> AddIndexSection::get_mdp_from_str(std::string_view text) {
  constexpr std::string_view start = "(МДП ";
  const std::size_t begin = text.find(start);
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t from = begin + start.size();
  const std::size_t end = text.find(')', from);
  if (end == std::string_view::npos) return std::nullopt;
  return text::try_parse_int(text.substr(from, end - from));
}

// Row 0 holds the section names, row 1 their limits, and situations start at row 2. A table with
// just the first two rows is accepted and gives no situation rows.
DataTable AddIndexSection::prepare_section_table(const DataTable& section) {
  if (section.row_count() < 2) throw ValueError("В таблице сечений нет строк наименований и МДП");
  std::vector<ColumnKey> flows;
  for (const ColumnKey& key : section.keys()) {
    const std::string name = key.name();
    // These are the label columns; whatever remains is taken as a section's flow.
    if (name == tables_cd::kLevelTypeSrs || name == tables_cd::kLevelNameSrs || name == tables_cd::kLevelNumberSrs ||
        name == tables_cd::kLevelParameters)
      continue;
    flows.push_back(key);
  }
  std::vector<std::pair<ColumnKey, Column>> columns;
  std::vector<std::size_t> situations;
  for (std::size_t r = 2; r < section.row_count(); ++r) situations.push_back(r);
  const DataTable rows = take_rows(section, situations);
  columns.emplace_back(ColumnKey(std::string(tables_cd::kLevelNumberSrs)), rows.column(ColumnKey(std::string(tables_cd::kLevelNumberSrs))));
  for (const ColumnKey& key : flows) {
    const Value name = section.at(0, key);
    const auto mdp = tables_cd::number_of(section.at(1, key));
    // The limit is cut toward zero, not rounded: 1234.9 becomes "1234". A missing or infinite
    // limit shows as "-".
    const std::string limit = mdp && std::isfinite(*mdp) ? std::to_string(static_cast<std::int64_t>(std::trunc(*mdp))) : "-";
    const std::string title = "Сечение " + (is_empty(name) ? std::string() : as_text(name)) + " (МДП " + limit + "), МВт";
    std::vector<Value> values;
    for (std::size_t r = 0; r < rows.row_count(); ++r) {
      const auto flow = tables_cd::number_of(rows.at(r, key));
      // A flow that cannot be read as a number becomes a missing value, which keeps the column
      // numeric.
      values.push_back(flow ? Value{*flow} : Value{});
    }
    columns.emplace_back(ColumnKey(title), Column(ColumnType::Float, values));
  }
  return DataTable::from_columns(std::move(columns));
}

void AddIndexSection::add(DataTable& data, const std::string& name_table, const yaml::Node& data_panel) {
  // A section table does not get its own flows as index columns.
  if (name_table.find(enum_name(NameTableCD::SECTION)) != std::string::npos) return;
  if (!tables_cd::panel_switch(data_panel, KeyPanelCD::SECTION_IN_OTHER)) return;
  const TableDB section(NameTableInDBForCD::get_name_section_for_table(name_table));
  if (!section.availability()) return;
  merge_with_multi_index(data, prepare_section_table(wide_table_parts::read(section.name(), NAMES_INDEX.size())));
}

}  // namespace velto
