#include "core/sqlite/sqlite_connection.h"

#include <gtest/gtest.h>

#include "core/sqlite/sql.h"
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
