// The combination loop's own costs. The role assignments of the types "О", "Р" and "РО" over 400
// candidate branches (about 80,000 in calc) with a step that does nothing; and one restore of the
// initial state with one branch switched off on case2383wp (imported as grid_import does).

#include <benchmark/benchmark.h>

#include "core/text/path_text.h"
#include "domain/with_disable/combination_enumeration.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/manager_combination.h"
#include "domain/with_disable/switching.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"
#include "vocabulary/counter_id/counter_id.h"

namespace {

using namespace velto;
using namespace velto::contingency;

// Measures two parts of the combination loop separately: handing out roles to candidate branches,
// and restoring a model before switching one branch off. The first part works on a synthetic table
// and needs no model. The second shares a model that grid() builds once, with its initial state
// saved before any timing. Both initialise the same counters themselves, so either can run alone.
DataTable branch_candidates(std::size_t count) {
  Rows rows;
  for (std::size_t k = 0; k < count; ++k) {
    // Branch k joins nodes k+1 and k+2, so k = 0 gives the key "1,2" and no key repeats.
    const std::string key = std::to_string(k + 1) + "," + std::to_string(k + 2);
    rows.push_back({Value{std::string("vetv")}, Value{key}, Value{key}, Value{std::int64_t(k)}, Value{}, Value{}, Value{}});
  }
  return DataTable::from_rows({"table", "s_key", "key", "index", "repair_scheme", "disable_scheme", "double_repair_scheme"},
                              rows);
}

void BM_AssignmentsOf400Branches(benchmark::State& state) {
  CounterID::init({"rm_id", "comb_id", "action_id"});
  const DataTable frame = branch_candidates(400);
  std::size_t assignments = 0;
  for (auto _ : state) {
    // Cleared on each pass, so the reported counter is the number for one pass and not the sum
    // over iterations.
    assignments = 0;
    ManagerCombination mg_comb("РО");
    // Each type goes with the number of elements it combines: one for a lone outage or repair, two
    // for a repair with an outage.
    for (const auto& [type, count] : {std::pair{"О", 1}, std::pair{"Р", 1}, std::pair{"РО", 2}})
      enumerate_assignments(frame, count, {}, type, "calc", [&](std::unique_ptr<ManagerCommutator> comb) {
        mg_comb.set_commutator(std::move(comb));  // the step does nothing with it
        ++assignments;
      });
  }
  state.counters["assignments"] = static_cast<double>(assignments);
}
BENCHMARK(BM_AssignmentsOf400Branches)->Unit(benchmark::kMillisecond);

struct Grid {
  test::TempDir dir{"velto-bench"};
  // Declared after dir and therefore destroyed before it, so the model is gone before the
  // directory object that holds its file.
  std::unique_ptr<rastr::RastrModelGostCalc> rm;
};

Grid& grid() {
  static Grid g;
  static const bool ready = [] {
    rastr::TemplateMap map;
    for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
      map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    const auto path = g.dir / text::to_path("Зимний максимум 2026.rg2");
    const auto network = test::load_matpower_network(test::grids_dir() / "case2383wp.m");
    test::workspace_of(network, 1.0)->save(text::path_text(path), test::rastr_template("rg2"));
    g.rm = std::make_unique<rastr::RastrModelGostCalc>(path);
    g.rm->fl.load();
    // Both saves must follow the load: they record the freshly loaded state, which
    // recover_date_tables() brings back in the benchmark.
    g.rm->dt.save_date_tables();
    g.rm->dt_recovery.save_date_tables();
    return true;
  }();
  (void)ready;
  return g;
}

void BM_RestoreAndApplyOnCase2383wp(benchmark::State& state) {
  Grid& g = grid();
  CounterID::init({"rm_id", "comb_id", "action_id"});
  const ContingencyModel model(*g.rm);
  // The key is read from row 100, and the element below gets the same index 100. The two must
  // change together, or the element would name one branch and point at another.
  const std::string key = rastr::digits_to_short_key(g.rm->dt.vetv().i_key.at(100));
  auto element = std::make_shared<ElementCombinations>(ElementCombinations::Fields{"vetv", key, key, 100});
  ManagerCombination mg_comb("О", RoleElements{{KeyNameElementComb::DISABLE, element}});
  for (auto _ : state) {
    // Restoring comes first, so every iteration switches the branch off from the same initial
    // state. Without it, the second pass would find the branch already off.
    g.rm->dt_recovery.recover_date_tables();
    benchmark::DoNotOptimize(disable_elements_in_rm(model, mg_comb));
  }
}
BENCHMARK(BM_RestoreAndApplyOnCase2383wp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
