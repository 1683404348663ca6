/*
 * Exercises writing frames and row sources to a SQLite file and reading them back, with a real
 * database in a temporary folder for each fixture test. Most checks write with save_to_sqlite or
 * save_rows_to_sqlite, then compare the cells read by read_all and the declared types read by
 * schema. Frames and growing columns holding the same cells are expected to give the same table,
 * so one serves as the reference for the other. The remaining tests cover names that need quoting,
 * failures part way through a write, error texts and the use of the process lock.
 */
#include "core/sqlite/sql.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/concurrency/locks.h"
#include "core/sqlite/sql_identifier.h"
#include "core/table/growing_column.h"
#include "core/table/table_labels.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::sql {
namespace {

using T = ColumnType;

// (name, declared type) of every column of a table, from SQLite's own schema.
std::vector<std::pair<std::string, std::string>> schema(const std::filesystem::path& db, const std::string& table) {
  const DataTable info = get_df_from_sql_query("SELECT name, type FROM pragma_table_info(?)", db, {}, {table});
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t r = 0; r < info.row_count(); ++r) out.emplace_back(as_text(info.at(r, 0)), as_text(info.at(r, 1)));
  return out;
}

// The query has no ORDER BY, so tests that check cells by position rely on SQLite scanning the
// table in rowid order, which is the order of insertion here.
DataTable read_all(const std::filesystem::path& db, const std::string& table) {
  return get_df_from_sql_query("SELECT * FROM " + quote_identifier(table), db);
}

// With test_columns off, columns the table lacks are not looked for up front, and the append has
// to cope with them during the write.
SaveOptions append(bool test_columns = true) {
  SaveOptions options;
  options.if_exists = IfExists::Append;
  options.test_columns = test_columns;
  return options;
}

class SqlTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Must stay below dir, because members are initialised in order of declaration and this path is
  // built from it. The Cyrillic name makes each fixture test open a non-ASCII path as well.
  std::filesystem::path db = dir / "Данные.db";
};

TEST(QuoteIdentifier, DoublesInnerQuotesAndRefusesNul) {
  EXPECT_EQ(quote_identifier("Models"), "\"Models\"");
  EXPECT_EQ(quote_identifier("a\"b"), "\"a\"\"b\"");
  // A lone quote becomes four: the outer pair and the inner one doubled.
  EXPECT_EQ(quote_identifier("\""), "\"\"\"\"");
  EXPECT_EQ(quote_identifier("Имя [x]; --"), "\"Имя [x]; --\"");
  // The explicit length 3 keeps the NUL in the string; built from the literal alone it would end
  // at "a" and be accepted.
  EXPECT_THROW(quote_identifier(std::string("a\0b", 3)), ValueError);
}

TEST_F(SqlTest, ReplaceCreatesTypedColumnsAndAppendAddsRows) {
  // The kinds are declared because the last column holds nothing but nulls, which give no value to
  // take a kind from. Flags have no type of their own in SQLite, so that column is declared
  // INTEGER and true and false read back as 1 and 0.
  const DataTable first = DataTable::from_rows(
      {"id", "real", "text", "flag", "empty"}, {T::Int, T::Float, T::Text, T::Bool, T::Text},
      {{std::int64_t{1}, 0.5, std::string("а"), true, Value()}, {std::int64_t{2}, Value(), std::string("б"), false, Value()}});
  save_to_sqlite(db, "t", first);
  EXPECT_EQ(schema(db, "t"), (std::vector<std::pair<std::string, std::string>>{
                                 {"id", "INTEGER"}, {"real", "REAL"}, {"text", "TEXT"}, {"flag", "INTEGER"}, {"empty", "TEXT"}}));

  // Appending the same two rows gives four, with rows 0 and 1 still those of the first write.
  save_to_sqlite(db, "t", first, append());
  DataTable back = read_all(db, "t");
  ASSERT_EQ(back.row_count(), 4u);
  EXPECT_EQ(back.at(1, 0), Value(std::int64_t{2}));
  EXPECT_EQ(back.at(0, 1), Value(0.5));
  EXPECT_TRUE(is_empty(back.at(1, 1)));
  EXPECT_EQ(back.at(0, 2), Value(std::string("а")));
  EXPECT_EQ(back.at(0, 3), Value(std::int64_t{1}));
  EXPECT_EQ(back.at(1, 3), Value(std::int64_t{0}));

  // Replacing drops the old rows; a frame without rows leaves the table with its columns.
  save_to_sqlite(db, "t", DataTable::from_rows({"x"}, {T::Float}, {}));
  // The pair is rows first, then columns: no rows and the single column x.
  EXPECT_EQ(get_table_dimensions(db, "t"), (std::pair<std::size_t, std::size_t>{0, 1}));
  EXPECT_EQ(read_all(db, "t").keys(), (std::vector<ColumnKey>{"x"}));
}

