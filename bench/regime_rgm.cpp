// Whole rgm calls on public networks, table reads and writes included: the first call of a workspace
// from the case's stored voltages (the full Newton path, symbolic analysis included), the same network
// calculated again in a warm workspace (it starts from its kept solution and takes no step), and N-1
// over branch outages from the converged base.

#include "engine/regime/regime_calculation.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace velto;

std::unique_ptr<engine::Workspace> case_workspace(const std::string& name, double tolerance) {
  return test::workspace_of(test::load_matpower_network(test::grids_dir() / (name + ".m")), tolerance);
}

// Saved copies of node columns that a calculation changes, written back between calls.
struct NodeState {
  std::vector<double> vras, delta;
  std::vector<std::int64_t> sta;

  explicit NodeState(engine::Workspace& ws) {
    auto& t = ws.table("node");
    vras = t.column("vras").reals();
    delta = t.column("delta").reals();
    sta = t.column("sta").ints();
  }
  void restore(engine::Workspace& ws) const {
    auto& t = ws.table("node");
    t.column("vras").reals() = vras;
    t.column("delta").reals() = delta;
    t.column("sta").ints() = sta;
  }
};

// A fresh workspace for every call, made outside the timing: the stored voltages are the start.
void rgm_first_from_stored(benchmark::State& state, const char* name) {
  const auto network = test::load_matpower_network(test::grids_dir() / (std::string(name) + ".m"));
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto ws = test::workspace_of(network, test::kReferenceToleranceMva);
    state.ResumeTiming();
    if (ws->rgm("") != 0) state.SkipWithError("not converged");
    iterations = engine::last_regime_report(*ws)->iterations;
    state.PauseTiming();
    ws.reset();
    state.ResumeTiming();
  }
  state.counters["iterations"] = iterations;
}

// The stored voltages written back before every call, but the workspace keeps the solution of the call
// before: it is the better start, so the call takes no step (reads, checks, flows and writes alone).
void rgm_repeated_kept_solution(benchmark::State& state, const char* name) {
  auto ws = case_workspace(name, test::kReferenceToleranceMva);
  const NodeState stored(*ws);
  ws->rgm("");
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stored.restore(*ws);
    state.ResumeTiming();
    if (ws->rgm("") != 0) state.SkipWithError("not converged");
    iterations = engine::last_regime_report(*ws)->iterations;
  }
  state.counters["iterations"] = iterations;
}

// Each outage: open the branch, rgm from the converged base, restore the branch and the base state.
void n_minus_1(benchmark::State& state) {
  constexpr std::size_t kOutages = 400;
  auto ws = case_workspace("case9241pegase", 1.0);
  if (ws->rgm("") != 0) state.SkipWithError("base not converged");
  const NodeState base(*ws);
  auto& vetv = ws->table("vetv");
  const int sta = vetv.find("sta");
  int diverged = 0, islanded = 0;
  long iterations = 0;
  double ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    diverged = islanded = 0;
    iterations = 0;
    for (std::size_t b = 0; b < kOutages; ++b) {
      vetv.set(sta, b, Value(std::int64_t{1}));
      if (ws->rgm("") != 0) ++diverged;
      const auto* report = engine::last_regime_report(*ws);
      if (report->unsupplied_nodes > 0) ++islanded;
      iterations += report->iterations;
      vetv.set(sta, b, Value(std::int64_t{0}));
      base.restore(*ws);
    }
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["per_outage_ms"] = ms / kOutages;
  state.counters["diverged"] = diverged;
  state.counters["islanded"] = islanded;
  state.counters["iterations"] = static_cast<double>(iterations) / kOutages;
}

BENCHMARK_CAPTURE(rgm_first_from_stored, case118, "case118")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rgm_first_from_stored, case9241pegase, "case9241pegase")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rgm_repeated_kept_solution, case118, "case118")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rgm_repeated_kept_solution, case9241pegase, "case9241pegase")->Unit(benchmark::kMillisecond);
BENCHMARK(n_minus_1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
