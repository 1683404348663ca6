// Timings of DataTable operations on a violation-sized table (150,000 rows, 12 columns).

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <random>

#include "core/table/data_table.h"
#include "core/table/table_concat.h"
#include "core/table/table_group.h"
#include "core/table/table_join.h"
#include "core/table/table_pivot.h"
#include "core/table/table_select.h"
#include "core/table/table_sort.h"

namespace velto {
namespace {

// Times the table operations on one reproducible set of generated rows. violation_rows() makes the
// rows, violations() keeps them as a table that is built once and only read, and models() supplies
// the small side of the join. Inputs are prepared before each timing loop, so the loop holds the
// operation itself. Each benchmark ends in set_rows(), which turns the iterations into rows per
// second.
constexpr std::size_t kRows = 150000;

// The order here is the order of values in each row of violation_rows(); the two lists of twelve
// must change together.
const std::vector<ColumnKey>& violation_keys() {
  static const std::vector<ColumnKey> keys = {"rm_id",  "comb_id", "action_id", "s_key",  "Элемент", "Год",
                                              "РБУ",    "i_max",   "i_dop_r",   "i_zag",  "АО",      "Тип СРС"};
  return keys;
}

Rows violation_rows(std::size_t count) {
  // The fixed seed repeats the same data on each run with the same standard library. The draws
  // inside the braces below keep their order too, since a braced list is evaluated from left to
  // right.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> current(50.0, 900.0);
  static const char* seasons[] = {"зима", "лето", "паводок"};
  static const char* types[] = {"НР", "О", "Р", "РО"};
  Rows rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Drawn first because year and season both follow from it: rm = 4 gives rm % 3 = 1, so 2030
    // and "лето". Only three year and season pairs can therefore occur.
    const auto rm = static_cast<std::int64_t>(random() % 100);
    const double i_max = current(random);
    const double i_dop = current(random);
    // Every 17th row, starting with row 0, has an empty i_dop_r, while i_zag is still computed
    // from the drawn value. That value is at least 50, so the division never meets zero; 450
    // against 900 gives 50.
    rows.push_back({rm, static_cast<std::int64_t>(random() % 500), static_cast<std::int64_t>(random() % 3),
                    static_cast<std::int64_t>(random() % 2000), fmt::format("Л-{}", random() % 2000),
                    static_cast<std::int64_t>(2025 + 5 * (rm % 3)), seasons[rm % 3], i_max,
                    i % 17 == 0 ? Value{} : Value{i_dop}, 100.0 * i_max / i_dop, random() % 2 == 0,
                    types[random() % 4]});
  }
  return rows;
}

const DataTable& violations() {
  static const DataTable table = DataTable::from_rows(violation_keys(), violation_rows(kRows));
  return table;
}

DataTable models() {
  Rows rows;
  // Covers every rm_id that violation_rows() can draw, each once, so the left join finds exactly
  // one match per row and keeps the row count.
  for (std::int64_t rm = 0; rm < 100; ++rm) rows.push_back({rm, fmt::format("Модель {}.rg2", rm), rm % 2 == 0});
  return DataTable::from_rows({"rm_id", "Имя файла", "Зимний"}, rows);
}

void set_rows(benchmark::State& state) {
  // Called after the loop, when the iteration count is final. It fits because each operation
  // handles kRows rows per iteration.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

void BuildFromRows(benchmark::State& state) {
  const Rows rows = violation_rows(kRows);
  for (auto _ : state) benchmark::DoNotOptimize(DataTable::from_rows(violation_keys(), rows));
  set_rows(state);
}

void AppendRows(benchmark::State& state) {
  const Rows rows = violation_rows(kRows);
  for (auto _ : state) {
    DataTable table = DataTable::from_rows(violation_keys(), {});
    // Space is reserved up front, so the loop measures appending without repeated growth of the
    // table.
    table.reserve_rows(rows.size());
    for (const auto& row : rows) table.append_row(row);
    benchmark::DoNotOptimize(table);
  }
  set_rows(state);
}

void ReadEveryCell(benchmark::State& state) {
  const DataTable& table = violations();
  for (auto _ : state) {
    std::size_t texts = 0;
    Value scratch;
    // Goes column by column with one scratch value for all cells. The count depends on every cell,
    // so the reads can't be dropped. An item in the reported rate is a row, here twelve cells.
    for (const Column& column : table.columns())
      for (std::size_t r = 0; r < column.size(); ++r) texts += is_text(column.cell(r, scratch)) ? 1 : 0;
    benchmark::DoNotOptimize(texts);
  }
  set_rows(state);
}

void SortTwoKeys(benchmark::State& state) {
  const DataTable& table = violations();
  // About 75 rows share each of the 2,000 element names, so the second key decides many
  // comparisons.
  for (auto _ : state) benchmark::DoNotOptimize(sort_rows(table, {"Элемент", {"i_max", false}}));
  set_rows(state);
}

void GroupMaxThreeKeys(benchmark::State& state) {
  const DataTable& table = violations();
  for (auto _ : state)
    benchmark::DoNotOptimize(GroupBy(table, {"s_key", "Год", "РБУ"})
                                 .aggregate({{"i_max", Aggregation::Max}, {"i_zag", Aggregation::Max}}));
  set_rows(state);
}

void LeftJoinModels(benchmark::State& state) {
  const DataTable& table = violations();
  const DataTable lookup = models();
  for (auto _ : state) benchmark::DoNotOptimize(left_join(table, lookup, {"rm_id"}));
  set_rows(state);
}

void FilterByColumn(benchmark::State& state) {
  const DataTable& table = violations();
  for (auto _ : state)
    benchmark::DoNotOptimize(filter_rows(table, "Тип СРС", [](const Value& v) { return v == Value("О"); }));
  set_rows(state);
}

void ConcatTwoHalves(benchmark::State& state) {
  const DataTable first = head(violations(), kRows / 2);
  const DataTable second = head(violations(), kRows / 2);
  for (auto _ : state) benchmark::DoNotOptimize(concat_rows({first, second}, {.ignore_labels = true}));
  set_rows(state);
}

void PivotMaxima(benchmark::State& state) {
  // s_key and the element name are drawn independently, giving up to four million index pairs for
  // 150,000 rows. Most result rows therefore come from a single source row, and much of the table
  // is fill.
  const PivotSpec spec{.index = {"s_key", "Элемент"},
                       .columns = {"Год", "РБУ"},
                       .values = {"i_max", "i_dop_r", "i_zag"},
                       .fill = std::string("-")};
  const DataTable& table = violations();
  for (auto _ : state) benchmark::DoNotOptimize(pivot_table(table, spec));
  set_rows(state);
}

BENCHMARK(BuildFromRows)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendRows)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEveryCell)->Unit(benchmark::kMillisecond);
BENCHMARK(SortTwoKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupMaxThreeKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(LeftJoinModels)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterByColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(ConcatTwoHalves)->Unit(benchmark::kMillisecond);
BENCHMARK(PivotMaxima)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto

BENCHMARK_MAIN();
