/*
 * Checks how SaveInfo gathers rows under table names and hands them to a writer. Rows arrive
 * singly or as whole frames and are read back through tables() to see how columns, nulls and
 * column kinds come out. The saving tests put a recording writer in place of a database, so what
 * was written and how often can be counted. One test swaps the writer installed for the whole
 * process and puts the earlier one back, since the tests share that state.
 */
#include "vocabulary/counter_id/save_info.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/data_table.h"

namespace velto {
namespace {

class RecordingWriter final : public IWorkDatabaseWriter {
 public:
  void append_tables(const std::filesystem::path& db, CollectedTables tables) override {
    // The tables are moved into the record, so a test can still read them after the SaveInfo has
    // started empty again.
    calls.push_back({db, std::move(tables)});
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
  // Columns stand in the order they were first met: two from the first row, the third from the
  // second row.
  EXPECT_EQ(actions.columns, (std::vector<std::string>{"rm_id", "comb_id", "Номер СРС"}));
  ASSERT_EQ(actions.rows, 2u);
  // The first row came before the third column existed and is filled with a null there; the second
  // names no rm_id and gets its null in front.
  EXPECT_EQ(actions.row(0), (Row{std::int64_t{1}, std::int64_t{1}, Value{}}));
  EXPECT_EQ(actions.row(1), (Row{Value{}, std::int64_t{2}, std::string("2511.2.1")}));
  EXPECT_EQ(info.tables()[1].first, "Models");
}

TEST(SaveInfo, AFrameJoinsTheTableLikeSingleRowsWithTheSharedValuesInEveryRow) {
  SaveInfo info("Данные.db", std::make_shared<RecordingWriter>());
  info.add("HIGH_I", {{"s_key", std::string("1,2")}, {"i_max", 10.0}});
  // The frame has its columns in the other order than the table, so values must be matched by name
  // and not by position.
  const DataTable frame = DataTable::from_rows({"i_max", "s_key"}, {{20.0, std::string("2,3")}, {30.0, std::string("3,4")}});
  info.add_frame("HIGH_I", frame, {{"rm_id", std::int64_t{1}}});
  // This reference is read again after the next add_frame, which extends the same table and adds
  // no new one.
  const auto& table = info.tables().at(0).second;
  EXPECT_EQ(table.columns, (std::vector<std::string>{"s_key", "i_max", "rm_id"}));
  ASSERT_EQ(table.rows, 3u);
  EXPECT_EQ(table.row(0), (Row{std::string("1,2"), 10.0, Value{}}));
  EXPECT_EQ(table.row(2), (Row{std::string("3,4"), 30.0, std::int64_t{1}}));

  // A name given twice: the last value holds, the rows stay aligned.
  info.add_frame("HIGH_I", frame, {{"i_max", 5.0}});
  ASSERT_EQ(table.rows, 5u);
  for (const GrowingColumn& column : table.cells) EXPECT_EQ(column.size(), 5u);
  // Row 4 is the frame's second row: its own 30.0 gives way to the shared 5.0, and rm_id, not
  // given this time, is null.
  EXPECT_EQ(table.row(4), (Row{std::string("3,4"), 5.0, Value{}}));
}

// The stored column kinds are those the collected rows would give: a declared kind without values
// decides nothing, integers meeting reals give reals, texts meeting numbers keep each value as given.
TEST(SaveInfo, CollectedKindsAreTheKindsOfTheRowsValues) {
  SaveInfo info("Данные.db", std::make_shared<RecordingWriter>());
  const auto frame = [](std::vector<Value> s_ddn, std::vector<Value> code) {
    std::vector<std::pair<ColumnKey, Column>> columns;
    columns.emplace_back(ColumnKey("s_ddn"), Column(ColumnType::Float, s_ddn));
    columns.emplace_back(ColumnKey("code"), Column(ColumnType::Text, code));
    return DataTable::from_columns(std::move(columns));
  };
  // After the three additions s_ddn holds null, null, 7, 2.5 and code holds 4, null, null, "x".
  // The declared Text of code does not turn its 4 into a text.
  info.add_frame("HIGH_S", frame({Value{}, Value{}}, {std::int64_t{4}, Value{}}), {{"rm_id", std::int64_t{1}}});
  info.add("HIGH_S", {{"s_ddn", std::int64_t{7}}, {"flag", true}});
  info.add_frame("HIGH_S", frame({2.5}, {std::string("x")}), {{"rm_id", std::int64_t{2}}});
  info.add_frame("EMPTY", frame({Value{}}, {Value{}}), {});

  for (const auto& [name, table] : info.tables()) {
    Rows rows;
    for (std::size_t r = 0; r < table.rows; ++r) rows.push_back(table.row(r));
    // The measure is from_rows seeing all the rows at once: a column grown piece by piece must end
    // up equal to it.
    const DataTable expected = DataTable::from_rows({table.columns.begin(), table.columns.end()}, rows);
    ASSERT_EQ(table.cells.size(), expected.column_count()) << name;
    for (std::size_t c = 0; c < table.cells.size(); ++c) {
      EXPECT_EQ(table.cells[c].to_column(), expected.column(c)) << name << " " << table.columns[c];
      EXPECT_EQ(table.cells[c].size(), table.rows) << name << " " << table.columns[c];
    }
  }
  const auto& high_s = info.tables().at(0).second;
  EXPECT_EQ(high_s.cells[0].type(), ColumnType::Float);
  EXPECT_EQ(high_s.cells[1].type(), ColumnType::Text);
  EXPECT_EQ(high_s.row(0)[1], Value{std::int64_t{4}});
  EXPECT_EQ(info.tables().at(1).second.cells[0].type(), ColumnType::Text);  // nothing but nulls
  EXPECT_TRUE(info.tables().at(1).second.cells[0].type_undecided());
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
  // Kept so that it can be put back below; later tests in this process would otherwise meet the
  // recording writer.
  const auto registered = work_database_writer::installed();  // the program's, installed at start
  work_database_writer::install(nullptr);
  SaveInfo info("Данные.db");
  info.add("Models", {{"rm_id", std::int64_t{1}}});
  EXPECT_THROW(info.save_to_sql(), RuntimeError);

  auto writer = std::make_shared<RecordingWriter>();
  // The SaveInfo was made while no writer was installed, so this one is found only if the lookup
  // happens at saving.
  work_database_writer::install(writer);
  // Nothing was added since the failed save: the row must have stayed held for this one to write
  // it.
  info.save_to_sql();
  work_database_writer::install(registered);
  EXPECT_EQ(writer->calls.size(), 1u);
}

// The per-situation collectors append their rows once ROWS_PER_WRITE are held, over all their tables,
// and start empty again.
TEST(SaveInfo, SavesWhenFullOnly) {
  const auto writer = std::make_shared<RecordingWriter>();
  SaveInfo info("Данные.db", writer);
  // Two frames of this size stop two rows short of the limit. Were it 1000, they would hold 499 +
  // 499 = 998, and the two single rows below would reach 1000 exactly.
  const DataTable rows = DataTable::from_rows({"i_max"}, Rows(ROWS_PER_WRITE / 2 - 1, Row{1.0}));
  info.add_frame("HIGH_I", rows, {});
  info.add_frame("HIGH_S", rows, {});
  info.save_when_full();
  EXPECT_TRUE(writer->calls.empty());
  EXPECT_EQ(info.row_count(), ROWS_PER_WRITE - 2);
  info.add("HIGH_S", {{"i_max", 2.0}});
  info.add("LOW_U", {{"vras", 3.0}});
  info.save_when_full();
  ASSERT_EQ(writer->calls.size(), 1u);
  EXPECT_EQ(writer->calls[0].second.size(), 3u);
  EXPECT_EQ(info.row_count(), 0u);
  info.save_when_full();
  EXPECT_EQ(writer->calls.size(), 1u);
}

}  // namespace
}  // namespace velto
