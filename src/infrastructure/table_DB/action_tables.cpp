/*
 * Turns requests about calculated situations into SQL on the work database and reduces the answers
 * to ids, element rows or SRS numbers. Look-ups by SRS number pass their rows through
 * distinct_ids, so repeated rows of one situation count once and a second situation raises
 * ValueError; look-ups by ids go straight through srs_changes_where. The attach_base functions
 * chain from the model level down, and save_combination is the writing side. The drawing number
 * search at the end works on its table in memory instead of in SQL.
 */
#include "infrastructure/table_DB/action_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <tuple>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/sqlite/sql.h"
#include "core/sqlite/sql_identifier.h"
#include "core/text/regex.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/srs_change_rows.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& action_tables_logger() {
  static const auto instance = log::get("velto.infrastructure.table_DB.action_tables");
  return instance;
}

// Names cannot be bound as ? parameters, so they are quoted into the text; values travel
// separately as params.
std::string q(std::string_view name) { return sql::quote_identifier(name); }

// `a."rm_id" = s."rm_id" AND ...` over the three ids.
std::string same_ids(std::string_view left, std::string_view right) {
  std::string out;
  for (const std::string_view key : ActionsDB::COLUMNS_KEYS) {
    if (!out.empty()) out += " AND ";
    out += std::string(left) + "." + q(key) + " = " + std::string(right) + "." + q(key);
  }
  return out;
}

// The database path is asked for on each call instead of being kept between requests.
DataTable query(const std::string& request, const std::vector<Value>& params) {
  return sql::get_df_from_sql_query(request, work_database::path_db(), {}, params);
}

// The ids of one row of a table holding the three id columns.
class RowIds {
 public:
  // Finds the column positions once, so reading a row needs no search by name. Callers check that
  // there are rows before building it.
  explicit RowIds(const DataTable& df)
      : df_(df),
        rm_(df.position(column_key(KeyModel::rm_id))),
        comb_(df.position(column_key(KeyComb::comb_id))),
        action_(df.position(column_key(KeyAction::action_id))) {}
  SituationIds operator()(std::size_t row) const {
    return {as_int(df_.at(row, rm_)), as_int(df_.at(row, comb_)), as_int(df_.at(row, action_))};
  }

 private:
  // Held by reference: the table must outlive this object, so never pass a temporary.
  const DataTable& df_;
  std::size_t rm_, comb_, action_;
};

// The rows of the table that name a situation not named by an earlier row.
std::vector<std::size_t> first_rows_of_situations(const DataTable& df) {
  std::vector<std::size_t> rows;
  if (df.row_count() == 0) return rows;
  const RowIds ids_of(df);
  std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> seen;
  for (std::size_t row = 0; row < df.row_count(); ++row) {
    const SituationIds ids = ids_of(row);
    // emplace reports true only for a new triple, which keeps the first occurrence and the table
    // order: rows (1,2,1), (1,2,1), (1,3,1) give indexes 0 and 2.
    if (seen.emplace(ids.rm_id, ids.comb_id, ids.action_id).second) rows.push_back(row);
  }
  return rows;
}

std::vector<SituationIds> distinct_ids(const DataTable& df) {
  std::vector<SituationIds> ids;
  if (df.row_count() == 0) return ids;
  const RowIds ids_of(df);
  for (const std::size_t row : first_rows_of_situations(df)) ids.push_back(ids_of(row));
  return ids;
}

[[noreturn]] void throw_ambiguous(std::string_view code_srs, const std::vector<SituationIds>& ids) {
  std::string listed;
  for (const SituationIds& id : ids) {
    if (!listed.empty()) listed += "; ";
    listed += fmt::format("rm_id={}, comb_id={}, action_id={}", id.rm_id, id.comb_id, id.action_id);
  }
  throw ValueError(fmt::format("СРС с номером {} соответствует нескольким расчетным ситуациям ({}); укажите РМ",
                               code_srs, listed));
}

std::string ids_columns(std::string_view alias) {
  std::string out;
  for (const std::string_view key : ActionsDB::COLUMNS_KEYS) {
    if (!out.empty()) out += ", ";
    out += std::string(alias) + "." + q(key);
  }
  return out;
}

// Keys and values pair up by position, so both lists need the same order and length, and at least
// one key, or WHERE would stand without a condition. For rm_id and comb_id the condition is
// "rm_id" = ? AND "comb_id" = ?.
DataTable srs_changes_where(const std::vector<std::string_view>& keys, const std::vector<Value>& values) {
  std::string condition;
  for (const std::string_view key : keys) {
    if (!condition.empty()) condition += " AND ";
    condition += q(key) + " = ?";
  }
  return query("SELECT * FROM " + q(SRSChangesDB::name) + " WHERE " + condition, values);
}

}  // namespace

DataTable ActionsDB::attach_base(const DataTable& df) {
  if (df.empty()) return df;
  return attach_table(CombinationsDB::attach_base(df), table(), {COLUMNS_KEYS.begin(), COLUMNS_KEYS.end()});
}

