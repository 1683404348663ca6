/*
 * Writes and checks the table that marks a finished run; the check asks for the table and at least
 * one row in it.
 */
#include "infrastructure/table_DB/run_completed_mark.h"

#include <string>

#include "core/sqlite/sql.h"
#include "core/table/data_table.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {

void write_run_completed(const std::filesystem::path& path_db, std::string_view module) {
  sql::save_to_sqlite(path_db, RUN_COMPLETED_TABLE,
                      DataTable::from_rows({"Модуль", "Время"}, {{Value{std::string(module)}, Value{utc_iso_time_now()}}}));
}

bool has_run_completed(const std::filesystem::path& path_db) {
  try {
    return sql::check_availability_in_db(path_db, RUN_COMPLETED_TABLE) && sql::is_table_not_empty(path_db, RUN_COMPLETED_TABLE);
  } catch (const std::exception&) {
    // A failed read counts as no mark, so callers need not handle exceptions here.
    return false;
  }
}

}  // namespace velto
