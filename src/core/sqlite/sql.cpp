/*
 * Moves tables between the program and SQLite files. Functions given a path open a connection for
 * the call, directly or through one another, and on_database turns SQLite's failure to open the
 * file into a file error. Reads first check the path and then open it read-only. Both saves meet
 * in save_entries, which holds the lock, the connection and the transactions, and go on through
 * write_entry to write_entry_rows, where a savepoint allows one retry once the table's columns
 * have been adjusted. Helpers given a Connection work inside whatever transaction their caller has
 * open.
 */
#include "core/sqlite/sql.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "core/concurrency/locks.h"
#include "core/log/log.h"
#include "core/sqlite/database_error_text.h"
#include "core/sqlite/sql_identifier.h"
#include "core/table/table_labels.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/repr.h"

namespace velto::sql {
namespace {

const std::shared_ptr<spdlog::logger>& sql_logger() {
  static const auto instance = log::get("velto.core.sqlite.sql");
  return instance;
}

// The constant is taken as seconds: a value of 5 would give 5000 ms.
constexpr std::chrono::milliseconds kBusyTimeout{SQLITE_TIMEOUT * 1000};

// The fragment must be in lower case. The text is searched because SQLite reports cases such as an
// existing table or an unknown column under the same general error code.
bool mentions(const DatabaseError& error, std::string_view fragment) {
  return text::ascii_lower(error.message()).find(fragment) != std::string::npos;
}

// Runs one operation on the file; a file SQLite cannot open becomes the file error of the program.
template <class F>
decltype(auto) on_database(const std::filesystem::path& path_db, F&& work) {
  try {
    return std::forward<F>(work)();
  } catch (const DatabaseError& error) {
    // Any other database error passes unchanged, so callers further out can still examine its
    // message and code.
    if (!mentions(error, "unable to open database file")) throw;
    throw FileNotFoundError(fmt::format("Не удалось открыть файл базы данных: {}. Возможно, файл не существует или "
                                        "нет прав доступа.",
                                        text::path_text(path_db)),
                            std::current_exception());
  }
}

void check_database_file(const std::filesystem::path& path_db) {
  // With an error_code the lookup does not throw; a path that cannot be examined ends in one of
  // the two errors below.
  std::error_code ec;
  const auto status = std::filesystem::status(path_db, ec);
  if (!std::filesystem::exists(status))
    throw FileNotFoundError("Файл базы данных не существует: " + text::path_text(path_db));
  if (!std::filesystem::is_regular_file(status))
    throw ValueError("Путь не является файлом: " + text::path_text(path_db));
}

// A connection to an existing file, for reading.
// Every user of this connection only reads: a database of another run is never changed by reading it.
Connection open_existing(const std::filesystem::path& path_db) {
  // Checked before opening, so that a missing file and a directory get messages of their own
  // instead of SQLite's common one.
  check_database_file(path_db);
  return Connection(path_db, kBusyTimeout, Connection::OpenMode::ReadOnly);
}

std::vector<std::string> table_names(Connection& connection) {
  // Views are left out, but SQLite's own tables kept in the schema, such as sqlite_sequence, are
  // listed.
  Statement select = connection.prepare("SELECT name FROM sqlite_master WHERE type = ?");
  select.bind_text(1, "table");
  std::vector<std::string> names;
  while (select.step()) names.push_back(as_text(select.column_value(0)));
  return names;
}

bool table_exists(Connection& connection, std::string_view name) {
  // This comparison is case-sensitive, while SQLite itself matches table names without regard to
  // ASCII case. With "Runs" stored, asking for "runs" gives false, yet creating "runs" fails;
  // write_entry_rows handles that case.
  Statement select = connection.prepare("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?");
  select.bind_text(1, "table");
  select.bind_text(2, name);
  return select.step();
}

std::int64_t single_integer(Connection& connection, const std::string& request, const std::vector<Value>& params = {}) {
  Statement select = connection.prepare(request);
  select.bind_all(params);
  // A request without a result row counts as 0.
  if (!select.step()) return 0;
  return as_int(select.column_value(0));
}

// Adds the missing columns among those a write puts into the table.
std::size_t add_missing_columns(Connection& connection, std::string_view table, const WrittenColumns& columns) {
  const std::vector<std::string> present = get_columns_in_table(connection, table);
  // No columns means that the table is absent or could not be read, so there is nothing to extend.
  if (present.empty()) return 0;
  std::size_t missing = 0;
  for (const auto& [title, kind] : columns) {
    // Titles are compared exactly. One that differs from a present column only in case goes on to
    // add_sql_column, which accepts SQLite's duplicate column error.
    if (std::find(present.begin(), present.end(), title) != present.end()) continue;
    add_sql_column(connection, table, title, kind);
    ++missing;
  }
  return missing;
}

void write_rows(Connection& connection, std::string_view table, const RowSource& rows, IfExists mode,
                const std::vector<std::string>& labels) {
  // Replace drops the old table together with its columns and rows. The caller's savepoint covers
  // the drop, so a failed write brings the old table back. In the other case an existing table is
  // kept and the rows are added to it.
  if (mode == IfExists::Replace) {
    connection.execute("DROP TABLE IF EXISTS " + quote_identifier(table));
    create_table(connection, table, rows.columns(), labels);
  } else if (!table_exists(connection, table)) {
    create_table(connection, table, rows.columns(), labels);
  }
  insert_rows(connection, table, rows);
}

// One entry of a write. Its work is undone on failure (a savepoint), so a retry starts clean.
void write_entry_rows(Connection& connection, const std::filesystem::path& path_db, std::string_view name,
                      const RowSource& rows, const std::vector<std::string>& labels, const SaveOptions& options) {
  const WrittenColumns& columns = rows.columns();
  if (options.test_columns && table_exists(connection, name)) add_missing_columns(connection, name, columns);
  VLOG_DEBUG(sql_logger(), "Данные {} добавляются в {}.", name, text::path_text(path_db));

  // Opened after the column check, so columns added above outlive a rollback to this point; the
  // transaction of save_entries still covers them.
  Savepoint savepoint(connection, "velto_write_table");
  try {
    write_rows(connection, name, rows, options.if_exists, labels);
    savepoint.release();
    return;
  } catch (const DatabaseError& error) {
    // Must come before the recovery below: it removes what the failed attempt created, so the
    // second attempt does not build on half-done work.
    savepoint.rollback();
    // Reached when the table is stored under a name in another case: table_exists missed "Runs"
    // when asked for "runs", and CREATE TABLE then failed.
    if (mentions(error, "already exists") && options.if_exists == IfExists::Append) {
      VLOG_DEBUG(sql_logger(), "Таблица {} уже существует, используем append.", name);
      // The check at the top was skipped because table_exists found no table, so it is made up for
      // here.
      if (options.test_columns) add_missing_columns(connection, name, columns);
    } else if (mentions(error, "has no column named")) {
      VLOG_DEBUG(sql_logger(), "Таблица {}: отсутствует колонка, добавляем.", name);
      // Runs even without test_columns: the option only decides whether columns are checked in
      // advance, and a column found missing during the insert is added either way.
      add_missing_columns(connection, name, columns);
    } else {
      // No recovery is known for other errors; write_entry words them for the user.
      throw;
    }
  }
  // The table is there now (perhaps under a name that differs in case): the rows go into it.
  insert_rows(connection, name, rows);
  // Only a recovered write gets here. The insert above is not retried again, so a second failure
  // leaves for write_entry with the savepoint unreleased.
  savepoint.release();
}

// The same; a failure that is no file to be opened reaches the user naming the table and its cause.
void write_entry(Connection& connection, const std::filesystem::path& path_db, std::string_view name,
                 const RowSource& rows, const std::vector<std::string>& labels, const SaveOptions& options) {
  try {
    write_entry_rows(connection, path_db, name, rows, labels, options);
  } catch (const DatabaseError& error) {
    // Left unwrapped because on_database recognises this error by its English text, which the
    // Russian sentence would hide.
    if (mentions(error, "unable to open database file")) throw;
    throw table_write_error(error, name, path_db, rows.columns().size(), std::current_exception());
  }
}

// Each entry in its own transaction, committed when its write is done: a failure on a later entry
// leaves the earlier ones written, and all rows of one table still go in one commit. With
// `one_transaction` the whole call is one commit instead.
template <class Entries, class WriteOne>
void save_entries(const std::filesystem::path& path_db, const Entries& entries, bool one_transaction,
                  WriteOne&& write_one) {
  // Both kinds of save run under this one lock name, and the lock is held for all entries of the
  // call.
  run_fun_with_lock("save_to_sqlite", [&] {
    on_database(path_db, [&] {
      Connection connection(path_db, kBusyTimeout, Connection::OpenMode::ReadWriteCreate);
      // Run results are millions of rows: large pages make their appends cheaper. Only a new, empty
      // file takes it; an existing one keeps its page size.
      connection.execute("PRAGMA page_size = 65536");
      if (one_transaction) {
        // If any entry throws, the commit is skipped and none of the call's entries are kept.
        Transaction transaction(connection);
        for (const auto& entry : entries) write_one(connection, entry);
        transaction.commit();
        return;
      }
      for (const auto& entry : entries) {
        Transaction transaction(connection);
        write_one(connection, entry);
        transaction.commit();
      }
    });
  });
}

}  // namespace

DataTable get_df_from_sql_query(std::string_view request, const std::filesystem::path& path_db,
                                const std::vector<std::string>& index_col, const std::vector<Value>& params) {
  return run_fun_with_lock("get_df_from_sql_query", [&] {
    DataTable df = on_database(path_db, [&] {
      // Declared before the statement, so the statement is destroyed first and the connection
      // closes after it.
      Connection connection = open_existing(path_db);
      Statement select = connection.prepare(request);
      select.bind_all(params);
      return read_rows(select);
    });
    // By now the connection is closed; turning the named columns into labels works on the rows in
    // memory.
    if (index_col.empty()) return df;
    return columns_to_labels(df, std::vector<ColumnKey>(index_col.begin(), index_col.end()));
  });
}

DataTable get_df_from_sql_query_where(std::string_view request, const std::filesystem::path& path_db,
                                      const RowTestFor& test_for, const std::vector<Value>& params) {
  // Shares its lock name with get_df_from_sql_query, so both kinds of query fall under one lock.
  return run_fun_with_lock("get_df_from_sql_query", [&] {
    return on_database(path_db, [&] {
      Connection connection = open_existing(path_db);
      Statement select = connection.prepare(request);
      select.bind_all(params);
      return read_rows_where(select, test_for);
    });
  });
}

std::vector<std::string> get_names_tables_from_db(const std::filesystem::path& path_db) {
  return run_fun_with_lock("get_names_tables_from_db", [&] {
    return on_database(path_db, [&] {
      Connection connection = open_existing(path_db);
      return table_names(connection);
    });
  });
}

bool check_availability_in_db(const std::filesystem::path& path_db, std::string_view name_table) {
  try {
    const auto names = get_names_tables_from_db(path_db);
    // Names are compared exactly, case included.
    return std::find(names.begin(), names.end(), name_table) != names.end();
  } catch (const FileNotFoundError& e) {
    VLOG_WARN(sql_logger(), "Ошибка при проверке наличия таблицы {}: {}", name_table, e.what());
  } catch (const ValueError& e) {
    VLOG_WARN(sql_logger(), "Ошибка при проверке наличия таблицы {}: {}", name_table, e.what());
  }
  // False also stands for a missing file or a path that is no file; only the warning in the log
  // tells these from an absent table.
  return false;
}

bool is_table_not_empty(const std::filesystem::path& path_db, std::string_view table_name) {
  return on_database(path_db, [&] {
    Connection connection = open_existing(path_db);
    // EXISTS yields a single 0 or 1 and stops at the first row, so a large table is not counted. A
    // table that does not exist is an SQL error here, not false.
    return single_integer(connection, "SELECT EXISTS(SELECT 1 FROM " + quote_identifier(table_name) + " LIMIT 1)") != 0;
  });
}

std::vector<std::pair<std::string, DataTable>> get_dict_from_sql(const std::filesystem::path& path_db,
                                                                 const std::optional<std::vector<std::string>>& name_tables,
                                                                 bool not_tables_error) {
  const std::vector<std::string> listed = get_names_tables_from_db(path_db);
  std::vector<std::string> chosen;
  // No list and an empty list both mean every table, in the order the schema returns them.
  // Otherwise the result follows the requested order, and a name given twice is read twice.
  if (!name_tables || name_tables->empty()) {
    chosen = listed;
  } else {
    std::vector<std::string> missing;
    for (const auto& name : *name_tables) {
      if (std::find(listed.begin(), listed.end(), name) != listed.end())
        chosen.push_back(name);
      else
        missing.push_back(name);
    }
    // With only A stored and A and X requested, this throws a KeyError naming X; without
    // not_tables_error, X is dropped and A alone is returned.
    if (!missing.empty() && not_tables_error)
      throw KeyError(fmt::format("Таблицы: {} не найдены в {}", text::list_text(missing), text::path_text(path_db)));
  }
  std::vector<std::pair<std::string, DataTable>> tables;
  // Each table is read by a call of its own, which takes the query lock and opens a new
  // connection.
  for (const auto& name : chosen)
    tables.emplace_back(name, get_df_from_sql_query("SELECT * FROM " + quote_identifier(name), path_db));
  return tables;
}

void save_to_sqlite(const std::filesystem::path& path_db, const std::vector<NamedTable>& dict_df,
                    const SaveOptions& options) {
  save_entries(path_db, dict_df, options.one_transaction, [&](Connection& connection, const NamedTable& entry) {
    std::vector<std::string> labels =
        options.index ? label_titles(entry.table, options.index_label) : std::vector<std::string>{};
    // The labels are moved into the row source, so from here on they must be taken from
    // rows.labels(); the local list no longer holds them.
    const FrameRows rows(entry.table, std::move(labels));
    write_entry(connection, path_db, entry.name, rows, rows.labels(), options);
  });
}

void save_rows_to_sqlite(const std::filesystem::path& path_db, const std::vector<NamedRows>& entries,
                         const SaveOptions& options) {
  save_entries(path_db, entries, options.one_transaction, [&](Connection& connection, const NamedRows& entry) {
    // These entries bring their own row source, so no label titles are passed and options.index
    // plays no part.
    write_entry(connection, path_db, entry.name, entry.rows, {}, options);
  });
}

std::pair<std::size_t, std::size_t> get_table_dimensions(const std::filesystem::path& path_db,
                                                         std::string_view table_name) {
  return on_database(path_db, [&] {
    Connection connection = open_existing(path_db);
    const auto rows = single_integer(connection, "SELECT COUNT(*) FROM " + quote_identifier(table_name));
    const auto columns =
        single_integer(connection, "SELECT COUNT(*) FROM pragma_table_info(?)", {Value(std::string(table_name))});
    return std::pair{static_cast<std::size_t>(rows), static_cast<std::size_t>(columns)};
  });
}

std::size_t add_columns_to_sql(const DataTable& df, Connection& connection, std::string_view table_name) {
  // The empty label list limits the check to the frame's own columns. No lock or transaction is
  // taken here; the caller's connection decides.
  return add_missing_columns(connection, table_name, written_columns(df, {}));
}

std::vector<std::string> get_columns_in_table(Connection& connection, std::string_view table_name) {
  try {
    Statement select = connection.prepare("SELECT name FROM pragma_table_info(?)");
    select.bind_text(1, table_name);
    std::vector<std::string> names;
    while (select.step()) names.push_back(as_text(select.column_value(0)));
    return names;
  } catch (const DatabaseError& e) {
    VLOG_DEBUG(sql_logger(), "Не удалось прочитать колонки таблицы {}: {}", table_name, e.what());
    return {};
  }
}

void add_sql_column(Connection& connection, std::string_view table_name, std::string_view column_title,
                    ColumnType kind) {
  try {
    connection.execute("ALTER TABLE " + quote_identifier(table_name) + " ADD COLUMN " + quote_identifier(column_title) +
                       " " + std::string(storage_class(kind)));
  } catch (const DatabaseError& error) {
    // SQLite has no ADD COLUMN IF NOT EXISTS, so a duplicate is taken as already done. Column
    // names ignore ASCII case, so adding "name" beside "Name" ends here too.
    if (!mentions(error, "duplicate column name")) throw;
    VLOG_DEBUG(sql_logger(), "Колонка {} уже есть в таблице {}.", column_title, table_name);
  }
}

}  // namespace velto::sql
