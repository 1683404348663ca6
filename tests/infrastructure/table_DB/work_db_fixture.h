#pragma once
// A fresh work database for each test: the table classes act on "Данные.db" in a temporary folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sqlite/sql.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"

namespace velto::test {

class WorkDbTest : public ::testing::Test {
 protected:
  WorkDbTest() {
    work_database::set_path_source([path = db] { return path; });
  }
  ~WorkDbTest() override { work_database::set_path_source(nullptr); }

  // Column names of a table in table order, from SQLite's schema.
  std::vector<std::string> columns_of(const std::string& table) const {
    const DataTable info = sql::get_df_from_sql_query("SELECT name FROM pragma_table_info(?)", db, {}, {table});
    std::vector<std::string> names;
    for (std::size_t r = 0; r < info.row_count(); ++r) names.push_back(as_text(info.at(r, 0)));
    return names;
  }

  void append(const std::string& table, const DataTable& df) const {
    sql::SaveOptions options;
    options.if_exists = sql::IfExists::Append;
    sql::save_to_sqlite(db, table, df, options);
  }

  TempDir dir;
  std::filesystem::path db = dir / "Данные.db";
};

}  // namespace velto::test
