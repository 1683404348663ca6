#include "domain/calc/option_save_i_/save_i_queries.h"

#include "core/sqlite/sql_identifier.h"

namespace velto::save_i_detail {
namespace {

std::string q(std::string_view name) { return sql::quote_identifier(name); }

std::string from_join(std::string_view result_table) { return "FROM (SELECT * " + table_collector(result_table) + ")"; }

}  // namespace

std::string table_collector(std::string_view result_table) {
  return "FROM " + q(result_table) +
         " AS si"
         " INNER JOIN \"Actions\" AS aa ON si.comb_id = aa.comb_id AND si.action_id = aa.action_id"
         " AND si.rm_id = aa.rm_id"
         " INNER JOIN \"Combinations\" AS ac ON ac.comb_id = aa.comb_id AND ac.rm_id = aa.rm_id"
         " INNER JOIN \"Models\" AS ar ON ar.rm_id = ac.rm_id";
}

std::string request_max(std::string_view result_table, std::string_view key, std::string_view current,
                        std::string_view current_as, std::string_view extra_columns) {
  return "SELECT " + q(key) +
         ", \"Год\", \"Темп.(°C)\", \"Контролируемые элементы\", \"Наименование режима\", \"Имя файла\","
         " \"Кол. откл. эл.\", COUNT(*) AS \"Кол.СРС\", \"Наименование СРС\", MAX(" +
         q(current) + ") AS " + q(current_as) + std::string(extra_columns) + " " + from_join(result_table) +
         " GROUP BY " + q(key) + ", \"Имя файла\", \"Кол. откл. эл.\"";
}

std::string request_min(std::string_view result_table, std::string_view key, std::string_view current,
                        std::string_view current_as) {
  return "SELECT " + q(key) + ", \"Контролируемые элементы\", \"Наименование режима\", \"Наименование СРС\", MIN(" +
         q(current) + ") AS " + q(current_as) + " " + from_join(result_table) + " WHERE " + q(current) +
         " > 0 GROUP BY " + q(key);
}

std::string request_pattern(std::string_view result_table, std::string_view key, std::string_view current,
                            std::string_view current_as) {
  return "SELECT " + q(key) +
         ", \"Контролируемые элементы\", \"Сезон\", \"Наименование режима\", \"Темп.(°C)\", \"Наименование СРС\","
         " \"Номер СРС\", MAX(" +
         q(current) + ") AS " + q(current_as) + " " + from_join(result_table) + " GROUP BY " + q(key) +
         ", \"Сезон\", \"Темп.(°C)\"";
}

}  // namespace velto::save_i_detail
