/*
 * Puts a Russian explanation in place of SQLite's error text. table_write_error builds the
 * sentence for the user around the cause that database_error_cause picks, first by message and
 * then by result code.
 */
#include "core/sqlite/database_error_text.h"

#include <sqlite3.h>

#include "core/text/case.h"
#include "core/text/path_text.h"

namespace velto::sql {
namespace {

bool database_error_says(const DatabaseError& error, std::string_view fragment) {
  // Only the message is lowered, so the fragment must be given in lower case.
  return text::ascii_lower(error.message()).find(fragment) != std::string::npos;
}

// Thousands set off by blanks, as numbers are written in Russian texts: 2 905.
std::string grouped(std::size_t number) {
  std::string digits = std::to_string(number);
  // Works from the right so that positions still to come stay valid: 1234567 becomes "1234 567",
  // then "1 234 567".
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, " ");
  return digits;
}

}  // namespace

std::string database_error_cause(const DatabaseError& error, std::size_t columns) {
  // Tested before the code, because SQLite reports this case under the general SQLITE_ERROR.
  if (database_error_says(error, "too many columns"))
    return "слишком много столбцов: " + grouped(columns) + " (SQLite допускает не более 2 000)";
  // The low byte is the primary code: SQLITE_IOERR_READ, 266, gives 10, which is SQLITE_IOERR.
  switch (error.code() & 0xff) {
    case SQLITE_FULL:
      return "на диске нет места";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "база данных занята другим процессом дольше допустимого времени ожидания";
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return "нет прав на запись в файл базы данных";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return "файл базы данных повреждён";
    case SQLITE_IOERR:
      return "ошибка чтения или записи файла базы данных";
    case SQLITE_TOOBIG:
      return "строка или значение больше допустимого SQLite";
    default:
      return error.message();
  }
}

DatabaseError table_write_error(const DatabaseError& error, std::string_view table, const std::filesystem::path& path_db,
                                std::size_t columns, std::exception_ptr cause) {
  // The code is carried over, but SQLite's wording mostly is not, so checks on the English message
  // must come before this call.
  return DatabaseError("Не удалось записать таблицу " + std::string(table) + " в базу данных " +
                           text::path_text(path_db) + ": " + database_error_cause(error, columns) + ".",
                       error.code(), std::move(cause));
}

}  // namespace velto::sql
