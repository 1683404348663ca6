#pragma once
// DataTable ⇄ SQLite: creating a table from a DataTable's columns, inserting its rows (the cells handed
// to SQLite as values, never as SQL text), and reading result rows back into a DataTable.
//
// Storage classes follow the column kinds: Int and Bool INTEGER (true as 1, false as 0), Float
// REAL, Text TEXT (texts, dates written as text, mixed values and columns without any value).
// Nulls and reals that are not a number are stored as NULL. A column is stored under its
// heading's text: the name for one heading level, "(a, b)" for several.
//
// Reading gives one column per result column, its kind inferred from the stored values (NULL as
// a null cell); a repeated result column name gets ".1", ".2", ... appended.

#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sqlite/sqlite_connection.h"
#include "core/table/data_table.h"

struct sqlite3_context;

namespace velto {
class GrowingColumn;
}

namespace velto::sql {

// Stored titles of columns with their kinds, in order.
using WrittenColumns = std::vector<std::pair<std::string, ColumnType>>;

// The rows of one write: its columns, its number of rows and each cell handed to SQLite as the
// value of a result column (`out` is SQLite's sqlite3_context). The cells are read in row order,
// and a text handed over must stay alive and unchanged until the write ends.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual const WrittenColumns& columns() const = 0;
  virtual std::size_t row_count() const = 0;
  virtual void put_cell(sqlite3_context* out, std::size_t row, std::size_t column) const = 0;
};

// The rows of a frame, the label columns first when `labels` names them.
class FrameRows final : public RowSource {
 public:
  FrameRows(const DataTable& df, std::vector<std::string> labels);
  const WrittenColumns& columns() const override { return columns_; }
  std::size_t row_count() const override { return df_->row_count(); }
  void put_cell(sqlite3_context* out, std::size_t row, std::size_t column) const override;
  const std::vector<std::string>& labels() const { return labels_; }

 private:
  const DataTable* df_;
  std::vector<std::string> labels_;
  std::vector<Column> label_levels_;
  WrittenColumns columns_;
};

// The rows of growing columns of equal length under their titles.
class GrowingColumnRows final : public RowSource {
 public:
  GrowingColumnRows(const std::vector<std::string>& titles, const std::vector<GrowingColumn>& cells, std::size_t rows);
  const WrittenColumns& columns() const override { return columns_; }
  std::size_t row_count() const override { return rows_; }
  void put_cell(sqlite3_context* out, std::size_t row, std::size_t column) const override;

 private:
  // The cells of the block of rows holding `row`, row by row.
  void load_block(std::size_t row) const;
  // Cells are read a block of rows at a time, each column's part of it in one go: read cell by cell
  // the columns are as many streams through memory, each waiting for its next cell.
  static constexpr std::size_t kBlockRows = 64;

  const std::vector<GrowingColumn>* cells_;
  std::size_t rows_;
  std::size_t width_;
  WrittenColumns columns_;
  mutable std::size_t block_first_ = 0;
  mutable std::size_t block_rows_ = 0;
  mutable std::vector<std::uint8_t> block_tags_;  // [row in block · columns + column]
  mutable std::vector<std::uint64_t> block_payloads_;
};

// Storage class of a column created or added for a DataTable column, by the kind's name. True/false
// columns are stored as integers, so a new flag column can be added like any other.
inline constexpr std::pair<std::string_view, std::string_view> type_frame_sqlite[] = {
    {"object", "TEXT"}, {"float64", "REAL"}, {"int64", "INTEGER"}, {"bool", "INTEGER"}};

std::string_view storage_class(ColumnType type);

// The stored title of a column.
std::string column_title(const ColumnKey& key);

// The stored titles of the row-label levels when the labels are written as leading columns:
// the given titles (one per level), else each level's name, else "index" for a single unnamed
// level and "level_<i>" for unnamed levels of several. ValueError when the number of given
// titles differs from the number of levels.
std::vector<std::string> label_titles(const DataTable& df, const std::vector<std::string>& given);

// The columns a write of the frame puts into a table, with their kinds: the label columns first
// when `labels` names them, then the frame's columns.
WrittenColumns written_columns(const DataTable& df, const std::vector<std::string>& labels);

// CREATE TABLE with the columns, in order, without a primary key; with label columns (the
// leading columns named by `labels`) also an SQL index on them.
void create_table(Connection& connection, std::string_view table, const WrittenColumns& columns,
                  const std::vector<std::string>& labels);

// Inserts every row in order, in one statement that reads the rows' cells straight from the source
// (row_source_table.cpp).
void insert_rows(Connection& connection, std::string_view table, const RowSource& rows);

// The statement's result column names, a repeated name made unique with ".1", ".2", ...
std::vector<std::string> unique_result_names(const Statement& statement);

// Every remaining result row of the statement.
DataTable read_rows(Statement& statement);

// Decides on one result row from its cells, given in the order of the result's columns.
using RowTest = std::function<bool(const std::vector<Value>& cells)>;
// Makes the test once the result's column names are known.
using RowTestFor = std::function<RowTest(const std::vector<std::string>& names)>;

// The remaining result rows that the test accepts; the others are read one at a time and never held.
DataTable read_rows_where(Statement& statement, const RowTestFor& test_for);

}  // namespace velto::sql
