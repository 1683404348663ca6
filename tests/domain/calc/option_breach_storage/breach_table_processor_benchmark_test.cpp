/*
 * Times a single call that turns 150,000 overload rows into a workbook of pivots, one per
 * situation type, and checks the number of table records, the elapsed time and the file size. The
 * three situation tables are written to a temporary database first, because LoadDataCalc opens
 * that database and the rows refer to it by rm_id, comb_id and action_id. The DISABLED_ prefix
 * keeps the test out of ordinary runs; GoogleTest runs it with --gtest_also_run_disabled_tests.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "domain/calc/option_breach_storage/breach_table_processor.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/with_disable/load_data_calc.h"
#include "infrastructure/office/pivot_creators.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

// 150,000 current overloads: three models, 1,000 combinations each over the six types, 50 lines.
// Run by hand: the workbook stays under 20 MB (about 17.8 MB), but the time, about 4.5 s at best, doubles
// when the shared machine is busy (see the README's performance notes).
TEST(BreachTableProcessorBenchmark, DISABLED_SixPivotsOfAHundredFiftyThousandRowsWithinFiveSeconds) {
  test::TempDir dir;
  // The source refers to the local dir, so it has to be cleared before dir goes out of scope.
  work_database::set_path_source([&] { return dir / "Данные.db"; });
  constexpr std::int64_t kModels = 3, kCombinations = 1000, kLines = 50;
  const char* types[] = {"НР", "О", "Р", "РО", "РР", "РРО"};
  Rows models, combinations, actions, overloads;
  for (std::int64_t rm = 1; rm <= kModels; ++rm) {
    models.push_back({Value(rm), Value("m" + std::to_string(rm) + ".rg2"), Value(2025 + rm), Value(std::string("зима"))});
    for (std::int64_t comb = 1; comb <= kCombinations; ++comb) {
      // Spreads the types evenly: combination 1 gets "О", 6 gets "НР", and 1000 gets "РР" since
      // 1000 % 6 = 4. Each type has 166 or 167 combinations per model.
      const std::string type = types[comb % 6];
      combinations.push_back({Value(rm), Value(comb), Value(type), Value("СРС " + std::to_string(comb)),
                              Value("Л-" + std::to_string(comb)), Value("Л-" + std::to_string(comb + 1)),
                              Value("Л-" + std::to_string(comb + 2))});
      actions.push_back({Value(rm), Value(comb), Value(std::int64_t{1}), Value(std::int64_t{1}),
                         Value(std::to_string(rm) + "." + std::to_string(comb) + ".1")});
      // Currents run from 601 to 650 against a limit of 500, so every row is an overload. The
      // loading of 120 is a constant and is not derived from them.
      for (std::int64_t line = 1; line <= kLines; ++line)
        overloads.push_back({Value("ВЛ " + std::to_string(line)), Value(std::to_string(line) + ",0,0"),
                             Value(600.0 + line), Value(500.0), Value(120.0), Value(650.0), Value(95.0), Value(rm),
                             Value(comb), Value(std::int64_t{1})});
    }
  }
  TableDB("Models").save_df(DataTable::from_rows({"rm_id", "Имя файла", "Год", "РБУ"}, models));
  TableDB("Combinations")
      .save_df(DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС", "АО", "Ремонт", "Ремонт 2"},
                                    combinations));
  TableDB("Actions").save_df(
      DataTable::from_rows({"rm_id", "comb_id", "action_id", "last_action", "Номер СРС"}, actions));
  const DataTable data = DataTable::from_rows({"Контролируемые элементы", "s_key", "i_max", "i_dop_r", "i_zag",
                                               "i_dop_r_av", "i_zag_av", "rm_id", "comb_id", "action_id"},
                                              overloads);
  LoadDataCalc ldb(dir / "Данные.db");
  notes::AppendixManager manager;
  auto appendix = manager.create_appendix("Приложение В Таблицы", notes::AppendixType::TABLES);
  appendix->name_tables.set_pattern("Таблица В.[1] - Сводные данные.");
  BreachTableProcessor processor(PivotCreatorFactory::create(PivotMethod::FRAME), dir.path());

  // Only the processing is timed; building the rows, saving the tables and opening the database
  // are done before the clock starts.
  const auto start = std::chrono::steady_clock::now();
  const auto path = processor.process("HIGH_I", data, ldb, PivotMethod::FRAME, true, *appendix);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  work_database::set_path_source({});

  // One record per type shows that no type was lost, so the time and size below are those of the
  // full work.
  EXPECT_EQ(appendix->name_tables.tables_info.size(), 6u);
  EXPECT_LT(seconds, 5.0);
  EXPECT_LT(std::filesystem::file_size(path), 20u * 1024 * 1024);
}

}  // namespace
}  // namespace velto
