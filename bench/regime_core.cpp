// Power-flow core on public networks: one solve from the case's stored voltages (structure and
// symbolic analysis reused, as in a warm process).

#include "engine/regime/power_flow.h"
#include "support/matpower/matpower_network.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velto;

void solve_case(benchmark::State& state, const char* name) {
  const auto base = test::load_matpower_network(test::grids_dir() / (std::string(name) + ".m"));
  engine::PowerFlow pf;
  engine::RegimeSettings settings;
  settings.tolerance_mva = test::kReferenceToleranceMva;
  auto net = base;
  pf.solve(net, settings);
  int iterations = 0;
  for (auto _ : state) {
    net = base;
    const auto report = pf.solve(net, settings);
    iterations = report.iterations;
    if (report.code != engine::RegimeCode::Converged) state.SkipWithError("not converged");
  }
  state.counters["iterations"] = iterations;
}

// N-1 over the first 400 branch outages from the converged base: open, solve, restore.
void outages(benchmark::State& state) {
  auto net = test::load_matpower_network(test::grids_dir() / "case9241pegase.m");
  engine::PowerFlow pf;
  engine::RegimeSettings settings;
  pf.solve(net, settings);
  const auto base = net;
  int diverged = 0, islanded = 0, total = 0, iterations = 0;
  for (auto _ : state) {
    diverged = islanded = total = iterations = 0;
    for (std::size_t b = 0; b < 400 && b < net.branches.size(); ++b) {
      net.branches[b].state = 1;
      const auto report = pf.solve(net, settings);
      ++total;
      if (report.code != engine::RegimeCode::Converged) ++diverged;
      if (report.unsupplied_nodes > 0) ++islanded;
      iterations += report.iterations;
      net = base;
    }
  }
  state.counters["per_outage_ms"] = benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["diverged"] = diverged;
  state.counters["islanded"] = islanded;
  state.counters["iterations"] = double(iterations) / total;
  state.counters["analyses"] = pf.model().newton().analyses();
}
BENCHMARK(outages)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_CAPTURE(solve_case, case118, "case118")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_case, case2869pegase, "case2869pegase")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_case, case9241pegase, "case9241pegase")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
