// Cost of the work database: one append of 100,000 rows of a 12-column violation table, and
// eight model child processes each appending 10,000 rows to the same tables under the run's lock.
#include <benchmark/benchmark.h>

#include "child_process_bench_main.h"

#include "core/sqlite/sql.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/table_DB/keys_table_db.h"
#include "support/temp_dir.h"
#include "support/work_database_targets.h"

namespace {

using velto::DataTable;

// 100,000 rows: the ids, the columns of "HIGH_S" and the SRS number.
DataTable violation_table(std::int64_t rows) {
  // The titles come in the order of class_values, with the SRS number appended last. The twelve
  // values of each row below have to follow that same order.
  std::vector<velto::ColumnKey> keys;
  for (const std::string_view title : velto::KeyTableHighSDB::class_values()) keys.emplace_back(std::string(title));
  keys.emplace_back(std::string(velto::KeyTableActionsDB::code_srs));
  velto::Rows values;
  values.reserve(static_cast<std::size_t>(rows));
  for (std::int64_t r = 0; r < rows; ++r) {
    // Loads cycle through 100 to 149. Row 60 gets load 110, from which 132 and 88 are derived,
    // along with the key "60,61" and the code "1.60.1".
    const double load = 100.0 + static_cast<double>(r % 50);
    values.push_back({std::int64_t{1}, r, std::int64_t{1 + r % 8}, load * 1.2, 125.0, 130.0, 150.0, load, load * 0.8,
                      std::to_string(r) + "," + std::to_string(r + 1), std::string("Т-1 ПС Южная"),
                      "1." + std::to_string(r) + ".1"});
  }
  return DataTable::from_rows(std::move(keys), values);
}

// The table is built once before the loop, so only the database write is measured. A new directory
// for each iteration means the append starts without an existing file, and the expected count
// stays at 100,000.
void BM_Append100000RowsOf12Columns(benchmark::State& state) {
  const DataTable table = violation_table(100'000);
  velto::sql::SaveOptions append;
  append.if_exists = velto::sql::IfExists::Append;
  for (auto _ : state) {
    state.PauseTiming();
    velto::test::TempDir dir("velto-bench");
    const auto db = dir / "Данные.db";
    state.ResumeTiming();
    velto::sql::save_to_sqlite(db, "HIGH_S", table, append);
    state.PauseTiming();
    // Counted with the clock stopped; a shortfall marks the benchmark as failed instead of
    // reporting a time for an incomplete write.
    if (velto::sql::get_table_dimensions(db, "HIGH_S").first != 100'000) state.SkipWithError("rows lost");
    state.ResumeTiming();
  }
}

// The clock runs around execute alone, so starting the children and their waiting for one another
// are part of the result, while preparing the options is not.
void BM_EightChildrenAppend10000RowsEach(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    velto::test::TempDir dir("velto-bench");
    const auto db = dir / "Данные.db";
    std::vector<std::filesystem::path> models;
    // These are only paths, one for each child; no model file is created here.
    for (int i = 0; i < 8; ++i) models.push_back(dir / ("model" + std::to_string(i) + ".rg2"));
    velto::PoolOptions options;
    options.count_process = 8;
    options.run_folder = dir.path();
    // The children learn the shared database and their row count from these arguments. The rows
    // value times the eight models has to equal the total checked below.
    options.named_args = {{"db", db.string()}, {"rows", std::int64_t{10'000}}};
    state.ResumeTiming();
    velto::RunMultiprocessing::execute(models, velto::test::kWorkDbModelTarget, options);
    state.PauseTiming();
    // 8 children × 10,000 rows; an append lost between competing processes would show up as a
    // smaller count.
    if (velto::sql::get_table_dimensions(db, "HIGH_S").first != 80'000) state.SkipWithError("rows lost");
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Append100000RowsOf12Columns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EightChildrenAppend10000RowsEach)->Unit(benchmark::kMillisecond)->Iterations(3);

// Passed to run_child_process_benchmarks as a callback, which leaves the moment of registration to
// that function. execute is given only kWorkDbModelTarget, not a function, so the target has to be
// registered under that name.
void register_bench_targets() { velto::test::register_work_database_test_targets(); }

}  // namespace

int main(int argc, char** argv) { return run_child_process_benchmarks(argc, argv, register_bench_targets); }