TEST_F(SqlTest, AppendAddsMissingColumnsOfEveryKindWithOrWithoutTheUpFrontTest) {
  // Both ways of handling missing columns must end in the same table, so each pass repeats the
  // same three writes on a table of its own.
  for (const bool test_columns : {true, false}) {
    SCOPED_TRACE(test_columns);
    const std::string table = test_columns ? "tested" : "retried";
    // The table starts with rm_id alone, so the next write has to add five columns, one or more
    // for each kind.
    save_to_sqlite(db, table, DataTable::from_rows({"rm_id"}, {T::Int}, {{std::int64_t{1}}}));
    const DataTable wider = DataTable::from_rows(
        {"rm_id", "count", "share", "name", "last_action", "Время"}, {T::Int, T::Int, T::Float, T::Text, T::Bool, T::Text},
        {{std::int64_t{2}, std::int64_t{7}, 0.25, std::string("Линия"), true, std::string("2024-05-01T10:00:00+00:00")}});
    save_to_sqlite(db, table, wider, append(test_columns));
    // A frame that lacks some of the table's columns leaves NULL in them.
    save_to_sqlite(db, table, DataTable::from_rows({"name"}, {T::Text}, {{std::string("Узел")}}), append(test_columns));

    // Added columns follow the existing ones in the order of the frame, and the later, narrower
    // frame changes nothing in the schema.
    EXPECT_EQ(schema(db, table), (std::vector<std::pair<std::string, std::string>>{{"rm_id", "INTEGER"},
                                                                                   {"count", "INTEGER"},
                                                                                   {"share", "REAL"},
                                                                                   {"name", "TEXT"},
                                                                                   {"last_action", "INTEGER"},
                                                                                   {"Время", "TEXT"}}));
    const DataTable back = read_all(db, table);
    ASSERT_EQ(back.row_count(), 3u);
    EXPECT_EQ(back.at(0, 0), Value(std::int64_t{1}));
    // Row 0 was written before columns 1 to 5 existed, so they read as null in it.
    for (std::size_t c = 1; c < 6; ++c) EXPECT_TRUE(is_empty(back.at(0, c))) << c;
    // The flag comes back as the integer 1, since its column is declared INTEGER.
    EXPECT_EQ(back.row_values(1), (Row{std::int64_t{2}, std::int64_t{7}, 0.25, std::string("Линия"), std::int64_t{1},
                                       std::string("2024-05-01T10:00:00+00:00")}));
    EXPECT_TRUE(is_empty(back.at(2, 0)));
    EXPECT_EQ(back.at(2, 3), Value(std::string("Узел")));
  }
}