SituationIds ActionsDB::get_ids_by_code_srs(std::string_view code_srs, std::optional<std::int64_t> rm_id) {
  std::string request = "SELECT " + ids_columns("a") + " FROM " + q(name) + " AS a WHERE a." + q(key.code_srs) + " = ?";
  std::vector<Value> params{std::string(code_srs)};
  if (rm_id) {
    // The parameter is appended together with its placeholder, since params are matched to the ?
    // marks in order: the code first, then rm_id.
    request += " AND a." + q(KeyModel::rm_id) + " = ?";
    params.emplace_back(*rm_id);
  }
  const auto ids = distinct_ids(query(request, params));
  if (ids.empty()) throw ValueError(fmt::format("СРС с номером {} не найден в БД", code_srs));
  if (ids.size() > 1) throw_ambiguous(code_srs, ids);
  return ids.front();
}

// Goes through the levels by nested calls: the action level calls the combination level, which
// calls the model level, so the outermost join comes last.
DataTable SRSChangesDB::attach_base(const DataTable& df) {
  if (df.empty()) return df;
  return attach_table(ActionsDB::attach_base(df), table(), {COLUMNS_KEYS.begin(), COLUMNS_KEYS.end()});
}

DataTable SRSChangesDB::get_by_code_srs(std::string_view code_srs) {
  // EXISTS instead of a join: with a join, an action stored twice would return its element rows
  // twice.
  const DataTable rows = query("SELECT s.* FROM " + q(name) + " AS s WHERE EXISTS (SELECT 1 FROM " +
                                   q(ActionsDB::name) + " AS a WHERE " + same_ids("a", "s") + " AND a." +
                                   q(ActionsDB::key.code_srs) + " = ?)",
                               {std::string(code_srs)});
  // The check sees element rows only, so a number shared by two actions passes when just one of
  // them has changes.
  const auto ids = distinct_ids(rows);
  if (ids.size() > 1) throw_ambiguous(code_srs, ids);
  return rows;
}

DataTable SRSChangesDB::get_by_rm_id(std::int64_t rm_id) { return srs_changes_where({KeyModel::rm_id}, {rm_id}); }

DataTable SRSChangesDB::get_by_comb_id(std::int64_t rm_id, std::int64_t comb_id) {
  return srs_changes_where({KeyModel::rm_id, KeyComb::comb_id}, {rm_id, comb_id});
}

DataTable SRSChangesDB::get_by_action(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id) {
  return srs_changes_where({COLUMNS_KEYS.begin(), COLUMNS_KEYS.end()}, {rm_id, comb_id, action_id});
}

std::vector<SituationCode> SRSChangesDB::get_situations_with_changes(std::optional<std::int64_t> rm_id) {
  std::string request = "SELECT " + ids_columns("a") + ", a." + q(ActionsDB::key.code_srs) + " FROM " +
                        q(ActionsDB::name) + " AS a WHERE EXISTS (SELECT 1 FROM " + q(name) + " AS s WHERE " +
                        same_ids("a", "s") + ")";
  std::vector<Value> params;
  if (rm_id) {
    request += " AND a." + q(KeyModel::rm_id) + " = ?";
    params.emplace_back(*rm_id);
  }
  const DataTable rows = query(request, params);
  std::vector<SituationCode> situations;
  if (rows.row_count() == 0) return situations;
  const RowIds ids_of(rows);
  const std::size_t code = rows.position(std::string(ActionsDB::key.code_srs));
  // The code is taken from the first row of a situation, so a repeated action adds no second
  // entry.
  for (const std::size_t row : first_rows_of_situations(rows)) situations.push_back({ids_of(row), as_text(rows.at(row, code))});
  return situations;
}

std::vector<std::string> SRSChangesDB::get_unique_code_srs_list(std::optional<std::int64_t> rm_id) {
  std::vector<std::string> codes;
  // Different situations can carry one number, hence this second filter on the text; the first
  // appearance fixes the position in the list.
  for (const SituationCode& situation : get_situations_with_changes(rm_id))
    if (std::find(codes.begin(), codes.end(), situation.code_srs) == codes.end()) codes.push_back(situation.code_srs);
  return codes;
}

void SRSChangesDB::save_combination(const IManagerCombination& mg_comb, std::int64_t rm_id, std::int64_t comb_id,
                                    std::int64_t action_id) {
  Rows rows;
  append_srs_change_rows(rows, mg_comb, rm_id, comb_id, action_id);
  if (rows.empty()) return;
  add_df(srs_change_table(rows));
  VLOG_DEBUG(action_tables_logger(), "Сохранено {} элементов для rm_id={}, comb_id={}, action_id={}", rows.size(), rm_id, comb_id,
             action_id);
}

std::optional<std::int64_t> TableNumDrawingsDB::get_max_base_number() {
  if (!availability()) return std::nullopt;
  const DataTable numbers = get_df();
  const auto column = numbers.find(std::string(key.num_drawing));
  if (!column) return std::nullopt;
  static const text::Regex base_number(R"(\.([0-9]+)\.)");
  std::optional<std::int64_t> largest;
  for (std::size_t row = 0; row < numbers.row_count(); ++row) {
    const Value cell = numbers.at(row, *column);
    if (is_empty(cell)) continue;
    const std::string value = as_text(cell);
    const auto match = base_number.search(value);
    if (!match) continue;
    const std::string_view digits = match->group(1);
    std::int64_t number = 0;
    // The pattern guarantees digits, so from_chars can fail here only on a number too large for 64
    // bits; such a cell is skipped.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc()) continue;
    // Compared as numbers, so 10 beats 9, which a text comparison would reverse.
    if (!largest || number > *largest) largest = number;
  }
  return largest;
}

}  // namespace velto
