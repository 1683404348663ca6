#include "domain/calc/option_save_i_/save_i_queries.h"

#include <vector>

#include "core/sqlite/sql_identifier.h"

namespace velto::save_i_detail {
namespace {

std::string q(std::string_view name) { return sql::quote_identifier(name); }

// The situations, combinations and models of the rows of `result_table` (alias si).
std::string situation_joins() {
  return " INNER JOIN \"Actions\" AS aa ON si.comb_id = aa.comb_id AND si.action_id = aa.action_id"
         " AND si.rm_id = aa.rm_id"
         " INNER JOIN \"Combinations\" AS ac ON ac.comb_id = aa.comb_id AND ac.rm_id = aa.rm_id"
         " INNER JOIN \"Models\" AS ar ON ar.rm_id = ac.rm_id";
}

// `columns` over the row of each group's extreme current: the groups are found on narrow rows (the
// row's id, the current and the group keys), then only their rows are joined again with their
// situations. A group over the wide joined rows sorted every text column of millions of rows. In the
// columns, velto_count is the group's row count and velto_value its extreme current; the groups come
// in the order of their keys.
std::string over_extreme_rows(std::string_view result_table, std::string_view extreme, std::string_view current,
                              std::string_view where, const std::vector<std::string>& group_keys,
                              std::string_view columns) {
  std::string keys, order;
  for (std::size_t k = 0; k < group_keys.size(); ++k) {
    const std::string alias = "velto_k" + std::to_string(k + 1);
    keys += ", " + group_keys[k] + " AS " + alias;
    order += (k ? ", g." : "g.") + alias;
  }
  std::string by;
  for (std::size_t k = 0; k < group_keys.size(); ++k) by += (k ? ", " : "") + group_keys[k];
  return "SELECT " + std::string(columns) + " FROM (SELECT si.rowid AS velto_row, COUNT(*) AS velto_count, " +
         std::string(extreme) + "(si." + q(current) + ") AS velto_value" + keys + " " + table_collector(result_table) +
         std::string(where) + " GROUP BY " + by + ") AS g INNER JOIN " + q(result_table) +
         " AS si ON si.rowid = g.velto_row" + situation_joins() + " ORDER BY " + order;
}

}  // namespace

std::string table_collector(std::string_view result_table) {
  return "FROM " + q(result_table) + " AS si" + situation_joins();
}

std::string request_max(std::string_view result_table, std::string_view key, std::string_view current,
                        std::string_view current_as, std::string_view extra_columns) {
  return over_extreme_rows(result_table, "MAX", current, "",
                           {"si." + q(key), "ar.\"Имя файла\"", "ac.\"Кол. откл. эл.\""},
                           "si." + q(key) +
                               ", \"Год\", \"Темп.(°C)\", \"Контролируемые элементы\", \"Наименование режима\","
                               " \"Имя файла\", \"Кол. откл. эл.\", g.velto_count AS \"Кол.СРС\", \"Наименование СРС\","
                               " g.velto_value AS " +
                               q(current_as) + std::string(extra_columns));
}

std::string request_min(std::string_view result_table, std::string_view key, std::string_view current,
                        std::string_view current_as) {
  return over_extreme_rows(result_table, "MIN", current, " WHERE si." + q(current) + " > 0", {"si." + q(key)},
                           "si." + q(key) +
                               ", \"Контролируемые элементы\", \"Наименование режима\", \"Наименование СРС\","
                               " g.velto_value AS " +
                               q(current_as));
}

std::string request_pattern(std::string_view result_table, std::string_view key, std::string_view current,
                            std::string_view current_as) {
  return over_extreme_rows(result_table, "MAX", current, "",
                           {"si." + q(key), "ar.\"Сезон\"", "ar.\"Темп.(°C)\""},
                           "si." + q(key) +
                               ", \"Контролируемые элементы\", \"Сезон\", \"Наименование режима\", \"Темп.(°C)\","
                               " \"Наименование СРС\", \"Номер СРС\", g.velto_value AS " +
                               q(current_as));
}

}  // namespace velto::save_i_detail
