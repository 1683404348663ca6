// The combined model check (branches, nodes and generators, check only) on case9241pegase imported
// as grid_import does, and the name clean-up of its node names. Target: the check under 200 ms.

#include <benchmark/benchmark.h>

#include "core/text/path_text.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_model_mixin/check_parameters.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;

// Both benchmarks open the same model file, which grid() converts and saves on its first call and
// then only points to. Each loads its own model before the timed loop and uses it for all passes,
// so loading is not part of either time. The temporary folder belongs to a static object and lasts
// until the program exits.
struct Case {
  test::TempDir dir{"velto-bench"};
  std::filesystem::path model_path;
};

Case& grid() {
  static Case c;
  // The lambda runs once, when this static is initialised. It sets the templates first and
  // model_path before the save that uses it.
  static const bool ready = [] {
    rastr::TemplateMap map;
    for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
      map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    c.model_path = c.dir / text::to_path("Зимний максимум 2026.rg2");
    const auto network = test::load_matpower_network(test::grids_dir() / "case9241pegase.m");
    auto ws = test::workspace_of(network, 1.0);
    ws->save(text::path_text(c.model_path), test::rastr_template("rg2"));
    return true;
  }();
  (void)ready;
  return c;
}

void BM_CombinedCheck(benchmark::State& state) {
  rastr::RastrModelGOST model(grid().model_path);
  model.fl.load();
  // The result is handed to DoNotOptimize so that the compiler can't treat it as unused.
  for (auto _ : state) benchmark::DoNotOptimize(rastr::CheckParameters()(model));
}
BENCHMARK(BM_CombinedCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NodeNameCleanUp(benchmark::State& state) {
  rastr::RastrModelGOST model(grid().model_path);
  model.fl.load();
  // The text names the columns to treat: a table, a colon and its columns separated by commas,
  // with a semicolon between tables. Here that is two columns of node and one of vetv.
  for (auto _ : state) rastr::CheckParameters::txt_field_right(model, "node:name,dname;vetv:dname");
}
BENCHMARK(BM_NodeNameCleanUp)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