TEST_F(SqlTest, QuotesAndBracketsInNamesNeitherBreakNorChangeStatements) {
  // The first name below would drop this table if it were pasted into a statement unquoted; the
  // row count after the loop shows that it survived.
  save_to_sqlite(db, "victim", DataTable::from_rows({"v"}, {{std::int64_t{1}}}));
  const std::vector<std::string> names{"x\"; DROP TABLE \"victim\"; --", "[скобки] и 'кавычки'", "Имя с пробелом",
                                       "a\"b", "CD_I_1) ; SELECT 1",
                                       // the name of the rows SQLite reads in a write, without its reserved prefix
                                       "velto_written_rows"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The same awkward name serves as table and as column, so quoting is tested in both places.
    const DataTable df = DataTable::from_rows({ColumnKey(name), "ok"}, {{std::string("в\"'"), std::int64_t{3}}});
    save_to_sqlite(db, name, df);
    // The second frame lacks the first column and brings a new one ending in a bracket, so the
    // awkward text also goes through the adding of a column. The table then has 2 rows and 3
    // columns: name, ok and name with the bracket.
    save_to_sqlite(db, name, DataTable::from_rows({ColumnKey(name + "]"), "ok"}, {{1.5, std::int64_t{4}}}), append(false));
    EXPECT_TRUE(check_availability_in_db(db, name));
    EXPECT_TRUE(is_table_not_empty(db, name));
    EXPECT_EQ(get_table_dimensions(db, name), (std::pair<std::size_t, std::size_t>{2, 3}));
    const DataTable back = read_all(db, name);
    EXPECT_EQ(back.keys(), (std::vector<ColumnKey>{ColumnKey(name), "ok", ColumnKey(name + "]")}));
    EXPECT_EQ(back.at(0, 0), Value(std::string("в\"'")));
    EXPECT_EQ(back.at(1, 2), Value(1.5));
  }
  EXPECT_EQ(read_all(db, "victim").row_count(), 1u);
  // Values are bound, never spliced into the text.
  const DataTable found = get_df_from_sql_query("SELECT \"ok\" FROM \"a\"\"b\" WHERE \"a\"\"b\" = ?", db, {},
                                                {std::string("в\"'")});
  EXPECT_EQ(found.row_count(), 1u);
}

TEST_F(SqlTest, EachTableOfAWriteIsCommittedWhenItsWriteIsDone) {
  save_to_sqlite(db, "Models", DataTable::from_rows({"rm_id"}, {{std::int64_t{1}}}));
  const DataTable model = DataTable::from_rows({"rm_id"}, {{std::int64_t{2}}});
  const DataTable combination = DataTable::from_rows({"rm_id", "comb_id"}, {{std::int64_t{2}, std::int64_t{1}}});
  // A default-constructed frame has no columns to make a table from, and the write refuses it with
  // ValueError.
  const DataTable without_columns;
  const DataTable action = DataTable::from_rows({"rm_id"}, {{std::int64_t{2}}});
  EXPECT_THROW(save_to_sqlite(db, {{"Models", model}, {"Combinations", combination}, {"Actions", without_columns},
                                   {"Later", action}},
                              append()),
               ValueError);
  // The entries before the bad one are written; the bad one and those after it are not.
  EXPECT_EQ(read_all(db, "Models").row_count(), 2u);
  EXPECT_EQ(read_all(db, "Combinations").row_count(), 1u);
  EXPECT_FALSE(check_availability_in_db(db, "Actions"));
  EXPECT_FALSE(check_availability_in_db(db, "Later"));
}

TEST_F(SqlTest, RowLabelsWrittenAsIndexedLeadingColumnsAndReadBack) {
  DataTable df = DataTable::from_rows({"node", "U"}, {{std::int64_t{10}, 110.5}, {std::int64_t{20}, 109.0}});
  // Moves node out of the columns into the row labels, so that it reaches the table only through
  // options.index.
  df = columns_to_labels(df, {"node"});
  SaveOptions options;
  options.index = true;
  save_to_sqlite(db, "CD_U_1", df, options);
  EXPECT_EQ(schema(db, "CD_U_1"),
            (std::vector<std::pair<std::string, std::string>>{{"node", "INTEGER"}, {"U", "REAL"}}));
  // sqlite_master lists the indexes of a table, and the label column is expected to have brought
  // exactly one.
  const DataTable indexes =
      get_df_from_sql_query("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?", db, {}, {"CD_U_1"});
  EXPECT_EQ(indexes.row_count(), 1u);

  // The third argument turns node back into row labels, which leaves U as the only column.
  const DataTable back = get_df_from_sql_query("SELECT * FROM \"CD_U_1\"", db, {"node"});
  EXPECT_EQ(back.keys(), (std::vector<ColumnKey>{"U"}));
  EXPECT_EQ(back.labels().label(1), Value(std::int64_t{20}));

  // This frame has no named labels, so index_label supplies the name of the leading column.
  options.index_label = {"Узел"};
  save_to_sqlite(db, "CD_U_2", DataTable::from_rows({"U"}, {{1.0}}), options);
  EXPECT_EQ(schema(db, "CD_U_2").front().first, "Узел");
}

