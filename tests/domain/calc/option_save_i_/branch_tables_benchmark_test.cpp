/*
 * Measures how long the branch tables take on a database of a million stored currents. The rows
 * are first built in memory and saved to the work database as four tables tied by rm_id, comb_id
 * and action_id. Only the call that reads them back and writes the workbooks is timed; filling the
 * database stays outside the measurement.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/sqlite/sql.h"
#include "domain/calc/option_save_i_/save_i_fixture.h"
#include "domain/calc/option_save_i_/vetv_save_i.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {
namespace {

// The three branch tables of a `Save_i` of 1,000,000 rows: 500 branches, 500 situations of four models.
// Off by default: its time is that of the three SQLite queries over the join (about 1.5 s each), which
// took 5.0 s on a quiet run and up to 8.5 s while the machine was busy.
class BranchTablesBenchmark : public test::SaveIRun {};

// The DISABLED_ prefix makes GoogleTest skip the test unless disabled tests are asked for on the
// command line.
TEST_F(BranchTablesBenchmark, DISABLED_AMillionStoredCurrentsWithinFiveSeconds) {
  constexpr std::int64_t kModels = 4, kSituations = 500, kBranches = 500;
  // Indexed by rm - 1: models 1 and 2 are winter, 3 and 4 summer, so every stored row belongs to
  // one of the two seasons of the main table.
  const char* seasons[] = {"зимний", "зимний", "летний", "летний"};
  Rows models, combinations, actions, currents;
  for (std::int64_t rm = 1; rm <= kModels; ++rm) {
    // Odd models get -30 and even ones 5, so each season holds two different temperatures.
    models.push_back({Value{rm}, Value{"m" + std::to_string(rm)}, Value{std::string(seasons[rm - 1])},
                      Value{rm % 2 ? -30.0 : 5.0}, Value{std::int64_t{2030}}, Value{"Режим " + std::to_string(rm)},
                      Value{"1" + std::to_string(rm)}});
    for (std::int64_t comb = 1; comb <= kSituations; ++comb) {
      combinations.push_back({Value{rm}, Value{comb}, Value{"СРС " + std::to_string(comb)}, Value{comb % 3}});
      // Uses the fixture's code(), so the numbers look like those of the small tests, for example
      // "13.7.1" for model 3, situation 7.
      actions.push_back({Value{rm}, Value{comb}, Value{std::int64_t{1}}, Value{code(rm, comb)}});
    }
  }
  // 500 situations of each model, 500 branches in each: 250,000 rows per model.
  const std::int64_t per_model = kSituations;
  // 4 models x 500 situations x 500 branches give 1,000,000 rows. The formula spreads the currents
  // over 0 to 899: branch 0, situation 1, model 1 gives 18, while branch 12, situation 31, model 1
  // gives 900 % 900 = 0, so zero currents occur too.
  for (std::int64_t rm = 1; rm <= kModels; ++rm)
    for (std::int64_t comb = 1; comb <= per_model; ++comb)
      for (std::int64_t b = 0; b < kBranches; ++b)
        currents.push_back({Value{"ВЛ " + std::to_string(b)}, Value{std::to_string(b) + "," + std::to_string(b + 1) + ",0"},
                            Value{static_cast<double>((b * 31 + comb * 17 + rm) % 900)}, Value{50.0}, Value{40.0},
                            Value{rm}, Value{comb}, Value{std::int64_t{1}}, Value{600.0}, Value{700.0}});
  ASSERT_EQ(currents.size(), 1'000'000u);
  sql::save_to_sqlite(db, "Models",
                      DataTable::from_rows({"rm_id", "Имя файла", "Сезон", "Темп.(°C)", "Год", "Наименование режима",
                                            "Код модели"},
                                           models));
  sql::save_to_sqlite(db, "Combinations",
                      DataTable::from_rows({"rm_id", "comb_id", "Наименование СРС", "Кол. откл. эл."}, combinations));
  sql::save_to_sqlite(db, "Actions", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС"}, actions));
  // The column names must follow the order of the values pushed above, since the rows carry no
  // names of their own.
  sql::save_to_sqlite(db, "Save_i",
                      DataTable::from_rows({"Контролируемые элементы", "s_key", "i_max", "i_zag", "i_zag_av", "rm_id",
                                            "comb_id", "action_id", "i_dop_r", "i_dop_r_av"},
                                           currents));
  // The rows are in the database by now, and the timed call reads them from there.
  currents.clear();

  notes::AppendixBase appendix("Раздел", notes::AppendixType::SECTION_HARDWARE_REQUIREMENTS);
  appendix.name_tables.set_pattern("Таблица [1] - Токи");
  SaveReportsArguments arguments;
  arguments.pattern_name = "Таблица [1] - Токи";
  arguments.appendix = &appendix;
  // A steady clock is not moved by changes of the system time during the run.
  const auto start = std::chrono::steady_clock::now();
  VetvSaveI::save_result_processes(arguments);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The collector is shared by the whole process, so messages of this run would otherwise reach
  // later tests.
  CalcMessagesCollector::clear();
  EXPECT_TRUE(std::filesystem::exists(main_book()));
  EXPECT_LT(seconds, 5.0);
  RecordProperty("seconds", std::to_string(seconds));
  std::printf("branch tables of 1,000,000 rows: %.2f s\n", seconds);
}

}  // namespace
}  // namespace velto
