/*
 * Loads the result tables once in the constructor and serves single-value lookups and a joined
 * view from memory. The joined view is built on first request and then kept, so later calls return
 * the same table.
 */
#include "domain/with_disable/load_data_calc.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "core/table/table_join.h"
#include "core/table/value_order.h"

namespace velto {
namespace {

const std::vector<std::string> kTables{"Combinations", "Actions", "Models"};

}  // namespace

LoadDataCalc::LoadDataCalc(const std::filesystem::path& path_db) {
  for (auto& [name, table] : sql::get_dict_from_sql(path_db, kTables, false)) tables_[name] = std::move(table);
}

std::optional<Value> LoadDataCalc::get_value(const std::string& table, const std::string& column, const Value& value,
                                             const std::string& parameter) const {
  // A name outside the list is a caller's error and throws, whereas a listed table that was not
  // loaded, or lacks a column, gives no value.
  if (std::find(kTables.begin(), kTables.end(), table) == kTables.end())
    throw ValueError("Таблица " + table + " не загружается из базы данных расчета");
  const auto found = tables_.find(table);
  if (found == tables_.end() || !found->second.contains(column) || !found->second.contains(parameter)) return std::nullopt;
  const DataTable& frame = found->second;
  for (std::size_t r = 0; r < frame.row_count(); ++r)
    if (compare_values(frame.at(r, column), value) == 0) return frame.at(r, parameter);
  return std::nullopt;
}

// The returned reference is valid as long as this object lives.
const DataTable& LoadDataCalc::get_merge_tables() {
  if (!merged_) {
    const auto part = [this](const char* name) {
      const auto it = tables_.find(name);
      return it == tables_.end() ? DataTable() : it->second;
    };
    const DataTable actions = part("Actions");
    if (actions.row_count() == 0) {
      // Without actions the merge is an empty table, even if combinations were stored.
      merged_ = DataTable();
    } else {
      // A part without its key columns (a run that wrote none) is left out of the merge.
      const DataTable models = part("Models"), combinations = part("Combinations");
      DataTable left = combinations;
      if (models.contains("rm_id") && combinations.contains("rm_id")) left = right_join(models, combinations, {"rm_id"});
      // The right join keeps every action, including one with no matching combination. If the left
      // side lacks either key, the actions are returned unjoined.
      merged_ = left.contains("rm_id") && left.contains("comb_id") ? right_join(left, actions, {"rm_id", "comb_id"})
                                                                    : actions;
    }
  }
  return *merged_;
}

}  // namespace velto