// SQLite ignores ASCII case when it compares table names, so "models" and "Models" cannot exist
// side by side. An append that treated them as different would try to create a table that is
// already there.
TEST_F(SqlTest, AppendToANameThatDiffersOnlyInCaseGoesIntoTheExistingTable) {
  save_to_sqlite(db, "models", DataTable::from_rows({"rm_id"}, {{std::int64_t{1}}}));
  save_to_sqlite(db, "Models", DataTable::from_rows({"rm_id"}, {{std::int64_t{2}}}), append());
  // The table keeps the spelling it was created with; only a replace, as below, changes it.
  EXPECT_EQ(get_names_tables_from_db(db), std::vector<std::string>{"models"});
  EXPECT_EQ(read_all(db, "models").row_count(), 2u);
  // Replacing takes the existing table's place.
  save_to_sqlite(db, "MODELS", DataTable::from_rows({"x"}, {{std::int64_t{1}}}));
  EXPECT_EQ(get_names_tables_from_db(db), std::vector<std::string>{"MODELS"});
}

TEST_F(SqlTest, OneStatementPerQuery) {
  save_to_sqlite(db, "t", DataTable::from_rows({"a"}, {{std::int64_t{1}}}));
  // The query is refused as a whole, so the DROP after the semicolon does not run.
  EXPECT_THROW(get_df_from_sql_query("SELECT * FROM \"t\"; DROP TABLE \"t\"", db), ValueError);
  EXPECT_TRUE(check_availability_in_db(db, "t"));
  // A trailing semicolon is no second statement.
  EXPECT_EQ(get_df_from_sql_query("SELECT * FROM \"t\";", db).row_count(), 1u);
}

TEST_F(SqlTest, FileErrorsOfReadsAndWrites) {
  const auto missing = dir / "нет.db";
  // A read must not create the file it was asked for, so a missing path is an error of its own
  // type, and the message names the path.
  try {
    get_df_from_sql_query("SELECT 1", missing);
    FAIL();
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(std::string(e.what()), "Файл базы данных не существует: " + missing.string());
  }
  // A folder given as the database is a ValueError, kept apart from the FileNotFoundError of a
  // path that does not exist.
  EXPECT_THROW(get_names_tables_from_db(dir.path()), ValueError);
  EXPECT_THROW(is_table_not_empty(missing, "t"), FileNotFoundError);
  EXPECT_THROW(get_table_dimensions(dir.path(), "t"), ValueError);

  // A write may create the database file but not the folder above it, so here the open itself
  // fails.
  const auto no_folder = dir / "нет" / "Данные.db";
  try {
    save_to_sqlite(no_folder, "t", DataTable::from_rows({"a"}, {{std::int64_t{1}}}));
    FAIL();
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(std::string(e.what()), "Не удалось открыть файл базы данных: " + no_folder.string() +
                                         ". Возможно, файл не существует или нет прав доступа.");
  }

  // Declared before the call so that its warning is captured: the availability check answers false
  // for a missing file instead of throwing.
  test::LogCapture log;
  EXPECT_FALSE(check_availability_in_db(missing, "t"));
  EXPECT_TRUE(log.contains("Ошибка при проверке наличия таблицы t: Файл базы данных не существует", "warning"));

  save_to_sqlite(db, "t", DataTable::from_rows({"a"}, {{std::int64_t{1}}}));
  // This check is exact in case, unlike SQLite's own lookup: "T" is not found although "t" exists.
  EXPECT_FALSE(check_availability_in_db(db, "T"));
  EXPECT_THROW(read_all(db, "нет"), DatabaseError);
  EXPECT_THROW(is_table_not_empty(db, "нет"), DatabaseError);
}

