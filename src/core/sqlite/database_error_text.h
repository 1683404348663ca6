#pragma once
// What a failed write of a table tells the user: SQLite's English text becomes a Russian sentence
// naming the table and the cause; SQLite's own error stays chained as the cause for the trace.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/sqlite/sqlite_connection.h"

namespace velto::sql {

// The cause in Russian ("слишком много столбцов: 2 905 (SQLite допускает не более 2 000)", "на диске
// нет места", ...); SQLite's text where no cause is known.
std::string database_error_cause(const DatabaseError& error, std::size_t columns);

// "Не удалось записать таблицу {table} в базу данных {path}: {cause}."
DatabaseError table_write_error(const DatabaseError& error, std::string_view table, const std::filesystem::path& path_db,
                                std::size_t columns, std::exception_ptr cause);

}  // namespace velto::sql
