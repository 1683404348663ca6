#pragma once
// The rows one model process produces for the work database, collected per table in memory and
// appended in one write when the work on the model ends (a stopped model writes none).

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/value/value.h"

namespace velto {

// One collected table: column names in the order they first occurred, rows aligned to them (a
// row that lacked a column holds an empty value there).
struct CollectedTable {
  std::vector<std::string> columns;
  Rows rows;
};

using CollectedTables = std::vector<std::pair<std::string, CollectedTable>>;

// The write into the work database. The work-database layer installs its implementation: it
// appends each table to the table of the same name without an index column, in one connection,
// adding to an existing table the columns it lacks, and holds the run's lock for the whole write
// itself (so callers must not hold it).
class IWorkDatabaseWriter {
 public:
  virtual ~IWorkDatabaseWriter() = default;
  virtual void append_tables(const std::filesystem::path& db, const CollectedTables& tables) = 0;
};

namespace work_database_writer {
void install(std::shared_ptr<IWorkDatabaseWriter> writer);
std::shared_ptr<IWorkDatabaseWriter> installed();
}  // namespace work_database_writer

// A row as column name → value, in the row's own column order.
using RowInfo = std::vector<std::pair<std::string, Value>>;

class SaveInfo {
 public:
  // `writer` null: the installed writer, looked up when saving.
  explicit SaveInfo(std::filesystem::path path_db, std::shared_ptr<IWorkDatabaseWriter> writer = nullptr);

  const std::filesystem::path& path_db() const { return path_db_; }

  // Appends the row to the table of that name, creating the table on first use.
  void add(const std::string& name_table, const RowInfo& info);
  // Appends rows that share one list of columns: the columns are matched once, not per row.
  void add_rows(const std::string& name_table, const std::vector<std::string>& columns, Rows rows);
  // Appends every collected table to the work database and empties the collection; with nothing
  // collected nothing is written.
  void save_to_sql();

  const CollectedTables& tables() const { return tables_; }

 private:
  CollectedTable& table(const std::string& name_table);

  std::filesystem::path path_db_;
  std::shared_ptr<IWorkDatabaseWriter> writer_;
  CollectedTables tables_;
};

}  // namespace velto