TEST_F(SqlTest, SeveralWholeTables) {
  save_to_sqlite(db, {{"a", DataTable::from_rows({"x"}, {{std::int64_t{1}}})},
                      {"b", DataTable::from_rows({"y"}, {{std::int64_t{2}}})}});
  // Reduces the result to its table names in the order returned, so the comparisons below check
  // the order too.
  const auto names = [](const std::vector<std::pair<std::string, DataTable>>& tables) {
    std::vector<std::string> out;
    for (const auto& [name, table] : tables) out.push_back(name);
    return out;
  };
  EXPECT_EQ(names(get_dict_from_sql(db)), (std::vector<std::string>{"a", "b"}));
  // An empty list of names means all tables, the same as giving no list.
  EXPECT_EQ(names(get_dict_from_sql(db, std::vector<std::string>{})), (std::vector<std::string>{"a", "b"}));
  // With false as the third argument, names that are not in the database are skipped; by default
  // they raise KeyError, whose text lists the absent names alone, here c and not b.
  EXPECT_EQ(names(get_dict_from_sql(db, std::vector<std::string>{"b", "c"}, false)), std::vector<std::string>{"b"});
  EXPECT_TRUE(get_dict_from_sql(db, std::vector<std::string>{"c"}, false).empty());
  try {
    get_dict_from_sql(db, std::vector<std::string>{"b", "c"});
    FAIL();
  } catch (const KeyError& e) {
    EXPECT_EQ(std::string(e.what()), "Таблицы: ['c'] не найдены в " + db.string());
  }
}

// Counts how often the process lock is taken.
struct CountingLock final : InterProcessLock {
  int taken = 0;
  // True between lock and unlock. A second lock in that span throws, so nested locking fails the
  // test instead of just raising the count.
  bool held = false;
  void lock() override {
    if (held) throw AssertionError("lock taken twice");
    held = true;
    ++taken;
  }
  void unlock() override { held = false; }
};

