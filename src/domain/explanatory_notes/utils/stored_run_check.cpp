/*
 * Decides whether a file can serve as the database of a calculation run, going from cheap checks
 * to costlier ones. The file header, size and integrity are tested first, then the required tables
 * and the presence of a model, so the later queries run on a file already known to be readable. A
 * failure in these steps throws, while a missing completion mark only returns a warning.
 */
#include "domain/explanatory_notes/utils/stored_run_check.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/exceptions.h"
#include "domain/explanatory_notes/utils/data_source.h"
#include "infrastructure/table_DB/run_completed_mark.h"

namespace velto::notes {
namespace {

// The order matters: the first name is the table that check_stored_run tests for rows.
constexpr std::array<std::string_view, 3> kStoredRunTables{"Models", "Combinations", "Actions"};

std::string stored_file_text(const std::filesystem::path& path) { return "Файл " + text::path_text(path); }

// The whole file is read once: a database cut short or damaged fails here, not deep in the note.
void require_intact_database(const std::filesystem::path& path) {
  std::string verdict;
  try {
    // For a sound database SQLite answers with the single row "ok"; otherwise the first row
    // describes a problem. A query that throws puts its message in the verdict, so both cases end
    // in the same error.
    const DataTable check = sql::get_df_from_sql_query("PRAGMA quick_check", path);
    verdict = check.row_count() == 0 ? std::string("нет ответа проверки") : as_text(check.at(0, 0));
  } catch (const std::exception& e) {
    verdict = e.what();
  }
  if (verdict != "ok")
    throw DataSourceError(stored_file_text(path) + " повреждён или записан не до конца и не читается как база данных: " + verdict);
}

}  // namespace

std::optional<std::string> check_stored_run(const std::filesystem::path& path) {
  require_sqlite_file(path);
  std::error_code error;
  // require_sqlite_file lets an empty file through, since SQLite opens it as an empty database, so
  // it is refused here.
  if (std::filesystem::file_size(path, error) == 0 && !error)
    throw DataSourceError(stored_file_text(path) + " пуст: это не база данных расчета");
  require_intact_database(path);
  const std::vector<std::string> names = sql::get_names_tables_from_db(path);
  // The absent tables are collected first, so that one error names them all.
  std::vector<std::string> missing;
  for (const std::string_view table : kStoredRunTables)
    if (std::find(names.begin(), names.end(), table) == names.end()) missing.emplace_back(table);
  if (!missing.empty())
    throw DataSourceError(stored_file_text(path) + " не является базой данных расчета: в нем нет таблиц " + text::join(missing, ", "));
  if (!sql::is_table_not_empty(path, kStoredRunTables[0]))
    throw DataSourceError("В базе данных " + text::path_text(path) + " нет ни одной модели: таблица Models пуста");
  if (has_run_completed(path)) return std::nullopt;
  return "Расчет базы данных " + text::path_text(path) +
         " не отмечен как завершенный: он мог быть остановлен или прерван, и записка может быть неполной";
}

}  // namespace velto::notes
