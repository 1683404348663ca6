// The embedded engine on a large workspace (10,000 nodes, 15,000 branches, built here): save, load,
// a two-term selection with a bulk read of 5 columns over the branches, and the memory it takes.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/schema/schema_catalog.h"
#include "engine/workspace/workspace.h"
#include "support/temp_dir.h"

namespace {

using namespace velto::engine;
using I = std::int64_t;

// A synthetic network is built once in memory and saved to a file, and the benchmarks share both
// through shared(). Saving and the two selections use the workspace in memory, while loading reads
// the file into a new workspace on each pass. After the benchmarks, main() starts this executable
// again with --load-only, so that peak memory is taken in a process that never built the network.
constexpr int kNodes = 10000;
constexpr int kBranches = 15000;

// The kind must be one that find_template_spec knows, since its result is dereferenced straight
// away.
std::string template_path(const char* kind) {
  return velto::text::path_text(velto::test::source_root() / "resources" / "rastr_templates" /
                                velto::text::to_path(find_template_spec(kind)->name));
}

std::unique_ptr<Workspace> build_network() {
  auto ws = std::make_unique<Workspace>(engine_calculations());
  ws->new_file(template_path("rg2"));
  // The fixed seed repeats the same data on each run. Values inside a braced list are evaluated
  // from left to right, so the order of the draws is fixed as well, and adding or moving one
  // shifts all the later values.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Rows nodes;
  // The values must stay in the order of the column list passed to read_safe_array below. Each
  // 50th node, 200 in all, gets a nonzero pg range and tip 2, and each 97th gets sta 1.
  for (int n = 1; n <= kNodes; ++n)
    nodes.push_back({I{n}, "Узел " + std::to_string(n), I{n % 40 + 1}, n % 3 ? 110.0 : 220.0, 100 * unit(random),
                     30 * unit(random), n % 50 ? 0.0 : 200 * unit(random), 0.0, I{n % 50 ? 1 : 2},
                     I{n % 97 == 0}, 108 + 6 * unit(random), -10 * unit(random)});
  ws->tables().item("node")->read_safe_array(LoadMode::Load, "ny,name,na,uhom,pn,qn,pg,vzd,tip,sta,vras,delta", nodes);
  Rows branches;
  // The end nodes repeat after 10,000 branches, and the third value, b / kNodes, tells the repeats
  // apart. For example, b = 1 gives 2, 7920, 0 and b = 10001 gives 2, 7920, 1. The largest
  // product, 14999 * 7919, still fits in a 32-bit int.
  for (int b = 0; b < kBranches; ++b) {
    const int ip = b % kNodes + 1;
    const int iq = (b * 7919) % kNodes + 1;
    branches.push_back({I{ip}, I{iq}, I{b / kNodes}, I{b % 211 == 0}, 2 * unit(random), 20 * unit(random),
                        -100 * unit(random), b % 9 ? 0.0 : 0.5, 600.0, 500 * unit(random), 500 * unit(random),
                        100 * unit(random), 30 * unit(random), "ЛЭП " + std::to_string(b)});
  }
  ws->tables().item("vetv")->read_safe_array(LoadMode::Load, "ip,iq,np,sta,r,x,b,ktr,i_dop_r,ib,ie,pl_ip,ql_ip,name",
                                             branches);
  return ws;
}

// Peak resident memory of this process image (VmHWM; ru_maxrss would carry the parent's over exec).
long max_rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The text after the six characters of the label is blanks, a number and a unit. std::stol skips
  // the blanks and stops at the unit. If the file can't be read or has no such line, the result is
  // 0.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct Shared {
  velto::test::TempDir dir{"velto-bench"};
  std::string file;
  std::unique_ptr<Workspace> ws;
};

Shared& shared() {
  static Shared s;
  // A filled path marks the data as built, so later calls return here.
  if (!s.file.empty()) return s;
  s.ws = build_network();
  s.file = velto::text::path_text(s.dir / "large.rg2");
  s.ws->save(s.file, template_path("rg2"));
  return s;
}

void BM_SaveLargeWorkspace(benchmark::State& state) {
  Shared& s = shared();
  for (auto _ : state) s.ws->save(s.file, template_path("rg2"));
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(velto::text::to_path(s.file))) / 1e6;
}

void BM_LoadLargeWorkspace(benchmark::State& state) {
  Shared& s = shared();
  for (auto _ : state) {
    // The workspace is created and destroyed inside the loop, so both count towards the load time.
    Workspace ws(engine_calculations());
    ws.load(LoadMode::Load, s.file, template_path("rg2"));
    benchmark::DoNotOptimize(ws.tables().count());
  }
}

void BM_SelectAndReadFiveColumns(benchmark::State& state) {
  Shared& s = shared();
  auto vetv = s.ws->tables().item("vetv");
  std::size_t rows = 0;
  for (auto _ : state) {
    // The build does not fill i_zag, unlike the columns in the condition of
    // BM_SelectStoredColumnsAndRead, so comparing the two benchmarks shows what such a column
    // costs.
    vetv->set_sel("!sta & i_zag > 50");
    rows = vetv->write_safe_array("ip,iq,np,pl_ip,i_zag").size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_SelectStoredColumnsAndRead(benchmark::State& state) {
  Shared& s = shared();
  auto vetv = s.ws->tables().item("vetv");
  for (auto _ : state) {
    // Both columns are filled by the build. pl_ip is spread evenly from 0 to 100, so about four
    // fifths of the branches with sta 0 pass, close to 12,000 rows.
    vetv->set_sel("sta=0 & pl_ip>20");
    benchmark::DoNotOptimize(vetv->write_safe_array("ip,iq,np,pl_ip,ql_ip").size());
  }
}

BENCHMARK(BM_SaveLargeWorkspace)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadLargeWorkspace)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectAndReadFiveColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectStoredColumnsAndRead)->Unit(benchmark::kMillisecond);

// Peak memory of a fresh process that only loads the workspace file: this executable again.
void report_memory(const char* self) {
  const std::string file = shared().file;
  pid_t child = 0;
  std::string flag = "--load-only";
  // The argument array needs writable pointers and a closing null. The strings behind them are
  // locals that outlive the call.
  char* argv[] = {const_cast<char*>(self), flag.data(), const_cast<char*>(file.c_str()), nullptr};
  // posix_spawn does not search PATH, so self has to be a usable path to the executable. It
  // reports failure through a nonzero return value.
  if (posix_spawn(&child, self, nullptr, nullptr, argv, environ) != 0) {
    std::printf("could not start %s\n", self);
    return;
  }
  int status = 0;
  // Waiting keeps the temporary folder, and the file the child is loading, in place until the
  // child has finished.
  waitpid(child, &status, 0);
}

int load_only(const std::string& file) {
  // The peak can only grow, so it is read before the workspace exists, to show what the process
  // needed without it.
  const long before = max_rss_kb();
  Workspace ws(engine_calculations());
  ws.load(LoadMode::Load, file, template_path("rg2"));
  std::printf("Workspace of %d nodes and %d branches: peak resident memory %.1f MB (%.1f MB before loading)\n",
              kNodes, kBranches, static_cast<double>(max_rss_kb()) / 1024, static_cast<double>(before) / 1024);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  velto::log::install_sinks({}, spdlog::level::warn);
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it recognises and leaves this one. The child returns here before
  // any benchmark runs, and so never starts a child of its own.
  if (argc > 2 && std::string(argv[1]) == "--load-only") return load_only(argv[2]);
  benchmark::RunSpecifiedBenchmarks();
  report_memory(argv[0]);
  benchmark::Shutdown();
  return 0;
}