// Many rows keep their order and cells; growing columns store as the frame of the same cells, also
// two writes of them in one connection.
TEST_F(SqlTest, ManyRowsKeepTheirOrderAcrossStatementsFromFramesAndGrowingColumns) {
  constexpr std::int64_t kRows = 1'000;
  Rows rows;
  std::vector<GrowingColumn> cells(3);
  for (std::int64_t r = 0; r < kRows; ++r) {
    // Every seventh x is null, and mixed holds an integer at every third row and a text elsewhere.
    // Row 21, for example, has a null x and the integer 21 in mixed.
    const Row row{r, r % 7 == 0 ? Value{} : Value{0.5 * static_cast<double>(r)},
                  r % 3 == 0 ? Value{r} : Value{"текст " + std::to_string(r % 5)}};
    for (std::size_t c = 0; c < row.size(); ++c) cells[c].push_back(row[c]);
    rows.push_back(row);
  }
  const DataTable frame = DataTable::from_rows({"n", "x", "mixed"}, rows);
  save_to_sqlite(db, "from_frame", frame);
  const GrowingColumnRows grown({"n", "x", "mixed"}, cells, rows.size());
  // The table does not exist yet, so the first entry creates it in spite of the append option and
  // the second adds the same rows again.
  save_rows_to_sqlite(db, {NamedRows{"grown", grown}, NamedRows{"grown", grown}}, append());

  // A TEXT column stores its numbers as texts (SQLite's affinity): the rest reads back as written.
  const DataTable stored = read_all(db, "from_frame");
  ASSERT_EQ(stored.row_count(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(stored.at(r, 0), rows[r][0]) << r;
    ASSERT_EQ(stored.at(r, 1), rows[r][1]) << r;
    // Compared as texts because the integer 3 in this column comes back as "3".
    ASSERT_EQ(as_text(stored.at(r, 2)), as_text(rows[r][2])) << r;
  }
  EXPECT_EQ(schema(db, "grown"), schema(db, "from_frame"));
  const DataTable twice = read_all(db, "grown");
  ASSERT_EQ(twice.row_count(), 2 * rows.size());
  for (std::size_t r = 0; r < twice.row_count(); ++r)
    ASSERT_EQ(twice.row_values(r), stored.row_values(r % rows.size())) << r;
  // One name for three columns is refused when the source is built, before any database is
  // involved.
  EXPECT_THROW(GrowingColumnRows({"n"}, cells, rows.size()), ValueError);
}

// Columns whose cells are one and the same over many rows (the ids of a situation, a fixed text,
// nulls), rows where they change and rows across the columns' chunks store the same cells as the
// frame of those rows.
TEST_F(SqlTest, GrowingColumnsOfRepeatedCellsStoreAsTheFrameOfTheSameRows) {
  constexpr std::int64_t kRows = 20'000;  // beyond one chunk of a growing column
  Rows rows;
  std::vector<GrowingColumn> cells(4);
  for (std::int64_t r = 0; r < kRows; ++r) {
    // comb_id changes every 700 rows, giving the ids 0 to 28; name repeats with a period of 13;
    // fixed never changes. The last column is null except at rows 4999, 9999, 14999 and 19999, so
    // single values interrupt long runs of nulls.
    const Row row{r / 700, Value{"элемент " + std::to_string(r % 13)}, Value{std::string("Т")},
                  r % 5'000 == 4'999 ? Value{1.5} : Value{}};
    for (std::size_t c = 0; c < row.size(); ++c) cells[c].push_back(row[c]);
    rows.push_back(row);
  }
  const std::vector<std::string> names{"comb_id", "name", "fixed", "gap"};
  save_to_sqlite(db, "from_frame", DataTable::from_rows({"comb_id", "name", "fixed", "gap"}, rows));
  const GrowingColumnRows grown(names, cells, rows.size());
  save_rows_to_sqlite(db, {NamedRows{"grown", grown}}, append());

  EXPECT_EQ(schema(db, "grown"), schema(db, "from_frame"));
  const DataTable expected = read_all(db, "from_frame");
  const DataTable stored = read_all(db, "grown");
  ASSERT_EQ(stored.row_count(), rows.size());
  // ASSERT stops at the first row that differs, which keeps a shifted run from printing thousands
  // of failures.
  for (std::size_t r = 0; r < stored.row_count(); ++r) ASSERT_EQ(stored.row_values(r), expected.row_values(r)) << r;
}

// Every kind of cell is stored in SQLite's storage class for it, whether the rows come from a frame or
// from growing columns: the column's declared type decides a number in a TEXT column, an integer in a
// REAL one; a real that is not a number and a missing cell are NULL, an empty text stays a text.
TEST_F(SqlTest, CellsOfEveryKindKeepTheirStorageClassFromFramesAndGrowingColumns) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One column of the test table: its cells from top to bottom and the storage class expected for
  // each.
  struct Case {
    const char* title;
    ColumnType kind;
    Row cells;
    std::vector<std::string> stored;  // typeof() per row
  };
  const std::vector<Case> cases{
      {"integer", T::Int, {std::int64_t{7}, Value(), std::int64_t{-1}}, {"integer", "null", "integer"}},
      {"real", T::Float, {500.0, nan, 0.25}, {"real", "null", "real"}},
      {"flag", T::Bool, {true, false, Value()}, {"integer", "integer", "null"}},
      {"text", T::Text, {std::string("Узел"), std::string(), Value()}, {"text", "text", "null"}},
      {"mixed", T::Text, {std::string("а"), std::int64_t{3}, 1.5}, {"text", "text", "text"}},
  };
  std::vector<std::string> titles;
  std::vector<ColumnType> kinds;
  std::vector<GrowingColumn> cells(cases.size());
  // The cases are columns and the frame wants rows, so the loop below turns them round; each case
  // must therefore have exactly three cells.
  Rows rows(3);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    titles.push_back(cases[c].title);
    kinds.push_back(cases[c].kind);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      rows[r].push_back(cases[c].cells[r]);
      cells[c].push_back(cases[c].cells[r]);
    }
  }
  std::vector<ColumnKey> keys(titles.begin(), titles.end());
  const DataTable frame = DataTable::from_rows(keys, rows);
  // The kinds are inferred by from_rows, not declared, so this first makes sure that every column
  // has the kind its case is meant to test.
  for (std::size_t c = 0; c < kinds.size(); ++c) ASSERT_EQ(frame.type(c), kinds[c]) << titles[c];
  save_to_sqlite(db, "from_frame", frame);
  const GrowingColumnRows grown(titles, cells, rows.size());
  save_rows_to_sqlite(db, {NamedRows{"grown", grown}}, append());

  for (const std::string table : {"from_frame", "grown"}) {
    for (const Case& one : cases) {
      SCOPED_TRACE(table + " " + one.title);
      // typeof reports how SQLite stored the cell, which the value read back would not show for a
      // number turned into text. ORDER BY rowid ties each answer to its expected row.
      const DataTable stored = get_df_from_sql_query(
          "SELECT typeof(" + quote_identifier(one.title) + ") FROM " + quote_identifier(table) + " ORDER BY rowid", db);
      ASSERT_EQ(stored.row_count(), one.stored.size());
      for (std::size_t r = 0; r < one.stored.size(); ++r) EXPECT_EQ(as_text(stored.at(r, 0)), one.stored[r]) << r;
    }
  }
  EXPECT_EQ(schema(db, "grown"), schema(db, "from_frame"));
  const DataTable expected = read_all(db, "from_frame");
  const DataTable stored = read_all(db, "grown");
  for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(stored.row_values(r), expected.row_values(r)) << r;
}

