// A 200-line command text on case9241pegase (imported as grid_import does): edits with selections,
// formulas with model-value links (10 lines, each calculating the regime once), repeat conditions,
// deletes, additions, duplicates and key changes. The text's own cost is its time minus that of ten
// regime calculations, measured on the same model.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "core/text/path_text.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;

// Prepares one model file and times two things on it: a 200-line command text, and ten bare regime
// calculations to subtract from that time. grid() builds the case on first use and hands both
// benchmarks the same saved path and the same node numbers. command_text() turns those numbers
// into text without touching the model. Each benchmark loads its own model from the file, so edits
// made by one never reach the other.
struct Case {
  test::TempDir dir{"velto-bench"};
  std::filesystem::path model_path;
  std::vector<std::int64_t> nodes;
};

Case& grid() {
  static Case c;
  // The initialiser of this static runs the setup once, and later calls go straight to the return.
  // If the setup throws, the next call tries again.
  static const bool ready = [] {
    Case& made = c;
    rastr::TemplateMap map;
    for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
      map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    made.model_path = made.dir / text::to_path("Зимний максимум 2026.rg2");
    const auto network = test::load_matpower_network(test::grids_dir() / "case9241pegase.m");
    auto ws = test::workspace_of(network, 1.0);
    ws->save(text::path_text(made.model_path), test::rastr_template("rg2"));
    rastr::RastrModelGOST model(made.model_path);
    model.fl.load();
    // Only nodes with pn above 1 are taken, so the later scaling of pn acts on a nonzero value.
    for (const Row& row : model.tb->node().get_array("ny", "pn>1")) made.nodes.push_back(as_int(row[0]));
    return true;
  }();
  (void)ready;
  return c;
}

std::string command_text(const std::vector<std::int64_t>& n) {
  std::vector<std::string> lines;
  // Steps through the nodes 37 apart and wraps at the end, so neighbouring lines address scattered
  // nodes: i = 2 gives n[74] when there are more than 74 nodes. The list must not be empty,
  // because its size is the divisor.
  const auto node = [&](std::size_t i) { return n[(i * 37) % n.size()]; };
  for (std::size_t i = 0; i < 60; ++i) lines.push_back(fmt::format("изменить [{}: pn=pn*1.001; qn=qn*0.999]", node(i)));
  for (std::size_t i = 0; i < 30; ++i)
    lines.push_back(fmt::format("изменить [node.uhom>{}: sel={}] # выборка", 100 + i, i % 2));
  // The factor 0 keeps qn at its value while the linked node still has to be read.
  for (std::size_t i = 0; i < 10; ++i)
    lines.push_back(fmt::format("изменить [{}: qn=qn + 0*{}: qn]", node(100 + i), node(200 + i)));
  for (std::size_t i = 0; i < 10; ++i) lines.push_back(fmt::format("изменить [{}: pn=pn] {{season: зим*}}", node(300 + i)));
  for (std::size_t i = 0; i < 10; ++i)
    lines.push_back(fmt::format("изменить [{}: pn=pn*1.0] {{season: зим & max_min: макс}}", node(400 + i)));
  for (std::size_t i = 0; i < 20; ++i)
    lines.push_back(fmt::format("добавить [node: ny={}; name=Новый {}; uhom=110]", 9000000 + i, i));
  for (std::size_t i = 0; i < 20; ++i) lines.push_back(fmt::format("дублировать [{}: {}]", 9000000 + i, 9100000 + i));
  for (std::size_t i = 0; i < 20; ++i)
    lines.push_back(fmt::format("изменить ключ [{}: {}]", 9100000 + i, 9200000 + i));
  // Closes a chain that depends on line order: 9000000 is added, duplicated as 9100000, rekeyed to
  // 9200000, and then both remaining numbers are deleted.
  for (std::size_t i = 0; i < 20; ++i) lines.push_back(fmt::format("удалить [{}; {}]", 9000000 + i, 9200000 + i));
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

void BM_CommandText200Lines(benchmark::State& state) {
  Case& c = grid();
  const std::string text = command_text(c.nodes);
  for (auto _ : state) {
    state.PauseTiming();
    // The text changes its model, so each iteration loads a new one with the clock paused.
    rastr::RastrModelGOST model(c.model_path);
    model.fl.load();
    state.ResumeTiming();
    benchmark::DoNotOptimize(rastr::StringCommand::many(model, text));
  }
}
BENCHMARK(BM_CommandText200Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TenRegimeCalculations(benchmark::State& state) {
  Case& c = grid();
  rastr::RastrModelGOST model(c.model_path);
  model.fl.load();
  for (auto _ : state)
    for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(model.rgm("bench"));
}
BENCHMARK(BM_TenRegimeCalculations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
