#pragma once
// A thin owner of one SQLite connection and its prepared statements. Every operation on the work
// database opens its own connection and closes it before it returns; nothing here is shared
// between threads. sqlite3.h stays out of this header.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/error.h"
#include "core/value/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velto::sql {

// A failure reported by SQLite, with SQLite's own text and its (extended) result code.
class DatabaseError : public Error {
 public:
  DatabaseError(std::string message, int code = 0, std::exception_ptr cause = nullptr)
      : Error(std::move(message), std::move(cause)), code_(code) {}
  const char* kind() const noexcept override { return "DatabaseError"; }
  std::exception_ptr with_message(std::string message, std::exception_ptr cause) const override {
    return std::make_exception_ptr(DatabaseError(std::move(message), code_, std::move(cause)));
  }
  int code() const noexcept { return code_; }

 private:
  int code_;
};

class Statement;

// The cause of a SQLite failure in Russian, from its (extended) result code and its own text: a full
// disk, a read-only or damaged file, a file that is not a database, a missing table or column, a
// locked database; SQLite's text kept in parentheses (callers recognise it, the log keeps it).
std::string database_reason(int sqlite_code, const std::string& sqlite_text);

class Connection {
 public:
  enum class OpenMode {
    ReadWriteCreate,  // a missing file is created (its folder must exist)
    ReadWrite,        // the file must exist
    ReadOnly,         // the file must exist; nothing can be written through the connection
  };

  // Opens the file and sets the busy timeout: how long SQLite waits for a lock that another
  // connection holds before it fails. DatabaseError when the file cannot be opened. A read-only
  // connection to a file whose last writer died mid-transaction rolls that transaction back first
  // (when the file can be written), so the file reads as the writer's last commit left it.
  Connection(const std::filesystem::path& path, std::chrono::milliseconds busy_timeout,
             OpenMode mode = OpenMode::ReadWriteCreate);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs statements that take no values (transaction control, DDL with quoted names).
  void execute(std::string_view sql);
  Statement prepare(std::string_view sql);

  sqlite3* handle() const { return db_; }
  // The last failure on this connection as an error to throw: the file and the cause in Russian
  // («База данных …: на диске нет свободного места (database or disk is full)»), with SQLite's code.
  [[noreturn]] void raise_last_error() const;

 private:
  void open(const std::string& file, std::chrono::milliseconds busy_timeout, OpenMode mode);
  // Whether a first read meets the journal of a writer that died, which a read-only connection cannot undo.
  bool meets_hot_journal() const;

  sqlite3* db_ = nullptr;
  std::string file_;
};

class Statement {
 public:
  Statement(Connection& connection, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;

  // Parameters are numbered from 1. A real that is not a number is bound as NULL.
  void bind(int index, const Value& value);
  void bind_null(int index);
  void bind_int(int index, std::int64_t value);
  void bind_double(int index, double value);
  // The text is copied by SQLite.
  void bind_text(int index, std::string_view value);
  // The text is not copied: it must stay alive and unchanged until the next step or reset.
  void bind_text_view(int index, std::string_view value);
  void bind_all(const std::vector<Value>& values);

  // Runs to the next result row: true when there is one, false when the statement is done.
  bool step();
  // Makes the statement ready to run again; the bound values stay.
  void reset();

  int column_count() const;
  std::string column_name(int column) const;
  // The cell of the current row: NULL as an empty value, INTEGER, REAL and TEXT as themselves,
  // a BLOB as text of its bytes.
  Value column_value(int column) const;

 private:
  [[noreturn]] void raise() const;

  Connection* connection_;
  sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE (the write lock is taken at once, waiting up to the busy timeout) ... COMMIT;
// rolled back when it ends without commit().
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

// A nested unit of work inside a transaction: rollback() undoes what was done since it was made
// and leaves the transaction open; release() keeps it. Rolled back and released when it ends
// without release().
class Savepoint {
 public:
  Savepoint(Connection& connection, std::string name);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  void rollback();
  void release();

 private:
  Connection& connection_;
  std::string quoted_name_;
  bool open_ = true;
};

}  // namespace velto::sql
