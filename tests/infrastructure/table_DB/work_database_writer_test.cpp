// The rows of one model process stored through SaveInfo: all tables of the model or none.
#include <gtest/gtest.h>

#include "core/sqlite/sqlite_connection.h"
#include "vocabulary/counter_id/save_info.h"
#include "infrastructure/table_DB/work_database_writer.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto {
namespace {

using I = std::int64_t;

class WorkDatabaseWriterTest : public test::WorkDbTest {
 protected:
  // Runs after the base constructor has pointed the work database at the temporary file, and
  // before any test body saves.
  WorkDatabaseWriterTest() { register_work_database(); }

  // One row for each of three tables, tied together by rm_id. Actions comes last, which the
  // failure test below relies on.
  SaveInfo model_rows(I rm_id) const {
    SaveInfo info(db);
    info.add("Models", {{"rm_id", rm_id}, {"Имя файла", std::string("режим")}});
    info.add("Combinations", {{"rm_id", rm_id}, {"comb_id", I{1}}, {"Нужно строить", true}});
    info.add("Actions", {{"rm_id", rm_id}, {"comb_id", I{1}}, {"action_id", I{1}}, {"Номер СРС", std::string("1.1.1")}});
    return info;
  }

  std::size_t rows_of(const std::string& table) const { return sql::get_table_dimensions(db, table).first; }
};

TEST_F(WorkDatabaseWriterTest, AppendsEveryTableAddingColumnsOfLaterRows) {
  model_rows(1).save_to_sql();
  SaveInfo second = model_rows(2);
  // This row brings two columns that the table stored by the first save does not have.
  second.add("Actions", {{"rm_id", I{2}}, {"comb_id", I{1}}, {"action_id", I{2}}, {"last_action", true},
                         {"АРВ", std::string("да")}});
  second.save_to_sql();
  EXPECT_EQ(rows_of("Models"), 2u);
  EXPECT_EQ(rows_of("Combinations"), 2u);
  // Columns already stored keep their places and the new ones follow in the order the row gave
  // them.
  EXPECT_EQ(columns_of("Actions"),
            (std::vector<std::string>{"rm_id", "comb_id", "action_id", "Номер СРС", "last_action", "АРВ"}));
  // One action of the first model and two of the second.
  EXPECT_EQ(rows_of("Actions"), 3u);
  const DataTable flags = sql::get_df_from_sql_query("SELECT \"Нужно строить\" FROM \"Combinations\"", db);
  // The boolean true comes back as the integer 1, SQLite having no boolean type.
  EXPECT_EQ(flags.at(0, 0), Value(I{1}));
}

TEST_F(WorkDatabaseWriterTest, AFailureOnALaterTableLeavesTheEarlierOnesWritten) {
  model_rows(1).save_to_sql();
  {
    // The block closes this connection before the save below begins.
    sql::Connection connection(db, std::chrono::seconds(1));
    // SQLite neither inserts into a plain view nor adds columns to one, so the write to Actions
    // must fail while the name still exists.
    connection.execute("DROP TABLE \"Actions\"; CREATE VIEW \"Actions\" AS SELECT 1 AS \"rm_id\"");
  }
  EXPECT_THROW(model_rows(2).save_to_sql(), sql::DatabaseError);
  // Each table is committed once its own write is done.
  EXPECT_EQ(rows_of("Models"), 2u);
  // One row from each save: the second model's row stays although its Actions failed.
  EXPECT_EQ(rows_of("Combinations"), 2u);
}

}  // namespace
}  // namespace velto
