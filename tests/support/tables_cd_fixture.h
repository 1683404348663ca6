#pragma once
// A run folder for the tables of controlled elements, with the stored tables of support/stored_cd_table.h.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/stored_cd_table.h"
#include "support/temp_dir.h"
#include "support/values.h"

namespace velto::test {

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
