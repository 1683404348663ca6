// The rows of a write as a table SQLite reads itself: one INSERT ... SELECT takes every row, the
// cells handed over from the source's own storage as SQLite asks for them, instead of statements of
// bound parameters, batch after batch.
//
// The table is eponymous (it needs no CREATE VIRTUAL TABLE, so nothing enters the schema) and its
// module is registered on the connection for the one write only, with the source as its data.

#include <sqlite3.h>

#include <exception>
#include <new>
#include <string>

#include "core/sqlite/sql_identifier.h"
#include "core/sqlite/table_sqlite.h"

namespace velto::sql {
namespace {

// SQLite keeps names beginning with "sqlite_" to itself: no stored table can bear this one and so
// stand in its place in the statement.
constexpr const char* kRowsTable = "sqlite_velto_written_rows";

struct RowsTable {
  sqlite3_vtab base{};  // first, as SQLite addresses the table through it
  const RowSource* rows = nullptr;
  std::exception_ptr* failure = nullptr;
};

struct RowsCursor {
  sqlite3_vtab_cursor base{};  // first, as above
  std::size_t row = 0;
};

// What one write hands its module.
struct RowsOfWrite {
  const RowSource* rows;
  std::exception_ptr failure;
};

std::string rows_table_columns(std::size_t count) {
  std::string columns;
  for (std::size_t c = 0; c < count; ++c) columns += (c ? ", c" : "c") + std::to_string(c);
  return columns;
}

const RowsTable& table_of(sqlite3_vtab_cursor* cursor) { return *reinterpret_cast<const RowsTable*>(cursor->pVtab); }

int rows_connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
  auto* write = static_cast<RowsOfWrite*>(aux);
  try {
    const int rc =
        sqlite3_declare_vtab(db, ("CREATE TABLE x(" + rows_table_columns(write->rows->columns().size()) + ")").c_str());
    if (rc != SQLITE_OK) return rc;
    auto* table = new RowsTable{};
    table->rows = write->rows;
    table->failure = &write->failure;
    *out = &table->base;
    return SQLITE_OK;
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;  // nothing may pass through SQLite
  }
}

int rows_disconnect(sqlite3_vtab* table) {
  delete reinterpret_cast<RowsTable*>(table);
  return SQLITE_OK;
}

int rows_best_index(sqlite3_vtab* table, sqlite3_index_info* info) {
  const auto count = static_cast<double>(reinterpret_cast<RowsTable*>(table)->rows->row_count());
  info->estimatedCost = count;
  info->estimatedRows = static_cast<sqlite3_int64>(count);
  return SQLITE_OK;
}

int rows_open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* cursor = new (std::nothrow) RowsCursor{};
  if (!cursor) return SQLITE_NOMEM;
  *out = &cursor->base;
  return SQLITE_OK;
}

int rows_close(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<RowsCursor*>(cursor);
  return SQLITE_OK;
}

int rows_filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**) {
  reinterpret_cast<RowsCursor*>(cursor)->row = 0;
  return SQLITE_OK;
}

int rows_next(sqlite3_vtab_cursor* cursor) {
  ++reinterpret_cast<RowsCursor*>(cursor)->row;
  return SQLITE_OK;
}

int rows_eof(sqlite3_vtab_cursor* cursor) {
  return reinterpret_cast<RowsCursor*>(cursor)->row >= table_of(cursor).rows->row_count() ? 1 : 0;
}

int rows_column(sqlite3_vtab_cursor* cursor, sqlite3_context* out, int column) {
  const RowsTable& table = table_of(cursor);
  try {
    table.rows->put_cell(out, reinterpret_cast<RowsCursor*>(cursor)->row, static_cast<std::size_t>(column));
    return SQLITE_OK;
  } catch (...) {
    // No exception may pass through SQLite: the write rethrows it once the statement has failed.
    *table.failure = std::current_exception();
    return SQLITE_ERROR;
  }
}

int rows_rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(reinterpret_cast<RowsCursor*>(cursor)->row);
  return SQLITE_OK;
}

// Read only and eponymous only (no xCreate): the table exists just while its module is registered.
// The fields are set by name, as SQLite versions differ in the optional ones at the end.
const sqlite3_module& rows_module() {
  static const sqlite3_module module = [] {
    sqlite3_module m{};
    m.xConnect = rows_connect;
    m.xBestIndex = rows_best_index;
    m.xDisconnect = rows_disconnect;
    m.xOpen = rows_open;
    m.xClose = rows_close;
    m.xFilter = rows_filter;
    m.xNext = rows_next;
    m.xEof = rows_eof;
    m.xColumn = rows_column;
    m.xRowid = rows_rowid;
    return m;
  }();
  return module;
}

// The module registered for one write, dropped again when the write ends.
class RegisteredRows {
 public:
  RegisteredRows(Connection& connection, RowsOfWrite& write) : connection_(connection) {
    if (sqlite3_create_module_v2(connection.handle(), kRowsTable, &rows_module(), &write, nullptr) != SQLITE_OK)
      connection.raise_last_error();
  }
  ~RegisteredRows() { sqlite3_create_module_v2(connection_.handle(), kRowsTable, nullptr, nullptr, nullptr); }
  RegisteredRows(const RegisteredRows&) = delete;
  RegisteredRows& operator=(const RegisteredRows&) = delete;

 private:
  Connection& connection_;
};

}  // namespace

void insert_rows(Connection& connection, std::string_view table, const RowSource& rows) {
  const WrittenColumns& columns = rows.columns();
  if (columns.empty()) throw ValueError("Таблица " + std::string(table) + " без колонок не может быть записана");
  if (rows.row_count() == 0) return;
  std::string names;
  for (const auto& [title, kind] : columns) names += (names.empty() ? "" : ", ") + quote_identifier(title);
  RowsOfWrite write{&rows, nullptr};
  const RegisteredRows registered(connection, write);
  // The statement ends before its module is dropped.
  Statement insert = connection.prepare("INSERT INTO " + quote_identifier(table) + " (" + names + ") SELECT " +
                                        rows_table_columns(columns.size()) + " FROM " + kRowsTable);
  try {
    insert.step();
  } catch (const DatabaseError&) {
    if (write.failure) std::rethrow_exception(write.failure);
    throw;
  }
}

}  // namespace velto::sql
