/*
 * Gives the table tests a database they can fill with one short call per row, and sends the
 * workbooks to the test's own folder. The helpers append to the tables that the writers later
 * join, so rows belong together only when their rm_id, comb_id and action_id agree. A typical test
 * adds models, then situations, then currents and drawings, runs a writer and opens main_book() or
 * other_book().
 */
#pragma once
// A run's work database and run folder for the equipment-selection tables: models, their situations
// and stored currents added row by row.

#include <chrono>
#include <string>

#include "core/sqlite/sqlite_connection.h"

#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto::test {

class SaveIRun : public WorkDbTest {
 protected:
  // The old folder is saved before the body overwrites the global path. The base class is built
  // first, so its directory already exists here.
  SaveIRun() : saved_(PATHS_WORK.dir_result_date) { PATHS_WORK.dir_result_date = dir.path(); }
  // Runs before the base class is destroyed, so the global path stops pointing at the test's
  // directory while that still exists.
  ~SaveIRun() override { PATHS_WORK.dir_result_date = saved_; }

  // Without a file name the model is called "m" plus its id, for example "m1". The year is fixed
  // at 2030 and the model code is "1" plus the id.
  void model(std::int64_t rm_id, const std::string& season, double temperature, const std::string& name_model,
             const std::string& file = "") {
    append("Models", DataTable::from_rows({"rm_id", "Имя файла", "Сезон", "Темп.(°C)", "Год", "Наименование режима",
                                           "Код модели"},
                                          {{Value{rm_id}, Value{file.empty() ? "m" + std::to_string(rm_id) : file},
                                            Value{season}, Value{temperature}, Value{std::int64_t{2030}},
                                            Value{name_model}, Value{"1" + std::to_string(rm_id)}}}));
  }
  // A situation with its code "1{rm}.{comb}.{action}".
  void situation(std::int64_t rm_id, std::int64_t comb_id, const std::string& name_srs, std::int64_t count = 1,
                 std::int64_t action_id = 1) {
    // One call fills two tables. Calling it again for another action of the same situation would
    // also append a second Combinations row.
    append("Combinations", DataTable::from_rows({"rm_id", "comb_id", "Наименование СРС", "Кол. откл. эл."},
                                                {{Value{rm_id}, Value{comb_id}, Value{name_srs}, Value{count}}}));
    append("Actions", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС"},
                                           {{Value{rm_id}, Value{comb_id}, Value{action_id},
                                             Value{code(rm_id, comb_id, action_id)}}}));
  }
  // Model 1, situation 2 gives "11.2.1". The first part has to equal the model code that model()
  // stores.
  static std::string code(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id = 1) {
    return "1" + std::to_string(rm_id) + "." + std::to_string(comb_id) + "." + std::to_string(action_id);
  }
  // The loads follow from the fixed limits of 600 and 700 A: i_max / 6 is the percentage of 600,
  // so 300 A gives 50 %, and i_max / 7 is that of 700.
  void current(const std::string& name, const std::string& s_key, double i_max, std::int64_t rm_id,
               std::int64_t comb_id, std::int64_t action_id = 1) {
    append("Save_i", DataTable::from_rows({"Контролируемые элементы", "s_key", "i_max", "i_zag", "i_zag_av", "rm_id",
                                           "comb_id", "action_id", "i_dop_r", "i_dop_r_av"},
                                          {{Value{name}, Value{s_key}, Value{i_max}, Value{i_max / 6}, Value{i_max / 7},
                                            Value{rm_id}, Value{comb_id}, Value{action_id}, Value{600.0}, Value{700.0}}}));
  }
  // The node key is text because a cluster holds several numbers, such as "10 20".
  void node_current(const std::string& ny, const std::string& name, double current, std::int64_t rm_id,
                    std::int64_t comb_id, std::int64_t action_id = 1) {
    append("Save_node_i", DataTable::from_rows({"ny", "Контролируемые элементы", "I_макс_узла,А", "rm_id", "comb_id",
                                                "action_id"},
                                               {{Value{ny}, Value{name}, Value{current}, Value{rm_id}, Value{comb_id},
                                                 Value{action_id}}}));
  }
  void drawing(std::int64_t rm_id, std::int64_t comb_id, const std::string& number, std::int64_t action_id = 1) {
    append("Numbers_drawings", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Код модели", "Номер рисунка"},
                                                    {{Value{rm_id}, Value{comb_id}, Value{action_id},
                                                      Value{"1" + std::to_string(rm_id)}, Value{number}}}));
  }

  // A statement that changes the stored rows.
  void execute(const std::string& statement) const {
    // The connection lives for this one statement and is gone before the writer under test runs.
    sql::Connection connection(db, std::chrono::seconds(5));
    connection.execute(statement);
  }

  // Both names must match what the table writers use, since the tests open the files by these
  // paths.
  std::filesystem::path main_book() const { return dir / "Таблицы Токовая загрузка для выбора оборудования.xlsx"; }
  std::filesystem::path other_book() const {
    return dir / "Таблицы Токовая загрузка для выбора оборудования (прочее).xlsx";
  }

 private:
  // Holds the folder that was set before the test, for the destructor to put back.
  std::filesystem::path saved_;
};

}  // namespace velto::test
