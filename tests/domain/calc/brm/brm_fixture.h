#pragma once
// A work database of its own for the reactive-balance tests, with rows of "Balance_Q", "Range_U"
// and "Models" written by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/table/data_table.h"
#include "domain/calc/brm/balance_q.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"

namespace velto::brm::test {

class BrmTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_database::set_path_source([this] { return dir_ / "Данные.db"; });
  }
  void TearDown() override { work_database::set_path_source(nullptr); }

  // One balance row: the name and the eleven stored values in table order.
  static void add_balance(const std::string& name, const std::vector<double>& values) {
    std::vector<ColumnKey> keys{ColumnKey("name")};
    Row row{Value(name)};
    for (std::size_t i = 0; i < BalanceQ::VALUE_COLUMNS.size(); ++i) {
      keys.emplace_back(std::string(BalanceQ::VALUE_COLUMNS[i]));
      row.push_back(Value(i < values.size() ? values[i] : 0.0));
    }
    TableDB("Balance_Q").add_df(DataTable::from_rows(keys, {row}));
  }
  static void add_model(std::int64_t rm_id, const std::string& name) {
    TableDB("Models").add_df(DataTable::from_rows({"rm_id", "Наименование режима"}, {{Value(rm_id), Value(name)}}));
  }
  static void add_node(std::int64_t rm_id, std::int64_t ny, double uhom, const std::string& name, double vras,
                       const std::string& dname = {}) {
    TableDB("Range_U").add_df(DataTable::from_rows({"ny", "uhom", "name", "dname", "vras", "rm_id"},
                                                   {{Value(ny), Value(uhom), Value(name), Value(dname), Value(vras),
                                                     Value(rm_id)}}));
  }

  velto::test::TempDir dir_{"velto-brm"};
};

}  // namespace velto::brm::test
