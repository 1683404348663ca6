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

BENCHMARK_CAPTURE(solve_case, case118, "case118")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_case, case2869pegase, "case2869pegase")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_case, case9241pegase, "case9241pegase")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
