#pragma once
// main() of a benchmark whose runs start this executable again as pool children: as in the
// program, every child builds its configuration before it takes its task.

#include <benchmark/benchmark.h>

#include "application/child_process_parts.h"
#include "core/log/log.h"
#include "infrastructure/concurrency/worker_mode.h"
#include "infrastructure/config/process_config.h"

inline int run_child_process_benchmarks(int argc, char** argv, velto::Registration register_bench_targets) {
  velto::build_process_config();
  velto::run_worker_if_requested(argc, argv, {velto::register_child_process_parts, register_bench_targets});
  velto::log::install_sinks({}, spdlog::level::warn);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
