// Cost of the child-process pool: one empty child from start to end, and a run of 40 empty
// children 8 at a time. Each child is this executable started in worker mode and builds its
// configuration first, as the program's children do.
#include <benchmark/benchmark.h>

#include "child_process_bench_main.h"

#include "infrastructure/concurrency/process_escort.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/concurrency/worker_targets.h"
#include "support/temp_dir.h"

namespace {

// Registers its start and end and does nothing else.
void empty_model(const std::string& path_rm, velto::IExchange& exchange, velto::IResults& results,
                 const std::shared_ptr<velto::InterProcessLock>& lock, const velto::NamedArgs&) {
  velto::ProcessEscort escort(path_rm);
  escort.fix_beginning_process(exchange, lock);
  escort.fix_end_process(exchange, results, {});
}

void register_bench_targets() { velto::worker_targets::add("bench.empty", empty_model); }

void run_pool(benchmark::State& state, int files, int at_once) {
  velto::test::TempDir dir("velto-bench");
  std::vector<std::filesystem::path> models;
  for (int i = 0; i < files; ++i) models.push_back(dir / ("model" + std::to_string(i) + ".rg2"));
  velto::PoolOptions options;
  options.count_process = at_once;
  options.run_folder = dir.path();
  for (auto _ : state) {
    const auto run = velto::RunMultiprocessing::execute(models, "bench.empty", options);
    if (static_cast<int>(run.exchange.end.size()) != files) state.SkipWithError("a child did not end");
  }
}

void BM_OneEmptyChild(benchmark::State& state) { run_pool(state, 1, 1); }
void BM_FortyEmptyChildrenEightAtOnce(benchmark::State& state) { run_pool(state, 40, 8); }

BENCHMARK(BM_OneEmptyChild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FortyEmptyChildrenEightAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return run_child_process_benchmarks(argc, argv, register_bench_targets); }
