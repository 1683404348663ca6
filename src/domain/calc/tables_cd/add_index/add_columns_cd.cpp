/*
 * Puts two columns in front of a voltage table, with the voltage at the open and at the closed end
 * of a line switched off at one end. The controlled line ends are parsed from the row of element
 * names, and each situation row naming such a switching is matched against them. The table comes
 * back unchanged when a needed label level, a controlled line end or a one-sided situation is
 * lacking.
 */
#include "domain/calc/tables_cd/add_index/add_columns_cd.h"

#include <optional>
#include <string>
#include <vector>

#include "core/log/log.h"
#include "core/table/value_order.h"
#include "core/text/strings.h"
#include "domain/calc/tables_cd/add_index/name_end_lep.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "domain/calc/tables_cd/fill/fill_table_common.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto {
namespace {

const auto& add_columns_cd_logger() {
  static const auto log = velto::log::get("velto.domain.tables_cd.add_columns");
  return log;
}

// A controlled line end and its column.
struct AddColumnsEnd {
  NameEndLepControl name;
  std::size_t column;
};

}  // namespace

DataTable AddColumnsOneDisableLep::add_columns(const DataTable& data, const RowLabels& whole) {
  VLOG_INFO(add_columns_cd_logger(), "Добавление колонок для одностороннего отключения ЛЭП");
  const RowLabels& labels = data.labels();
  const auto parameter_level = labels.level_position(SET_NAME_PARAMETERS);
  const auto name_level = labels.level_position(tables_cd::kLevelNameSrs);
  if (!parameter_level || !name_level) return data;

  // The first row labelled CALC_NAME_CONTROL holds the names of the controlled elements, one per
  // column.
  std::optional<std::size_t> names_row;
  for (std::size_t r = 0; r < data.row_count() && !names_row; ++r)
    if (tables_cd::label_text(data, r, *parameter_level) == CALC_NAME_CONTROL) names_row = r;
  std::vector<AddColumnsEnd> ends;
  if (names_row)
    for (std::size_t c = 0; c < data.column_count(); ++c)
      if (const Value& cell = data.at(*names_row, c); !is_empty(cell))
        if (auto name = NameEndLepControl::parse(as_text(cell)))
          ends.push_back({std::move(*name), c});
  if (ends.empty()) {
    VLOG_WARN(add_columns_cd_logger(), "Отсутствует ключевое слово в контролируемых элементах для одностороннего отключения ЛЭП");
    return data;
  }
  // Searched in the labels of the whole table: a part without such a situation still gets the
  // columns if another part has one.
  bool any_situation = false;
  if (const auto whole_name_level = whole.level_position(tables_cd::kLevelNameSrs))
    for (std::size_t r = 0; r < whole.size() && !any_situation; ++r) {
      const Value name = whole.label(r, *whole_name_level);
      any_situation = !is_empty(name) && as_text(name).find(NameEndLep::KEY_SEPARATE) != std::string::npos;
    }
  if (!any_situation) {
    VLOG_WARN(add_columns_cd_logger(), "Отсутствует ключевое слово в отключаемых элементах для одностороннего отключения ЛЭП");
    return data;
  }

  // The zero stays in rows that match no controlled end.
  std::vector<Value> open(data.row_count(), Value{std::int64_t{0}});
  std::vector<Value> closed(data.row_count(), Value{std::int64_t{0}});
  for (std::size_t r = 0; r < data.row_count(); ++r) {
    const std::string name_srs = tables_cd::label_text(data, r, *name_level);
    if (names_row && r == *names_row) {
      open[r] = Value{std::string(OPEN_END)};
      closed[r] = Value{std::string(CLOSED_END)};
    } else if (name_srs == tables_cd::kHeaderMark) {
      // A header row: its limit when every node has the same one.
      bool same = data.column_count() > 0;
      // Compares with the first column: 110, 110 gives 110, while 110, 115 gives "-". A table
      // without columns also gives "-".
      for (std::size_t c = 1; c < data.column_count() && same; ++c) same = values_equal(data.at(r, c), data.at(r, 0));
      open[r] = closed[r] = same ? data.at(r, 0) : Value{std::string("-")};
    } else if (name_srs.find(NameEndLep::KEY_SEPARATE) != std::string::npos) {
      // The text "АО " is taken out first so that the parser gets the bare name.
      const auto disabled = NameEndLepDisable::parse(text::replace(name_srs, "АО ", ""));
      if (!disabled) continue;
      // Ends of other lines are skipped. On the same line, an end whose name occurs in the
      // disabled end's name is the open one, otherwise the closed one. If several columns fit the
      // same end, the last one wins.
      for (const AddColumnsEnd& end : ends) {
        if (end.name.name_len() != disabled->name_len()) continue;
        const bool open_end = disabled->name_object_end().find(end.name.name_object_end()) != std::string::npos;
        (open_end ? open : closed)[r] = data.at(r, end.column);
      }
    }
  }
  DataTable out = data;
  // Both go in at position 0, so the closed end is inserted first and the open end finishes in
  // front of it.
  out.insert_column(0, ColumnKey(std::string(CLOSED_END)), Column::from_values(closed));
  out.insert_column(0, ColumnKey(std::string(OPEN_END)), Column::from_values(open));
  return out;
}

}  // namespace velto
