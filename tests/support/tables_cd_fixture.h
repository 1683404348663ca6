#pragma once
// Stored tables of controlled elements as the child processes leave them in the work database:
// the four index columns first, then one column per element; header rows "-", "-", "-", parameter.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/table/data_table.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"
#include "support/values.h"

namespace velto::test {

// One row of a stored table: type, situation name, number, parameter, then the element values.
struct CdRow {
  std::string type;
  std::string name;
  std::string number;
  std::string parameter;
  Row values;
};

inline CdRow cd_header(std::string parameter, Row values) { return {"-", "-", "-", std::move(parameter), std::move(values)}; }

inline void store_cd_table(const std::string& name, const std::vector<std::string>& elements, const std::vector<CdRow>& rows) {
  std::vector<ColumnKey> keys{"Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров"};
  for (const std::string& element : elements) keys.emplace_back(element);
  Rows cells;
  for (const CdRow& row : rows) {
    Row cell{Value(row.type), Value(row.name), Value(row.number), Value(row.parameter)};
    cell.insert(cell.end(), row.values.begin(), row.values.end());
    cells.push_back(std::move(cell));
  }
  TableDB(name).save_df(DataTable::from_rows(keys, cells));
}

// A run folder with its work database and a tables appendix of letter В.
class TablesCdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_database::set_path_source([this] { return dir_ / "Данные.db"; });
    saved_run_folder_ = PATHS_WORK.dir_result_date;
    PATHS_WORK.dir_result_date = dir_.path();
    appendix_ = std::make_shared<notes::AppendixBase>(
        "Приложение В Результаты расчетов установившихся электроэнергетических режимов в табличном виде",
        notes::AppendixType::TABLES);
    appendix_->name_tables.set_pattern("Таблица В.[1] - Результаты расчетов электроэнергетических режимов.");
  }
  void TearDown() override {
    PATHS_WORK.dir_result_date = saved_run_folder_;
    work_database::set_path_source({});
  }

  std::filesystem::path folder() const { return dir_ / "Приложение В"; }

  TempDir dir_;
  std::filesystem::path saved_run_folder_;
  std::shared_ptr<notes::AppendixBase> appendix_;
};

}  // namespace velto::test
