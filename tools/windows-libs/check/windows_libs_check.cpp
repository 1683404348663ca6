// Links against the built sqlite3 and fmt and runs under Wine: a row written and read back through SQLite,
// formatted by fmt, with a Cyrillic text to show UTF-8 passes through both.
#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

int windows_libs_check_fail(sqlite3* db, const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
  sqlite3_close(db);
  return 1;
}

}  // namespace

int main() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return windows_libs_check_fail(db, "open");
  if (sqlite3_exec(db, "CREATE TABLE node(name TEXT, u REAL); INSERT INTO node VALUES('Узел 1', 110.5);", nullptr,
                   nullptr, nullptr) != SQLITE_OK)
    return windows_libs_check_fail(db, "write");
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, u * 2 FROM node", -1, &statement, nullptr) != SQLITE_OK)
    return windows_libs_check_fail(db, "prepare");
  if (sqlite3_step(statement) != SQLITE_ROW) return windows_libs_check_fail(db, "read");
  const std::string text = fmt::format("{}: {:.1f} kV", reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                       sqlite3_column_double(statement, 1));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  const std::string expected = "Узел 1: 221.0 kV";
  std::printf("sqlite %s, fmt %d: %s\n", sqlite3_libversion(), FMT_VERSION, text.c_str());
  return text == expected ? 0 : 1;
}
