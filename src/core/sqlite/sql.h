#pragma once
// SQL operations on a database file: a query read into a DataTable, whole DataTables written into
// tables (replace or append, adding the columns an existing table lacks), the list of tables, the
// columns of a table, existence, non-emptiness and dimensions of a table.
//
// Every operation opens its own connection with the busy timeout SQLITE_TIMEOUT and closes it
// before it returns. Table and column names appear in statements only as quoted identifiers;
// values only as bound parameters or as cells SQLite reads from the rows written.
//
// The inter-process lock of the process (core/concurrency/locks.h) is held for the whole call by
// get_df_from_sql_query, get_names_tables_from_db and save_to_sqlite; check_availability_in_db and
// get_dict_from_sql take it through those, one inner call at a time; is_table_not_empty and
// get_table_dimensions rely on SQLite's own locking. The lock is not re-entrant: do not call these
// while holding it.
//
// Errors: a missing file is a FileNotFoundError "Файл базы данных не существует: {path}" for the
// reads, a path that is not a regular file a ValueError "Путь не является файлом: {path}"; a file
// that cannot be opened (missing folder, no access) a FileNotFoundError "Не удалось открыть файл
// базы данных: ..."; anything else SQLite reports is a DatabaseError, for a write "Не удалось записать
// таблицу {name} в базу данных {path}: {cause}." with the cause in Russian (database_error_text.h),
// for a read with SQLite's text.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sqlite/sqlite_connection.h"
#include "core/sqlite/table_sqlite.h"
#include "core/table/data_table.h"

namespace velto::sql {

// Busy timeout of every connection, in seconds.
inline constexpr int SQLITE_TIMEOUT = 30;

enum class IfExists {
  Replace,  // drop the table when it exists, create it anew from the frame, insert the rows
  Append,   // create the table from the frame when it does not exist, insert the rows
};

struct SaveOptions {
  IfExists if_exists = IfExists::Replace;
  // Write the row labels as leading columns (and put an SQL index on them).
  bool index = false;
  // Titles of the label columns; empty: the label levels' own names.
  std::vector<std::string> index_label;
  // Before writing, add the columns that an existing table lacks.
  bool test_columns = true;
  // Every table of the call in one commit (a failure leaves none of them written); otherwise each
  // table is committed as soon as its write is done.
  bool one_transaction = false;
};

// One entry of a write: a table name and the frame written into it.
struct NamedTable {
  std::string_view name;
  const DataTable& table;
};

// The result rows of the statement; `index_col` columns become the row labels; `params` are
// bound to the statement's parameters in order.
DataTable get_df_from_sql_query(std::string_view request, const std::filesystem::path& path_db,
                                const std::vector<std::string>& index_col = {},
                                const std::vector<Value>& params = {});

// The result rows of the statement that the test accepts (read by a cursor: a large result is never
// held whole).
DataTable get_df_from_sql_query_where(std::string_view request, const std::filesystem::path& path_db,
                                      const RowTestFor& test_for, const std::vector<Value>& params = {});

// The names of all tables of the file, in the order SQLite lists them.
std::vector<std::string> get_names_tables_from_db(const std::filesystem::path& path_db);

// True when a table of exactly that name exists. A file that is missing, not a file or cannot be
// opened gives false, with the warning "Ошибка при проверке наличия таблицы {name}: {e}".
bool check_availability_in_db(const std::filesystem::path& path_db, std::string_view name_table);

// True when the table holds at least one row.
bool is_table_not_empty(const std::filesystem::path& path_db, std::string_view table_name);

// Whole tables by name. With names and not_tables_error, a KeyError "Таблицы: [...] не найдены в
// {path}" when any is missing; without not_tables_error only the present ones; without names
// (none or an empty list) every table.
std::vector<std::pair<std::string, DataTable>> get_dict_from_sql(
    const std::filesystem::path& path_db, const std::optional<std::vector<std::string>>& name_tables = std::nullopt,
    bool not_tables_error = true);

// Writes the frames into their tables, each table in one transaction (all of the call in one with
// `options.one_transaction`). A missing file is created (its folder must exist). An append that
// meets a table lacking some of the frame's columns adds them and writes again.
void save_to_sqlite(const std::filesystem::path& path_db, const std::vector<NamedTable>& dict_df,
                    const SaveOptions& options = {});
inline void save_to_sqlite(const std::filesystem::path& path_db, std::string_view name_table, const DataTable& df,
                           const SaveOptions& options = {}) {
  save_to_sqlite(path_db, {NamedTable{name_table, df}}, options);
}

// One entry of a write of rows without a frame.
struct NamedRows {
  std::string_view name;
  const RowSource& rows;
};

// The same for rows without a frame (no label columns: `options.index` does not apply).
void save_rows_to_sqlite(const std::filesystem::path& path_db, const std::vector<NamedRows>& entries,
                         const SaveOptions& options = {});

// (row count, column count) of the table.
std::pair<std::size_t, std::size_t> get_table_dimensions(const std::filesystem::path& path_db,
                                                         std::string_view table_name);

// Adds to the table the frame's columns it lacks (titles compared exactly) and returns how many
// were missing; nothing when the table does not exist.
std::size_t add_columns_to_sql(const DataTable& df, Connection& connection, std::string_view table_name);

// The table's column names in table order; empty when the table does not exist.
std::vector<std::string> get_columns_in_table(Connection& connection, std::string_view table_name);

// Adds one column of the storage class of that kind; a column that another writer added
// meanwhile ("duplicate column name") is left as it is.
void add_sql_column(Connection& connection, std::string_view table_name, std::string_view column_title,
                    ColumnType kind);

}  // namespace velto::sql
