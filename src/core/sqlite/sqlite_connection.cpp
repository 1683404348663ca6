/*
 * Wraps the SQLite C interface so that destructors release the handles and failures arrive as
 * exceptions. A Connection must outlive the statements, transactions and savepoints made on it,
 * since they keep a pointer or reference to it. Failures of prepare, bind, step and execute go
 * through raise_last_error, which reads the error SQLite keeps on the connection and has
 * database_reason put it into words. Rollbacks in destructors ignore their result, because a
 * destructor must not throw.
 */
#include "core/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "core/error/system_reason.h"
#include "core/sqlite/sql_identifier.h"
#include "core/text/path_text.h"

namespace velto::sql {
namespace {

std::string after_prefix(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : std::string();
}

DatabaseError database_error(const std::string& file, int code, const std::string& sqlite_text) {
  return DatabaseError("База данных " + file + ": " + database_reason(code, sqlite_text), code);
}

// SQLite takes lengths as int, and a negative one can mean "read up to the terminator", so a size
// beyond int is refused before the cast.
int checked_size(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw ValueError("Текст слишком длинный для базы данных");
  return static_cast<int>(text.size());
}

}  // namespace

std::string database_reason(int sqlite_code, const std::string& sqlite_text) {
  std::string reason;
  // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff
  // gives 10, SQLITE_IOERR.
  switch (sqlite_code & 0xff) {
    case SQLITE_FULL: reason = system_reason(std::make_error_code(std::errc::no_space_on_device)); break;
    case SQLITE_READONLY: reason = "файл базы данных доступен только для чтения"; break;
    case SQLITE_IOERR: reason = system_reason(std::make_error_code(std::errc::io_error)); break;
    case SQLITE_CORRUPT: reason = "файл базы данных повреждён"; break;
    case SQLITE_NOTADB: reason = "файл не является базой данных"; break;
    case SQLITE_CANTOPEN: reason = "файл базы данных не открывается (нет файла, папки или прав доступа)"; break;
    case SQLITE_PERM: reason = system_reason(std::make_error_code(std::errc::permission_denied)); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: reason = "база данных занята другим процессом"; break;
    case SQLITE_NOMEM: reason = system_reason(std::make_error_code(std::errc::not_enough_memory)); break;
    // This code covers many failures, so only the message tells a missing table or column apart;
    // for other messages the reason stays empty and SQLite's text is returned alone.
    case SQLITE_ERROR:
      if (const auto table = after_prefix(sqlite_text, "no such table: "); !table.empty())
        reason = "в базе данных нет таблицы " + table + " (база не этой программы или неполная)";
      else if (const auto column = after_prefix(sqlite_text, "no such column: "); !column.empty())
        reason = "в таблице базы данных нет столбца " + column;
      break;
    default: break;
  }
  if (reason.empty()) return sqlite_text;
  return sqlite_text.empty() ? reason : reason + " (" + sqlite_text + ")";
}

Connection::Connection(const std::filesystem::path& path, std::chrono::milliseconds busy_timeout, OpenMode mode) {
  const std::string file = text::path_text(path);
  open(file, busy_timeout, mode);
  if (mode != OpenMode::ReadOnly || !meets_hot_journal()) return;
  // A writer died in the middle of a transaction and left its journal: a read-only connection
  // cannot roll it back, a read-write one does so when it first reads.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  try {
    open(file, busy_timeout, OpenMode::ReadWrite);
    // The read itself triggers the rollback; its result is not needed, because a failure that
    // lasts shows up again on the read-only connection opened below.
    sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  } catch (const DatabaseError&) {
    // A file that cannot be written stays as it is: the read below tells why it cannot be read.
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
  open(file, busy_timeout, OpenMode::ReadOnly);
}

// Closes the handle itself on failure, since the destructor does not run when the constructor
// throws. It overwrites db_, so an earlier handle must be closed before the call.
void Connection::open(const std::string& file, std::chrono::milliseconds busy_timeout, OpenMode mode) {
  const int access = mode == OpenMode::ReadOnly          ? SQLITE_OPEN_READONLY
                     : mode == OpenMode::ReadWriteCreate ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                         : SQLITE_OPEN_READWRITE;
  // SQLite's per-connection mutex is off, so two threads must not use this connection at the same
  // time.
  const int flags = access | SQLITE_OPEN_NOMUTEX;
  file_ = file;
  const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails, so text and code are taken from it
    // before it is closed; without a handle only rc is left.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw database_error(file, code, message);
  }
  // Without extended codes SQLite would return plain SQLITE_READONLY, and the comparison in
  // meets_hot_journal would never match.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout.count()));
}