// Rows whose source fails part way: its own error reaches the caller and the table gets none of them.
TEST_F(SqlTest, ASourceFailingPartWayLeavesNoRowsAndKeepsItsError) {
  // Promises ten rows but throws as soon as a cell is asked for. The error starts in the middle of
  // a running write and must still arrive as KeyError, not as a DatabaseError.
  struct Failing final : RowSource {
    WrittenColumns written{{"n", T::Int}};
    const WrittenColumns& columns() const override { return written; }
    std::size_t row_count() const override { return 10; }
    void put_cell(sqlite3_context*, std::size_t row, std::size_t) const override {
      throw KeyError("нет строки " + std::to_string(row));
    }
  } failing;
  save_to_sqlite(db, "t", DataTable::from_rows({"n"}, {{std::int64_t{1}}}));
  try {
    save_rows_to_sqlite(db, {NamedRows{"t", failing}}, append());
    FAIL();
  } catch (const KeyError& e) {
    // Row 0 in the text shows that the first cell asked for already failed.
    EXPECT_NE(std::string(e.what()).find("нет строки 0"), std::string::npos) << e.what();
  }
  EXPECT_EQ(read_all(db, "t").row_count(), 1u);
  // Later writes work as before, also two sources in one connection.
  std::vector<GrowingColumn> cells(1);
  cells[0].push_back(std::int64_t{2});
  // The two sources are temporaries, which live until the end of this full expression and so
  // outlast the call that reads them. One row was there before and each source adds one, which
  // makes three.
  save_rows_to_sqlite(db, {NamedRows{"t", GrowingColumnRows({"n"}, cells, 1)}, NamedRows{"t", GrowingColumnRows({"n"}, cells, 1)}},
                      append());
  EXPECT_EQ(read_all(db, "t").row_count(), 3u);
}

TEST_F(SqlTest, LockHeldByQueriesListingsAndWritesOnly) {
  auto lock = std::make_shared<CountingLock>();
  LockProcess::install(lock);
  // The installed lock is shared by the whole process, so the destructor removes it even when an
  // exception leaves the test early; otherwise later tests would go on using it.
  struct Uninstall {
    ~Uninstall() { LockProcess::install(nullptr); }
  } uninstall;

  const DataTable df = DataTable::from_rows({"x"}, {{std::int64_t{1}}});
  save_to_sqlite(db, {{"a", df}, {"b", df}}, append(false));
  // Two tables in one call take the lock once, not once for each table.
  EXPECT_EQ(lock->taken, 1);
  read_all(db, "a");
  EXPECT_EQ(lock->taken, 2);
  EXPECT_TRUE(check_availability_in_db(db, "a"));
  EXPECT_EQ(lock->taken, 3);
  is_table_not_empty(db, "a");
  get_table_dimensions(db, "a");
  // Still 3: the emptiness check and the dimensions are read without the lock.
  EXPECT_EQ(lock->taken, 3);
  get_dict_from_sql(db);
  // Three more for two tables: one for the listing of names and one for the query of each table.
  EXPECT_EQ(lock->taken, 6);
}

}  // namespace
}  // namespace velto::sql
