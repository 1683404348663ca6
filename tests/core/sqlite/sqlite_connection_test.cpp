#include "core/sqlite/sqlite_connection.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto::sql {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

// A file whose writer died in the middle of a transaction (its journal left beside it) reads as the
// writer's last commit left it, through the read-only connections of the program's reads, and loses
// the journal.
TEST(SqliteConnection, ReadOfAFileWhoseWriterDiedMidTransaction) {
  test::TempDir dir;
  const stdfs::path db = dir / "Данные.db";
  Connection writer(db, 1000ms);
  writer.execute("CREATE TABLE t (v INTEGER)");
  {
    Transaction transaction(writer);
    Statement insert = writer.prepare("INSERT INTO t VALUES (?)");
    for (int i = 0; i < 5000; ++i) {
      insert.bind_int(1, i);
      insert.step();
      insert.reset();
    }
    transaction.commit();
  }
  // A small page cache makes the open transaction write its pages into the file itself.
  writer.execute("PRAGMA cache_size = 2");
  Transaction open(writer);
  writer.execute("UPDATE t SET v = v + 1000000");
  writer.execute("DELETE FROM t WHERE v % 2 = 0");

  // The copies are what a killed writer leaves: the file and its journal, no lock held.
  const stdfs::path left = dir / "left.db";
  stdfs::copy_file(db, left);
  const auto journal = [](stdfs::path p) { return p += "-journal"; };
  stdfs::copy_file(journal(db), journal(left));

  const DataTable read = get_df_from_sql_query("SELECT COUNT(*), SUM(v) FROM t", left);
  EXPECT_EQ(as_int(read.at(0, 0)), 5000);
  EXPECT_EQ(as_int(read.at(0, 1)), 4999 * 5000 / 2);
  EXPECT_FALSE(stdfs::exists(journal(left)));
}

}  // namespace
}  // namespace velto::sql

namespace velto::sql {
namespace {

std::string failure_of(const std::function<void()>& work) {
  try {
    work();
  } catch (const DatabaseError& e) {
    return e.what();
  }
  return "no error";
}

// What SQLite says in English becomes the file and a Russian cause the user can act on; SQLite's own
// text stays in parentheses.
TEST(SqliteConnection, AFailureNamesTheFileAndItsCauseInRussian) {
  test::TempDir dir;
  const stdfs::path db = dir / "Данные.db";
  const std::string file = text::path_text(db);
  {
    Connection writer(db, 1000ms);
    writer.execute("CREATE TABLE t (v TEXT)");
  }
  struct Case {
    const char* what;
    std::function<void()> work;
    std::string expected;
  };
  const stdfs::path text_file = dir / "контакты.db";
  test::write_file(text_file, std::string(4096, 'x'));
  const Case cases[] = {
      {"missing table", [&] { Connection(db, 1000ms).prepare("SELECT * FROM Combinations"); },
       "База данных " + file + ": в базе данных нет таблицы Combinations (база не этой программы или неполная) "
       "(no such table: Combinations)"},
      {"full", [&] {
         Connection c(db, 1000ms);
         c.execute("PRAGMA max_page_count = 3");
         c.execute("INSERT INTO t VALUES (hex(randomblob(20000)))");
       },
       "База данных " + file + ": на диске нет свободного места (database or disk is full)"},
      {"read-only", [&] { Connection(db, 1000ms, Connection::OpenMode::ReadOnly).execute("INSERT INTO t VALUES (1)"); },
       "База данных " + file + ": файл базы данных доступен только для чтения (attempt to write a readonly database)"},
      {"not a database", [&] { Connection(text_file, 1000ms).execute("SELECT * FROM sqlite_master"); },
       "База данных " + text::path_text(text_file) + ": файл не является базой данных (file is not a database)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(failure_of(c.work), c.expected);
  }
}

}  // namespace
}  // namespace velto::sql