bool Connection::meets_hot_journal() const {
  // sqlite3_open_v2 puts off reading the file; asking for the schema version forces that read.
  // Other failures give false here and are left to later statements.
  return sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_READONLY_ROLLBACK;
}

Connection::~Connection() {
  if (db_) sqlite3_close_v2(db_);
}

// Call it straight after the failing call: another SQLite call on the connection may replace the
// stored error.
void Connection::raise_last_error() const {
  throw database_error(file_, sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

void Connection::execute(std::string_view sql) {
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) raise_last_error();
}

Statement Connection::prepare(std::string_view sql) { return Statement(*this, sql); }

Statement::Statement(Connection& connection, std::string_view sql) : connection_(&connection) {
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(connection.handle(), sql.data(), checked_size(sql), &stmt_, &tail) != SQLITE_OK)
    connection.raise_last_error();
  // Blank text or a lone comment prepares without error but yields no statement.
  if (!stmt_) throw ValueError("Пустой запрос к базе данных");
  // One statement at a time: text after the first would otherwise be dropped without a word.
  const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
  // "SELECT 1; " passes, while "SELECT 1; SELECT 2" is refused, and so is a comment after the
  // semicolon.
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    // Finalized by hand, since a constructor that throws does not run the destructor.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw ValueError("В запросе к базе данных больше одной команды");
  }
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : connection_(other.connection_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

void Statement::raise() const { connection_->raise_last_error(); }

void Statement::bind_null(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) raise();
}

void Statement::bind_int(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) raise();
}

void Statement::bind_double(int index, double value) {
  if (std::isnan(value)) return bind_null(index);
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) raise();
}

void Statement::bind_text(int index, std::string_view value) {
  if (sqlite3_bind_text(stmt_, index, value.data(), checked_size(value), SQLITE_TRANSIENT) != SQLITE_OK) raise();
}

void Statement::bind_text_view(int index, std::string_view value) {
  if (sqlite3_bind_text(stmt_, index, value.data(), checked_size(value), SQLITE_STATIC) != SQLITE_OK) raise();
}

void Statement::bind(int index, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          bind_null(index);
        else if constexpr (std::is_same_v<T, bool>)
          bind_int(index, v ? 1 : 0);
        else if constexpr (std::is_same_v<T, std::int64_t>)
          bind_int(index, v);
        else if constexpr (std::is_same_v<T, double>)
          bind_double(index, v);
        else
          bind_text(index, v);
      },
      value);
}

void Statement::bind_all(const std::vector<Value>& values) {
  const int expected = sqlite3_bind_parameter_count(stmt_);
  // SQLite would run with unbound parameters as NULL, so a short list is refused. The expected
  // count is the highest parameter number: a query that uses ?1 twice expects one value, and
  // values[0] goes to parameter 1.
  if (static_cast<int>(values.size()) != expected)
    throw ValueError("Запрос ожидает " + std::to_string(expected) + " параметров, передано " +
                     std::to_string(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i) + 1, values[i]);
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  raise();
}

// sqlite3_reset reports the failure of the last step again; step() has already thrown it, so the
// result is dropped.
void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

std::string Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? name : "";
}

Value Statement::column_value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      return std::int64_t{sqlite3_column_int64(stmt_, column)};
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt_, column);
    default: {
      // The text call comes first because it may convert the cell, and the byte count must be that
      // of the converted text. Taking the length from SQLite keeps zero bytes inside the text.
      const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
      return std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
  }
}

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  // After some errors, such as a full disk, SQLite may already have rolled back by itself;
  // ROLLBACK then fails with nothing left to undo.
  if (open_) sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  connection_.execute("COMMIT");
  // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
  open_ = false;
}

Savepoint::Savepoint(Connection& connection, std::string name)
    : connection_(connection), quoted_name_(quote_identifier(name)) {
  connection_.execute("SAVEPOINT " + quoted_name_);
}

Savepoint::~Savepoint() {
  if (!open_) return;
  // ROLLBACK TO undoes the work but keeps the savepoint on the stack, so RELEASE must follow to
  // remove it.
  const std::string undo = "ROLLBACK TO " + quoted_name_ + "; RELEASE " + quoted_name_;
  sqlite3_exec(connection_.handle(), undo.c_str(), nullptr, nullptr, nullptr);
}

// The savepoint stays open, so work can be redone under it and release() is still due.
void Savepoint::rollback() { connection_.execute("ROLLBACK TO " + quoted_name_); }

void Savepoint::release() {
  connection_.execute("RELEASE " + quoted_name_);
  open_ = false;
}

}  // namespace velto::sql
