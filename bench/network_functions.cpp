// Network functions on large grids imported as grid_import does: the network analysis of
// case9241pegase (alone and with the marking over all nodes), and equivalencing a third of
// case2383wp's nodes with the before/after comparison of the rest.

#include <benchmark/benchmark.h>

#include <algorithm>

#include <fmt/format.h>

#include "core/text/path_text.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_fun/equivalent_networks.h"
#include "infrastructure/rastr/rastr_model_fun/rm_graph_analysis.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;

// Each grid is converted from its .m file the first time it is asked for and kept as an .rg2 file
// in a static temporary folder, so later calls only return the path. The template map is set once,
// before any model is opened. The analysis benchmark reuses one loaded model for all passes, while
// the equivalencing benchmark loads a new one each time, because it changes the network.
std::filesystem::path imported(const std::string& name) {
  static test::TempDir dir{"velto-bench"};
  static const bool templates = [] {
    rastr::TemplateMap map;
    for (const auto& [extension, pattern] : rastr::RASTR_PATTERN_NAME)
      map[std::string(pattern)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    return true;
  }();
  (void)templates;
  const auto path = dir / text::to_path(name + ".rg2");
  if (!std::filesystem::exists(path)) {
    const auto network = test::load_matpower_network(test::grids_dir() / (name + ".m"));
    test::workspace_of(network, 1.0)->save(text::path_text(path), test::rastr_template("rg2"));
  }
  return path;
}

void BM_NetworkAnalysis9241(benchmark::State& state) {
  rastr::RastrModel model(imported("case9241pegase"));
  model.fl.load();
  // The regime is calculated once, before the analysis object is made and outside the timed loop.
  model.rgm("bench");
  rastr::NetworkAnalysis analysis(model);
  const bool marking = state.range(0) != 0;
  for (auto _ : state) analysis.network_analysis(marking, "disable", "");
}
// The two arguments give two separate runs, without and with the marking.
BENCHMARK(BM_NetworkAnalysis9241)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EquivalenceThird2383(benchmark::State& state) {
  const auto path = imported("case2383wp");
  for (auto _ : state) {
    state.PauseTiming();
    rastr::RastrModel model(path);
    model.fl.load();
    model.rgm("bench");
    std::vector<std::int64_t> numbers;
    for (const Row& row : model.tb->node().get_array("ny", "")) numbers.push_back(as_int(row[0]));
    std::sort(numbers.begin(), numbers.end());
    // After sorting, a third of the numbers lie below this one: with 2383 nodes the index is 794,
    // so 794 nodes fall under the bound. Sorting matters because the table need not be in number
    // order.
    const std::int64_t bound = numbers[numbers.size() / 3];
    state.ResumeTiming();
    // The two selections share the bound, so each node falls into exactly one of them.
    const std::string report =
        rastr::EquivalentNetworks::equivalence(model, fmt::format("ny<{}", bound), fmt::format("ny>={}", bound));
    // The label is the first line of the report. Without a line break, find returns npos and
    // substr keeps the whole text.
    state.SetLabel(report.substr(0, report.find('\n')));
  }
}
BENCHMARK(BM_EquivalenceThird2383)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
