// A failed write of a table reaches the user in Russian, naming the table and the cause.
#include "core/sqlite/database_error_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto::sql {
namespace {

// The frame holds one row of 2,100 columns, 100 more than SQLite's default limit, so the write
// fails there and the error is reworded before the caller sees it.
TEST(DatabaseErrorText, AWriteOfTooManyColumnsNamesTheTableAndTheColumnCount) {
  test::TempDir dir;
  const auto db = dir / "Данные.db";
  std::vector<ColumnKey> keys;
  Row row;
  for (int c = 0; c < 2100; ++c) {
    keys.emplace_back("c" + std::to_string(c));
    row.emplace_back(1.0);
  }
  try {
    save_to_sqlite(db, "CD_I_1", DataTable::from_rows(keys, {row}));
    FAIL() << "SQLite takes at most 2,000 columns";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Не удалось записать таблицу CD_I_1 в базу данных " + text::path_text(db) +
                                         ": слишком много столбцов: 2 100 (SQLite допускает не более 2 000).");
    // SQLite's own text stays for the trace.
    try {
      // The cause is held as an exception pointer, so it has to be rethrown before its text can be
      // read.
      std::rethrow_exception(e.cause());
    } catch (const DatabaseError& sqlite) {
      EXPECT_NE(std::string(sqlite.what()).find("too many columns"), std::string::npos) << sqlite.what();
    }
  }
}

// SQLITE_IOERR_WRITE is an extended code, 10 | (3 << 8) = 778, so a lookup that knew just the
// primary code 10 would miss it. SQLITE_CONSTRAINT shows the fallback: its cause is SQLite's own
// text, unchanged.
TEST(DatabaseErrorText, CausesByResultCode) {
  const struct {
    int code;
    const char* sqlite_text;
    const char* cause;
  } cases[] = {
      {SQLITE_FULL, "database or disk is full", "на диске нет места"},
      {SQLITE_BUSY, "database is locked", "база данных занята другим процессом дольше допустимого времени ожидания"},
      {SQLITE_IOERR_WRITE, "disk I/O error", "ошибка чтения или записи файла базы данных"},
      {SQLITE_CORRUPT, "database disk image is malformed", "файл базы данных повреждён"},
      {SQLITE_READONLY, "attempt to write a readonly database", "нет прав на запись в файл базы данных"},
      {SQLITE_CONSTRAINT, "UNIQUE constraint failed: t.a", "UNIQUE constraint failed: t.a"},
  };
  // The 3 appears in none of the expected causes.
  for (const auto& c : cases) EXPECT_EQ(database_error_cause(DatabaseError(c.sqlite_text, c.code), 3), c.cause) << c.code;
}

}  // namespace
}  // namespace velto::sql
