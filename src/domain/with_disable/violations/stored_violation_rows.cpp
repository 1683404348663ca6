/*
 * Reads violation rows back from the work database and leaves out current and power rows that are
 * within their limits. Such a row is judged at the level of its combination, found by (rm_id,
 * comb_id) in a map built from the combinations table before the query runs. The other kinds come
 * back whole, without that lookup. The listing of stored combinations does no such filtering, so
 * it can name a situation whose rows are all within limits.
 */
#include "domain/with_disable/violations/stored_violation_rows.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "core/sqlite/sql.h"
#include "core/sqlite/sql_identifier.h"
#include "domain/with_disable/violations/violation_row.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/keys_table_db.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto {
namespace {

using SituationKey = std::pair<std::int64_t, std::int64_t>;

// A real id is rounded to the nearest whole number, so 3.0 matches 3; null, text, NaN and infinity
// give no id.
std::optional<std::int64_t> stored_violation_id(const Value& value) {
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return *whole;
  if (const auto* real = std::get_if<double>(&value); real && std::isfinite(*real)) return std::llround(*real);
  return std::nullopt;
}

// A cell that cannot be read as a number counts as absent, so one bad cell does not stop the whole
// read.
std::optional<double> stored_violation_loading(const Value& value) {
  if (is_empty(value)) return std::nullopt;
  try {
    return as_double(value);
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

// The level each combination is judged at, from its type of situation.
std::map<SituationKey, CalcNameDTN> levels_of_combinations() {
  std::map<SituationKey, CalcNameDTN> levels;
  const TableDB table = CombinationsDB::table();
  // Without the table, or without one of the three columns below, the map stays empty and rows are
  // judged at the level for an absent type.
  if (!table.availability()) return levels;
  // One row per situation: small beside the violation tables.
  const DataTable combinations = table.get_df();
  const auto type_column = combinations.find(column_key(KeyTableCombinationsDB::type_srs));
  const auto rm_column = combinations.find(column_key(KeyModel::rm_id));
  const auto comb_column = combinations.find(column_key(KeyComb::comb_id));
  if (!type_column || !rm_column || !comb_column) return levels;
  for (const RowView row : combinations) {
    const auto rm = stored_violation_id(row[*rm_column]);
    const auto comb = stored_violation_id(row[*comb_column]);
    // A combination without both ids cannot be matched to violation rows and is left out.
    if (!rm || !comb) continue;
    const Value type_value = row[*type_column];
    const auto* type = std::get_if<std::string>(&type_value);
    // A type that is not text is passed as absent. If a pair of ids occurs twice, the later row
    // decides.
    levels[{*rm, *comb}] = contingency::level_for_type_srs(type ? std::optional<std::string_view>(*type) : std::nullopt);
  }
  return levels;
}

std::optional<std::size_t> position_of(const std::vector<std::string>& names, std::string_view name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

// The loading columns of a kind whose rows are not all violations; none for the others.
std::optional<std::pair<std::string_view, std::string_view>> loading_columns(KeysBreach kind) {
  if (kind == KeysBreach::HIGH_I) return std::pair{std::string_view("i_zag"), std::string_view("i_zag_av")};
  if (kind == KeysBreach::HIGH_S) return std::pair{std::string_view("s_zag"), std::string_view("s_zag_av")};
  return std::nullopt;
}

}  // namespace

DataTable stored_violation_rows(KeysBreach kind, const std::string& stored_table) {
  const TableDB table(stored_table);
  // A table that is not there gives an empty result without columns, not an error.
  if (!table.availability()) return {};
  const std::string select_all = "SELECT * FROM " + sql::quote_identifier(stored_table);
  const auto loadings = loading_columns(kind);
  if (!loadings) return table.get_df();

  const auto levels = levels_of_combinations();
  // Works in two stages: the outer function turns column names into positions, and the test it
  // returns uses those positions on the cells of a row without searching names again.
  const sql::RowTestFor test_for = [&](const std::vector<std::string>& names) -> sql::RowTest {
    const auto rm = position_of(names, "rm_id");
    const auto comb = position_of(names, "comb_id");
    const auto ddtn = position_of(names, loadings->first);
    const auto adtn = position_of(names, loadings->second);
    // The positions are captured by value because they are locals of the outer function and end
    // with it; `levels` and `kind` belong to the enclosing function and outlive the query, so
    // references are enough.
    return [&, rm, comb, ddtn, adtn](const std::vector<Value>& cells) {
      // This level stands when an id column is missing, an id is unreadable or the combination is
      // unknown, so the row is still judged and not dropped.
      CalcNameDTN level = contingency::level_for_type_srs(std::nullopt);
      if (rm && comb) {
        const auto rm_id = stored_violation_id(cells[*rm]);
        const auto comb_id = stored_violation_id(cells[*comb]);
        if (rm_id && comb_id)
          if (const auto found = levels.find({*rm_id, *comb_id}); found != levels.end()) level = found->second;
      }
      // A loading column missing from the table is passed as absent, the same as an empty cell.
      return contingency::is_violation_row(kind, level, ddtn ? stored_violation_loading(cells[*ddtn]) : std::nullopt,
                                           adtn ? stored_violation_loading(cells[*adtn]) : std::nullopt);
    };
  };
  return sql::get_df_from_sql_query_where(select_all, work_database::path_db(), test_for);
}

// Gives each situation once, ordered by rm_id and then comb_id. DISTINCT compares the stored
// values, and the set also merges ids that become equal only after rounding.
std::set<std::pair<std::int64_t, std::int64_t>> stored_combinations_of(const std::string& stored_table) {
  std::set<std::pair<std::int64_t, std::int64_t>> pairs;
  if (!TableDB(stored_table).availability()) return pairs;
  const DataTable found = sql::get_df_from_sql_query(
      "SELECT DISTINCT rm_id, comb_id FROM " + sql::quote_identifier(stored_table), work_database::path_db());
  for (std::size_t r = 0; r < found.row_count(); ++r) {
    // Positions 0 and 1 follow the order of columns in the SELECT above; change them together.
    const auto rm = stored_violation_id(found.at(r, 0));
    const auto comb = stored_violation_id(found.at(r, 1));
    if (rm && comb) pairs.emplace(*rm, *comb);
  }
  return pairs;
}

}  // namespace velto
