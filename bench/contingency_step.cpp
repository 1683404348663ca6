// The step of a combination against the bare regime calculation on pglib_opf_case2383wp_k imported
// as grid_import does (ratings as permissible currents, every branch controlled): the single outages
// of the 247 branches of 220 kV and above, then the first 2,000 repair-with-outage pairs of them.
// Full step: restore, apply, step (name, rows, regime, violation search, violation rows) and the model's
// writes of its rows, each of a write's worth as a model process makes them; bare: restore and apply untimed, the regime alone timed.
// SQLite alone: rows of the same count and shape written straight through SQLite's own interface, the
// least any write of them can cost.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/path_text.h"
#include "domain/with_disable/control_step.h"
#include "domain/with_disable/filter_combination.h"
#include "domain/with_disable/manager_combination.h"
#include "domain/with_disable/switching.h"
#include "domain/with_disable/violations/breach_rows.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "infrastructure/table_DB/work_database_writer.h"
#include "support/matpower/matpower_network.h"
#include "support/matpower/matpower_ratings.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"
#include "vocabulary/counter_id/counter_id.h"
#include "vocabulary/counter_id/save_info.h"

namespace {

using namespace velto;
using namespace velto::contingency;

struct Grid {
  test::TempDir dir{"velto-bench"};
  std::unique_ptr<rastr::RastrModelGostCalc> rm;
  std::vector<ElementPtr> candidates;
};

Grid& grid() {
  static Grid g;
  static const bool ready = [] {
    CounterID::init({"rm_id", "comb_id", "action_id"});
    CounterID::set_id("rm_id", 1);
    rastr::TemplateMap map;
    for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
      map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    const auto path = g.dir / text::to_path("Зимний максимум 2026.rg2");
    const auto c = test::read_matpower_case(test::grids_dir() / "pglib_opf_case2383wp_k.m");
    const auto network = test::to_network(c);
    auto ws = test::workspace_of(network, 1.0);
    test::apply_matpower_ratings(ws->tables(), c, network);
    ws->save(text::path_text(path), test::rastr_template("rg2"));
    g.rm = std::make_unique<rastr::RastrModelGostCalc>(path);
    g.rm->fl.load();
    for (const char* table : {"node", "vetv"}) (*g.rm->tb)(table).calc_sel("", "all_control", Value{std::int64_t{1}});
    g.rm->calc_dtn(Value{0.0});
    g.rm->rgm("bench");
    g.rm->dt.save_date_tables();
    g.rm->dt_recovery.save_date_tables();
    std::map<std::int64_t, double> kv;
    for (const auto& n : network.nodes) kv[n.number] = n.nominal_kv;
    for (const auto& br : network.branches) {
      if (br.state != 0 || std::min(kv.at(br.from), kv.at(br.to)) < 220.0) continue;
      std::string key = std::to_string(br.from) + "," + std::to_string(br.to);
      if (br.parallel) key += "," + std::to_string(br.parallel);
      const long index = g.rm->dt.vetv().skey_i.at(key);
      g.candidates.push_back(std::make_shared<ElementCombinations>(ElementCombinations::Fields{"vetv", key, key, index}));
    }
    return true;
  }();
  (void)ready;
  return g;
}

// The single outages, then the first 2,000 repair-with-outage pairs.
std::vector<std::unique_ptr<ManagerCombination>> combinations(const Grid& g) {
  std::vector<std::unique_ptr<ManagerCombination>> out;
  for (const auto& element : g.candidates)
    out.push_back(std::make_unique<ManagerCombination>("О", RoleElements{{KeyNameElementComb::DISABLE, element}}));
  std::size_t pairs = 0;
  for (std::size_t r = 0; r < g.candidates.size() && pairs < 2000; ++r)
    for (std::size_t o = 0; o < g.candidates.size() && pairs < 2000; ++o) {
      if (o == r) continue;
      out.push_back(std::make_unique<ManagerCombination>(
          "РО", RoleElements{{KeyNameElementComb::REPAIR, g.candidates[r]}, {KeyNameElementComb::DISABLE, g.candidates[o]}}));
      ++pairs;
    }
  return out;
}

// The violation store's work: every found table into the model's rows with the step's ids, appended to
// the work database whenever the rows held reach a write's worth, as a model process does.
class CollectingOptions final : public IChildOptions {
 public:
  explicit CollectingOptions(SaveInfo& rows) : rows_(&rows) {}
  void all_for_control(bool, const Breach& breach, const InfoRow&) override {
    violation_rows_ += add_breach_rows(breach, *rows_);
    if (rows_->row_count() >= ROWS_PER_WRITE) write();
  }
  void for_action(const Breach&) override {}
  // The rest of the rows, at the model's end.
  void write() {
    const auto start = std::chrono::steady_clock::now();
    rows_->save_to_sql();
    write_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::size_t violation_rows() const { return violation_rows_; }
  double write_seconds() const { return write_seconds_; }

 private:
  SaveInfo* rows_;
  std::size_t violation_rows_ = 0;
  double write_seconds_ = 0.0;
};

// The rows of a stored table, 0 without it.
std::size_t stored_row_count(const std::filesystem::path& db_path, const char* table) {
  sqlite3* db = nullptr;
  std::size_t rows = 0;
  if (sqlite3_open_v2(text::path_text(db_path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* count = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM \"") + table + "\"";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
      rows = static_cast<std::size_t>(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
  }
  sqlite3_close(db);
  return rows;
}

void BM_StepPerCombination(benchmark::State& state) {
  Grid& g = grid();
  register_work_database();
  const auto list = combinations(g);
  const ContingencyModel model(*g.rm);
  std::size_t not_modelled = 0;
  std::size_t violation_rows = 0;
  double write_seconds = 0.0;
  for (auto _ : state) {
    CounterID::set_id("comb_id", 1);
    SaveInfo rows(g.dir / "Данные.db");
    CollectingOptions options(rows);
    MakeActionForDisable step(model, rows, options, control_class().at("calc")(model, rows, options));
    FilterCombination filter;
    for (const auto& mg_comb : list) {
      g.rm->dt_recovery.recover_date_tables();
      disable_elements_in_rm(model, *mg_comb);
      step.go_action(*mg_comb, filter);
    }
    violation_rows = options.violation_rows();
    options.write();
    write_seconds = options.write_seconds();
    not_modelled = stored_row_count(g.dir / "Данные.db", "NOT_MODELED");
  }
  // VELTO_BENCH_KEEP_DB: where the written work database is copied, to compare builds.
  if (const char* keep = std::getenv("VELTO_BENCH_KEEP_DB"))
    std::filesystem::copy_file(g.dir / "Данные.db", keep, std::filesystem::copy_options::overwrite_existing);
  state.counters["combinations"] = static_cast<double>(list.size());
  state.counters["not_modelled"] = static_cast<double>(not_modelled);
  state.counters["rows_per_combination"] = static_cast<double>(violation_rows) / static_cast<double>(list.size());
  state.counters["write_s"] = write_seconds;
  state.counters["ms_per_combination"] = benchmark::Counter(
      static_cast<double>(list.size()) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepPerCombination)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_BareRegimePerCombination(benchmark::State& state) {
  Grid& g = grid();
  const auto list = combinations(g);
  const ContingencyModel model(*g.rm);
  for (auto _ : state) {
    for (const auto& mg_comb : list) {
      state.PauseTiming();
      g.rm->dt_recovery.recover_date_tables();
      disable_elements_in_rm(model, *mg_comb);
      state.ResumeTiming();
      benchmark::DoNotOptimize(g.rm->rgm("bench"));
    }
  }
  state.counters["ms_per_combination"] = benchmark::Counter(
      static_cast<double>(list.size()) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareRegimePerCombination)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void sqlite_alone_must(int code, sqlite3* db) {
  if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The HIGH_I rows of the full step without any layer of ours: name and key texts, five reals (whole
// numbers, as the rounded currents and loadings mostly are), three ids; one transaction, statements of
// 99 rows (990 parameters), each text bound without a copy, pages of 64 KiB as the work database has.
void BM_SqliteAloneRowsPerCombination(benchmark::State& state) {
  constexpr long kCombinations = 2247;
  constexpr int kRowsPerCombination = 2820;
  constexpr int kRowsPerStatement = 99;
  test::TempDir dir{"velto-bench"};
  std::vector<std::string> names, keys;
  for (int r = 0; r < kRowsPerCombination; ++r) {
    const int from = 1 + r * 7 % 2383, to = 1 + r * 13 % 2383;
    names.push_back("Узел " + std::to_string(from) + " - Узел " + std::to_string(to));
    keys.push_back(std::to_string(from) + "," + std::to_string(to));
  }
  std::string insert = "INSERT INTO HIGH_I VALUES ";
  for (int r = 0; r < kRowsPerStatement; ++r) insert += r ? ",(?,?,?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?,?,?)";
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite_alone_must(sqlite3_open(text::path_text(dir / "alone.db").c_str(), &db), db);
    sqlite_alone_must(sqlite3_exec(db,
                                   "PRAGMA page_size = 65536; DROP TABLE IF EXISTS HIGH_I; CREATE TABLE HIGH_I (\"Контролируемые элементы\" TEXT, "
                                   "s_key TEXT, i_max REAL, i_dop_r REAL, i_zag REAL, i_dop_r_av REAL, i_zag_av REAL, "
                                   "rm_id INTEGER, comb_id INTEGER, action_id INTEGER); BEGIN IMMEDIATE",
                                   nullptr, nullptr, nullptr),
                      db);
    sqlite3_stmt* statement = nullptr;
    sqlite_alone_must(sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr), db);
    for (long comb = 1; comb <= kCombinations; ++comb)
      for (int first = 0; first + kRowsPerStatement <= kRowsPerCombination; first += kRowsPerStatement) {
        for (int r = 0; r < kRowsPerStatement; ++r) {
          const int row = first + r, p = r * 10 + 1;
          sqlite3_bind_text(statement, p, names[row].data(), static_cast<int>(names[row].size()), SQLITE_STATIC);
          sqlite3_bind_text(statement, p + 1, keys[row].data(), static_cast<int>(keys[row].size()), SQLITE_STATIC);
          for (int c = 0; c < 5; ++c) sqlite3_bind_double(statement, p + 2 + c, static_cast<double>(100 + (row + c + comb) % 900));
          sqlite3_bind_int64(statement, p + 7, 1);
          sqlite3_bind_int64(statement, p + 8, comb);
          sqlite3_bind_int64(statement, p + 9, 1);
        }
        sqlite_alone_must(sqlite3_step(statement), db);
        sqlite3_reset(statement);
      }
    sqlite3_finalize(statement);
    sqlite_alone_must(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
  }
  const long rows = kCombinations * (kRowsPerCombination / kRowsPerStatement * kRowsPerStatement);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["ms_per_combination"] = benchmark::Counter(
      static_cast<double>(kCombinations) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SqliteAloneRowsPerCombination)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
