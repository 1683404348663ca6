// A loading of case2383wp to its limit: loads' P and Q and generators' P grow by their base values
// per unit of λ (as the grids' nose is defined), standard steps from h = 1 halved down to 0.01.

#include "engine/trajectory/loading_trajectory.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velto;

Value whole(std::int64_t v) { return Value{v}; }

void load_to_limit(benchmark::State& state) {
  const auto net = test::load_matpower_network(test::grids_dir() / "case2383wp.m");
  double lambda = 0;
  int calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto ws = test::workspace_of(net, 1.0);
    ws->new_file(test::rastr_template("ut2"));
    ws->tables().item("ut_common")->read_safe_array(engine::LoadMode::Load, "tip,iter,step,eps",
                                                    {{whole(0), whole(1000), Value(1.0), Value(0.01)}});
    Rows nodes, generators;
    for (const auto& n : net.nodes)
      if (n.load_mw != 0 || n.load_mvar != 0) nodes.push_back({whole(n.number), Value(n.load_mw), Value(n.load_mvar)});
    for (const auto& g : net.generators)
      if (g.in_service) generators.push_back({whole(g.number), Value(g.p_mw)});
    ws->tables().item("ut_node")->read_safe_array(engine::LoadMode::Load, "ny,pn,qn", nodes);
    ws->tables().item("ut_Gen")->read_safe_array(engine::LoadMode::Load, "Num,P", generators);
    state.ResumeTiming();
    calls = 1;
    if (ws->step_ut("i") != engine::kStepSuccess) state.SkipWithError("initial regime not balanced");
    int answer = engine::kStepSuccess;
    while (answer == engine::kStepSuccess) {
      answer = ws->step_ut("z");
      ++calls;
    }
    lambda = engine::loading_lambda(*ws);
  }
  state.counters["lambda"] = lambda;
  state.counters["step_calls"] = calls;
}

BENCHMARK(load_to_limit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
