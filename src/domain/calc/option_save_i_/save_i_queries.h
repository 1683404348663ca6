#pragma once
// The SQL of the equipment-selection tables: every query reads from the join of a result table with
// the situations, combinations and models of the work database (rows without all three dropped).
// Grouped columns that are neither grouped nor counted come from the row of the group's MAX or MIN
// (SQLite's rule for bare columns beside a single MAX or MIN).

#include <string>
#include <string_view>

namespace velto::save_i_detail {

// The FROM part over `result_table` (alias si).
std::string table_collector(std::string_view result_table);

// The maximum sheet: per key, "Имя файла" and "Кол. откл. эл.", the row of the largest current,
// the row count as "Кол.СРС"; `extra_columns` follow the current.
std::string request_max(std::string_view result_table, std::string_view key, std::string_view current,
                        std::string_view current_as, std::string_view extra_columns = {});
// The minimum sheet: per key, over positive currents, the row of the smallest current.
std::string request_min(std::string_view result_table, std::string_view key, std::string_view current,
                        std::string_view current_as);
// The technical-specification table: per key, season and temperature, the row of the largest current.
std::string request_pattern(std::string_view result_table, std::string_view key, std::string_view current,
                            std::string_view current_as);

}  // namespace velto::save_i_detail
