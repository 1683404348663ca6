#pragma once
// The tables Combinations, Actions and Models of a run's work database, read once for the end of the
// run and the reports, and their merge: one row per action with its combination and its model.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/table/data_table.h"

namespace velto {

class LoadDataCalc {
 public:
  // Tables missing from the database are left out without error.
  explicit LoadDataCalc(const std::filesystem::path& path_db);
  // No tables: a run whose work database was never written.
  LoadDataCalc() = default;

  // The first `parameter` of the rows of `table` whose `column` equals `value`; none when no row
  // matches. ValueError for a table that is not one of the three.
  std::optional<Value> get_value(const std::string& table, const std::string& column, const Value& value,
                                 const std::string& parameter) const;
  // Models right-joined with Combinations on rm_id, then with Actions on rm_id and comb_id; kept.
  const DataTable& get_merge_tables();

  const std::map<std::string, DataTable>& tables() const { return tables_; }

 private:
  std::map<std::string, DataTable> tables_;
  std::optional<DataTable> merged_;
};

}  // namespace velto
