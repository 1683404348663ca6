#pragma once
// A stored work database chosen by a note while the run's own database is another file: the table
// classes follow the run paths, as in the program.

#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto::test {

class NoteDbTest : public WorkDbTest {
 protected:
  NoteDbTest() {
    work_database::set_path_source([] { return PATHS_WORK.path_db; });
    saved_path_ = PATHS_WORK.path_db;
    PATHS_WORK.path_db = run_db;
  }
  ~NoteDbTest() override { PATHS_WORK.path_db = saved_path_; }

  // Four models of 2026 in the folder "РМ", two of them with a regime-balance code.
  void add_models() const {
    const auto i = [](std::int64_t v) { return Value{v}; };
    const auto t = [](const char* v) { return Value{std::string(v)}; };
    append("Models", DataTable::from_rows(
                         {"rm_id", "Папка", "Имя файла c расширением", "Год", "Код РБУ", "Темп.(°C)", "Код модели"},
                         {{i(1), t("РМ"), t("2026 зим макс.rg2"), t("2026"), i(3), Value{-32.0}, t("1")},
                          {i(2), t("РМ"), t("2026 зим мин.rg2"), t("2026"), i(3), Value{-32.0}, t("2")},
                          {i(3), t("РМ"), t("2026 лет макс.rg2"), t("2026"), i(6), Value{25.0}, t("3")},
                          {i(4), t(""), t("2026 лет мин.rg2"), t("2026"), Value{}, Value{18.0}, t("4")}}));
  }

  std::filesystem::path run_db = dir / "run" / "Данные.db";

 private:
  std::filesystem::path saved_path_;
};

}  // namespace velto::test
