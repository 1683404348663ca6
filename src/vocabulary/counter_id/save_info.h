#pragma once
// The rows one model process produces for the work database, collected per table in memory and
// appended when the work on the model ends (a stopped model writes none). The collectors of the
// per-situation results append theirs every ROWS_PER_WRITE rows as well.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/table/growing_column.h"
#include "core/value/value.h"

namespace velto {

class DataTable;

// One collected table: column names in the order they first occurred, one column of cells per
// name (a row that lacked a column holds a null there). The cells keep their kinds as the values
// decide them, as if the table were built from its rows; the columns grow in chunks and keep each
// distinct text once, since a run collects millions of rows.
struct CollectedTable {
  std::vector<std::string> columns;
  std::vector<GrowingColumn> cells;
  std::size_t rows = 0;

  Row row(std::size_t index) const;
};

using CollectedTables = std::vector<std::pair<std::string, CollectedTable>>;

// The write into the work database. The work-database layer installs its implementation: it
// appends each table to the table of the same name without an index column, in one connection,
// adding to an existing table the columns it lacks, and holds the run's lock for the whole write
// itself (so callers must not hold it).
class IWorkDatabaseWriter {
 public:
  virtual ~IWorkDatabaseWriter() = default;
  // The tables are handed over, so that the write need not copy them.
  virtual void append_tables(const std::filesystem::path& db, CollectedTables tables) = 0;
};

namespace work_database_writer {
void install(std::shared_ptr<IWorkDatabaseWriter> writer);
std::shared_ptr<IWorkDatabaseWriter> installed();
}  // namespace work_database_writer

// Rows of per-situation results a model process holds before it appends them to the work database
// (at a situation's end): a study stores millions of rows, and a model's memory must not grow with
// the number of its situations.
inline constexpr std::size_t ROWS_PER_WRITE = 200'000;

// A row as column name → value, in the row's own column order.
using RowInfo = std::vector<std::pair<std::string, Value>>;

class SaveInfo {
 public:
  // `writer` null: the installed writer, looked up when saving.
  explicit SaveInfo(std::filesystem::path path_db, std::shared_ptr<IWorkDatabaseWriter> writer = nullptr);

  const std::filesystem::path& path_db() const { return path_db_; }

  // Appends the row to the table of that name, creating the table on first use.
  void add(const std::string& name_table, const RowInfo& info);
  // Appends the frame's rows followed by `every_row`'s values in each of them: the columns are
  // matched once and their cells appended column by column.
  void add_frame(const std::string& name_table, const DataTable& frame, const RowInfo& every_row);
  // Appends every collected table to the work database and empties the collection, also when the
  // write fails; with nothing collected nothing is written.
  void save_to_sql();

  // Appends and empties the collection when it holds ROWS_PER_WRITE rows or more.
  void save_when_full();

  const CollectedTables& tables() const { return tables_; }
  // The rows collected over every table.
  std::size_t row_count() const;

 private:
  CollectedTable& table(const std::string& name_table);

  std::filesystem::path path_db_;
  std::shared_ptr<IWorkDatabaseWriter> writer_;
  CollectedTables tables_;
};

}  // namespace velto
