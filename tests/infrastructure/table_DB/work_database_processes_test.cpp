// Model child processes of a run writing into one work database through the real pool.
#include <gtest/gtest.h>

#include <map>

#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/table_DB/breach_tables.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "support/work_database_targets.h"

namespace velto {
namespace {

class WorkDbProcessesTest : public test::WorkDbTest {
 protected:
  // The model files are empty: only their names tell the children apart.
  std::vector<std::filesystem::path> models(const std::vector<std::string>& names) {
    std::vector<std::filesystem::path> paths;
    for (const auto& name : names) {
      paths.push_back(dir / "models" / name);
      test::write_file(paths.back(), "");
    }
    return paths;
  }

  // The database path and the row count travel to the children as named arguments, since the path
  // source set by the fixture lives in the test's own process.
  PoolOptions options(int at_once, std::int64_t rows) const {
    PoolOptions out;
    out.count_process = at_once;
    out.run_folder = dir.path();
    out.named_args = {{"db", db.string()}, {"rows", rows}};
    return out;
  }

  // Rows per value of one column.
  static std::map<std::string, int> count_by(const DataTable& df, const std::string& column) {
    // A value seen for the first time starts at zero, and one that never occurs has no entry, so a
    // later at() on it throws and fails the test.
    std::map<std::string, int> counts;
    for (std::size_t r = 0; r < df.row_count(); ++r) ++counts[as_text(df.at(r, ColumnKey(column)))];
    return counts;
  }
};

TEST_F(WorkDbProcessesTest, ConcurrentAppendsOfSeveralChildrenLoseNothing) {
  const std::vector<std::string> names{"m1.rg2", "m2.rg2", "m3.rg2", "m4.rg2", "m5.rg2", "m6.rg2"};
  // Six places for six models let all children write at the same time, which is the contention
  // under test.
  RunMultiprocessing::execute(models(names), test::kWorkDbModelTarget, options(6, 300));

  const DataTable violations = OverloadsSDB::get_df();
  // The total alone could hide one model's loss behind another's surplus, so the rows are also
  // counted per model below: 6 models with 300 rows each make 1,800.
  EXPECT_EQ(violations.row_count(), 6u * 300u);
  EXPECT_EQ(violations.column_count(), 12u);
  const auto per_model = count_by(violations, "rm_id");
  ASSERT_EQ(per_model.size(), 6u);
  for (const auto& [rm_id, rows] : per_model) EXPECT_EQ(rows, 300) << rm_id;
  EXPECT_EQ(count_by(ModelsDB::get_df(), "rm_id").size(), 6u);

  // Each child wrote its own messages; the message every child added is stored once per child.
  const auto messages = count_by(CalcMessagesDB::get_df(), "Сообщение");
  // Equal texts from different children are not merged: one shared message from each of 6 children
  // gives 6 rows.
  EXPECT_EQ(messages.at(test::kSharedMessage), 6);
  for (int rm_id = 1; rm_id <= 6; ++rm_id) EXPECT_EQ(messages.at("модель " + std::to_string(rm_id)), 1);
}

TEST_F(WorkDbProcessesTest, AFailingChildStillWritesItsMessagesButNoneOfItsRows) {
  // The child's failure must reach the caller as a RuntimeError, and its messages must be in the
  // database by then.
  EXPECT_THROW(RunMultiprocessing::execute(models({"fail1.rg2"}), test::kWorkDbModelTarget, options(1, 10)),
               RuntimeError);
  const auto messages = count_by(CalcMessagesDB::get_df(), "Сообщение");
  EXPECT_EQ(messages.at(test::kSharedMessage), 1);
  EXPECT_EQ(messages.at("модель 1"), 1);
  // The database is new for this test, so a missing table shows that the failed child stored none
  // of its model or overload rows.
  EXPECT_FALSE(ModelsDB::availability());
  EXPECT_FALSE(OverloadsSDB::availability());
}

}  // namespace
}  // namespace velto
