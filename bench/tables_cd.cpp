// The workbook tables of controlled elements for one model: a current table of 300 branches and a
// voltage table of 300 nodes over 1,000 repair situations, each loaded from the work database,
// prepared, written and formatted (colour scales on the loading rows, fills on the voltages).

#include <benchmark/benchmark.h>

#include "core/log/log.h"
#include "domain/calc/tables_cd/excel/table_kinds.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/stored_cd_table.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;
namespace stdfs = std::filesystem;

// Stores a current and a voltage table of generated values, then times turning each into a
// workbook. StoredTables redirects the work paths to its own temporary directory and fills the
// database there; write_table builds it before the timed loop and runs one table kind through
// load, processing and export. The generated values are plain arithmetic on the situation and
// element numbers, so each run works on the same data.
constexpr std::size_t kElements = 300;
constexpr std::size_t kSituations = 1000;

// The constructor body sets the database source and the result directory before the first store
// call, because store passes no path on. dir is a member, so it is ready by then.
struct StoredTables {
  test::TempDir dir{"velto-bench-tables-cd"};

  StoredTables() {
    // The path is captured by value, so the source holds no reference to this object.
    work_database::set_path_source([p = dir / "Данные.db"] { return p; });
    PATHS_WORK.dir_result_date = dir.path();
    store("CD_I_1", {{"ДДТН, А", 600.0}, {"АДТН, А", 700.0}, {"groupid", 0.0}},
          {"Iрасч.,A", "Iзагр. ддтн,%", "Iзагр. адтн,%"}, [](std::size_t s, std::size_t e, std::size_t row) {
            // Currents run from 300 to 799 A. For s = 1 and e = 2 the sum is 7 + 26 = 33, which
            // gives 333 A.
            const double current = 300.0 + static_cast<double>((s * 7 + e * 13) % 500);
            // Dividing by 6 or 7 gives percent of the 600 A and 700 A limits above: 333 A becomes
            // 55.5 % and about 47.6 %. Changing a limit means changing its divisor too.
            return row == 0 ? current : current / (row == 1 ? 6.0 : 7.0);
          });
    // Voltages run from 85 to 144 kV, so they fall on both sides of each of the four limits. For s
    // = 1 and e = 2 the value is 85 + 25 = 110 kV.
    store("CD_U_1", {{"Uнаиб.раб., кВ", 126.0}, {"Uнаиб.раб.*1.1, кВ", 138.6}, {"МДН, кВ", 100.0}, {"АДН, кВ", 90.0}},
          {"U, кВ"}, [](std::size_t s, std::size_t e, std::size_t) { return 85.0 + static_cast<double>((s * 3 + e * 11) % 60); });
  }

  // Lays the rows out as one of element names, one per limit, then one per parameter of each
  // situation. CD_I_1 thus gets 1 + 3 + 3,000 rows and CD_U_1 gets 1 + 4 + 1,000. value_of
  // receives the parameter's index as its third argument.
  template <class Value_of>
  void store(const std::string& name, const std::vector<std::pair<std::string, double>>& limits,
             const std::vector<std::string>& parameters, Value_of value_of) const {
    std::vector<std::string> elements;
    Row names;
    for (std::size_t e = 0; e < kElements; ++e) {
      elements.push_back(std::to_string(e + 1) + "," + std::to_string(e + 2) + ",0");
      names.push_back(Value("Элемент " + std::to_string(e)));
    }
    std::vector<test::CdRow> rows{test::cd_header("Контролируемые элементы", std::move(names))};
    for (const auto& [title, limit] : limits) rows.push_back(test::cd_header(title, Row(kElements, Value(limit))));
    for (std::size_t s = 0; s < kSituations; ++s)
      for (std::size_t row = 0; row < parameters.size(); ++row) {
        Row values;
        values.reserve(kElements);
        for (std::size_t e = 0; e < kElements; ++e) values.push_back(Value(value_of(s, e, row)));
        rows.push_back({"Р", "Ремонт ВЛ " + std::to_string(s) + ".", "1." + std::to_string(s) + ".1", parameters[row],
                        std::move(values)});
      }
    test::store_cd_table(name, elements, rows);
  }
};

template <class Kind>
void write_table(benchmark::State& state, const std::string& name_db) {
  velto::log::install_sinks({}, spdlog::level::warn);
  // The static belongs to one instantiation, so each Kind builds its own database and points the
  // shared paths at it.
  static StoredTables stored;
  for (auto _ : state) {
    state.PauseTiming();
    // Clears the previous iteration's output outside the measured time; a folder that does not
    // exist is no error here.
    stdfs::remove_all(stored.dir / "Приложение В");
    notes::AppendixBase appendix("Приложение В Таблицы", notes::AppendixType::TABLES);
    appendix.name_tables.set_pattern("Таблица В.[1] - Результаты расчетов электроэнергетических режимов.");
    state.ResumeTiming();
    Kind table("2026 зима.rg2", 1, name_db, "Зимний максимум 2026 г.");
    table.get_and_process_data(yaml::Node::mapping());
    table.save_table_to_excel(appendix);
    benchmark::DoNotOptimize(table.path_xl);
  }
}

void tables_cd_current_table(benchmark::State& state) { write_table<tables_cd::TableI>(state, "CD_I_1"); }
void tables_cd_voltage_table(benchmark::State& state) { write_table<tables_cd::TableU>(state, "CD_U_1"); }

BENCHMARK(tables_cd_current_table)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(tables_cd_voltage_table)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
