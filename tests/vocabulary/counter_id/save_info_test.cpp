#include "vocabulary/counter_id/save_info.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace velto {
namespace {

class RecordingWriter final : public IWorkDatabaseWriter {
 public:
  void append_tables(const std::filesystem::path& db, const CollectedTables& tables) override {
    calls.push_back({db, tables});
  }
  std::vector<std::pair<std::filesystem::path, CollectedTables>> calls;
};

TEST(SaveInfo, RowsWithDifferentKeysShareOneTableWithTheUnionOfColumns) {
  SaveInfo info("Данные.db", std::make_shared<RecordingWriter>());
  info.add("Actions", {{"rm_id", std::int64_t{1}}, {"comb_id", std::int64_t{1}}});
  info.add("Actions", {{"comb_id", std::int64_t{2}}, {"Номер СРС", std::string("2511.2.1")}});
  info.add("Models", {{"rm_id", std::int64_t{1}}});

  ASSERT_EQ(info.tables().size(), 2u);
  const auto& [name, actions] = info.tables()[0];
  EXPECT_EQ(name, "Actions");
  EXPECT_EQ(actions.columns, (std::vector<std::string>{"rm_id", "comb_id", "Номер СРС"}));
  ASSERT_EQ(actions.rows.size(), 2u);
  EXPECT_EQ(actions.rows[0], (Row{std::int64_t{1}, std::int64_t{1}, Value{}}));
  EXPECT_EQ(actions.rows[1], (Row{Value{}, std::int64_t{2}, std::string("2511.2.1")}));
  EXPECT_EQ(info.tables()[1].first, "Models");
}

TEST(SaveInfo, RowsOfOneColumnListJoinTheTableLikeSingleRows) {
  SaveInfo info("Данные.db", std::make_shared<RecordingWriter>());
  info.add("HIGH_I", {{"s_key", std::string("1,2")}, {"i_max", 10.0}});
  info.add_rows("HIGH_I", {"i_max", "rm_id", "s_key"},
                {{20.0, std::int64_t{1}, std::string("2,3")}, {30.0, std::int64_t{1}, std::string("3,4")}});
  const auto& table = info.tables().at(0).second;
  EXPECT_EQ(table.columns, (std::vector<std::string>{"s_key", "i_max", "rm_id"}));
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0], (Row{std::string("1,2"), 10.0, Value{}}));
  EXPECT_EQ(table.rows[2], (Row{std::string("3,4"), 30.0, std::int64_t{1}}));
}

TEST(SaveInfo, RowsInTheTablesOwnOrderAreCutOrPaddedToItsWidth) {
  SaveInfo info("Данные.db", std::make_shared<RecordingWriter>());
  info.add_rows("HIGH_U", {"ny", "vras"}, {{std::int64_t{1}, 110.0}});
  info.add_rows("HIGH_U", {"ny", "vras"}, {{std::int64_t{2}}, {std::int64_t{3}, 121.0, std::string("лишнее")}});
  const auto& table = info.tables().at(0).second;
  EXPECT_EQ(table.columns, (std::vector<std::string>{"ny", "vras"}));
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[1], (Row{std::int64_t{2}, Value{}}));
  EXPECT_EQ(table.rows[2], (Row{std::int64_t{3}, 121.0}));
}

TEST(SaveInfo, SaveWritesEveryTableOnceAndNothingWhenEmpty) {
  auto writer = std::make_shared<RecordingWriter>();
  SaveInfo info("run/Данные.db", writer);
  info.save_to_sql();
  EXPECT_TRUE(writer->calls.empty());

  info.add("Models", {{"rm_id", std::int64_t{3}}});
  info.add("Combinations", {{"comb_id", std::int64_t{1}}});
  info.save_to_sql();
  ASSERT_EQ(writer->calls.size(), 1u);
  EXPECT_EQ(writer->calls[0].first, std::filesystem::path("run/Данные.db"));
  ASSERT_EQ(writer->calls[0].second.size(), 2u);
  EXPECT_EQ(writer->calls[0].second[1].first, "Combinations");

  info.save_to_sql();  // what was written is not written again
  EXPECT_EQ(writer->calls.size(), 1u);
}

TEST(SaveInfo, UsesTheInstalledWriterAndFailsWithoutOne) {
  const auto registered = work_database_writer::installed();  // the program's, installed at start
  work_database_writer::install(nullptr);
  SaveInfo info("Данные.db");
  info.add("Models", {{"rm_id", std::int64_t{1}}});
  EXPECT_THROW(info.save_to_sql(), RuntimeError);

  auto writer = std::make_shared<RecordingWriter>();
  work_database_writer::install(writer);
  info.save_to_sql();
  work_database_writer::install(registered);
  EXPECT_EQ(writer->calls.size(), 1u);
}

}  // namespace
}  // namespace velto
