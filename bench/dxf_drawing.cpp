// A drawing of a large model: 2,000 graphics nodes and 3,000 branches, three texts each (about 20,000
// DXF entities), built here on a copy of the sample model. save_model_graphics (export, read, filter,
// render, save) and reading and rendering alone (DXF to SVG); the whole picture also at 10,000 and
// 100,000 elements. Run by hand: build/bench/bench_dxf_drawing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/dxf/converter.h"
#include "infrastructure/dxf/dxf_reader.h"
#include "infrastructure/dxf/model_graphics.h"
#include "infrastructure/dxf/renderer.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;
using I = std::int64_t;

// Builds a synthetic grid model and times the way from its graphics to an SVG picture, both whole
// and in stages. model() creates a grid for each requested size and keeps it, so benchmarks of the
// same size share it. The stage benchmarks first export their own DXF file and then time reading
// or rendering alone. All output goes to one temporary folder.
constexpr int kColumns = 50;  // nodes on a grid of 50 columns
constexpr int kNodes = 2000, kBranches = 3000;

const std::filesystem::path& folder() {
  static test::TempDir dir("velto-bench-dxf");
  return dir.path();
}

// Rows of the graphics text profile: node fields in slots 0–2, branch fields in slots 7–9.
Rows text_profile() {
  Rows rows;
  const char* fields[] = {"name", "vras", "uhom", "", "", "", "", "pl_ip", "ql_ip", "ib"};
  // The position in the list is the slot, so the empty names must stay to keep "pl_ip" at slot 7.
  // An empty name sets the last column, zapret, to 1; a named field gets 0.
  for (const char* field : fields) rows.push_back({std::string(field), I{8}, I{2}, I{0}, I{1}, I{*field ? 0 : 1}});
  return rows;
}

std::unique_ptr<rastr::RastrModel> build_model(int node_count, int branch_count) {
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  auto model = std::make_unique<rastr::RastrModel>(rastr::test::copy_sample(folder(), {".rg2", ".grf"}));
  model->fl.load();
  model->fl.load(folder() / text::to_path(rastr::test::SAMPLE_STEM + ".grf"));
  Rows nodes, graph_nodes, branches, graph_branches;
  for (int n = 0; n < node_count; ++n) {
    const I ny = n + 1;
    nodes.push_back({ny, "Узел " + std::to_string(ny), n % 3 ? 110.0 : 220.0, 112.0 + n % 7});
    // Places nodes row by row, 20 apart across and 15 down: n = 51 is column 1, row 1, at (30,
    // 25).
    graph_nodes.push_back({ny, I{10 + 20 * (n % kColumns)}, I{10 + 15 * (n / kColumns)}, I{n % 2 ? 6 : 0}});
  }
  for (int b = 0; b < branch_count; ++b) {
    // Two consecutive branches start at the same node: the even one goes to the right neighbour,
    // the odd one to the node a row below. So b = 0 joins nodes 1 and 2, and b = 1 joins 1 and 51.
    const int n = b / 2 % node_count;
    // The last column has no right neighbour, so its even branch goes down as well: b = 98 and b =
    // 99 both join 50 and 100. Using b as np keeps such parallel branches distinct.
    const bool right = b % 2 == 0 && n % kColumns + 1 < kColumns;
    const int m = right ? n + 1 : (n + kColumns) % node_count;
    branches.push_back({I{n + 1}, I{m + 1}, I{b}, "ЛЭП " + std::to_string(b), 10.0 + b % 90, 3.0, 100.0 + b % 400});
    graph_branches.push_back({I{n + 1}, I{m + 1}, I{b}, I{1}, I{5}, I{4}});
  }
  auto& tb = *model->tb;
  // The column names must follow the order of values in the rows built above. The graphics tables
  // repeat the keys of the nodes and branches, which ties each drawn element to its model row.
  tb.node().set_array("ny,name,uhom,vras", nodes, 1);
  tb.vetv().set_array("ip,iq,np,name,pl_ip,ql_ip,ib", branches, 1);
  tb("graph_node").set_array("ny,k_x,k_y,npri", graph_nodes, 1);
  tb("graph_vetv").set_array("ip,iq,np,nizg,izg1_x,izg1_y", graph_branches, 1);
  tb("graph_settext").set_array("tip,sx,sy,color,wid,zapret", text_profile(), 1);
  return model;
}

rastr::RastrModel& model(int node_count = kNodes, int branch_count = kBranches) {
  static std::map<std::pair<int, int>, std::unique_ptr<rastr::RastrModel>> built;
  // A new size starts as an empty slot and is filled below. If building throws, the slot stays
  // empty and the next call tries again. References returned earlier stay valid as more sizes are
  // added.
  auto& slot = built[{node_count, branch_count}];
  if (!slot) slot = build_model(node_count, branch_count);
  return *slot;
}

void BM_SaveModelGraphics(benchmark::State& state) {
  auto& rm = model();
  for (auto _ : state) dxf::save_model_graphics(rm, folder() / "рисунок.rg2");
  // Exported once more outside the timing, only to count the entities of the drawing.
  rm.save_grf_to_dxf(folder() / "рисунок.dxf");
  state.counters["entities"] =
      static_cast<double>(dxf::DXFReader::read(folder() / "рисунок.dxf")->entities.size());
}

// The same grid at the sizes of the largest regional schemes and beyond: the drawing of one situation
// grows with its elements (range(0): nodes and branches together, two branches for each node).
void BM_SaveModelGraphicsOfSize(benchmark::State& state) {
  const auto elements = static_cast<int>(state.range(0));
  // The remainder of the division goes to the branches, so the total is exact: 10,000 elements
  // become 3,333 nodes and 6,667 branches.
  auto& rm = model(elements / 3, elements - elements / 3);
  for (auto _ : state) dxf::save_model_graphics(rm, folder() / "рисунок.rg2");
  // The picture takes the stem of the model path given above, with the extension .svg.
  state.counters["svg_bytes"] = static_cast<double>(std::filesystem::file_size(folder() / "рисунок.svg"));
  rm.save_grf_to_dxf(folder() / "рисунок.dxf");
  state.counters["dxf_bytes"] = static_cast<double>(std::filesystem::file_size(folder() / "рисунок.dxf"));
}

void BM_ReadAndRender(benchmark::State& state) {
  auto& rm = model();
  const auto dxf_path = folder() / "чертёж.dxf";
  rm.save_grf_to_dxf(dxf_path);
  for (auto _ : state) dxf::DXFConverter::convert_to_svg(dxf_path, folder() / "чертёж.svg", std::nullopt, 300);
}

void BM_ReadOnly(benchmark::State& state) {
  const auto dxf_path = folder() / "чертёж.dxf";
  model().save_grf_to_dxf(dxf_path);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dxf_path));
  for (auto _ : state) benchmark::DoNotOptimize(dxf::DXFReader::read(dxf_path));
}

void BM_RenderOnly(benchmark::State& state) {
  const auto dxf_path = folder() / "чертёж.dxf";
  model().save_grf_to_dxf(dxf_path);
  // Reading, collecting the entities and finding the bounds stay outside the loop, which leaves
  // the renderer's construction, drawing and saving to be timed.
  const auto document = dxf::DXFReader::read(dxf_path);
  const auto entities = dxf::DXFReader::get_all_entities(document);
  const auto area = dxf::DXFReader::calculate_bounds(*document);
  for (auto _ : state) {
    dxf::SVGRenderer renderer(folder() / "чертёж.svg", area, 300);
    renderer.render_entities(entities);
    renderer.save();
  }
}

void BM_ExportOnly(benchmark::State& state) {
  for (auto _ : state) model().save_grf_to_dxf(folder() / "экспорт.dxf");
}

}  // namespace

// Benchmarks run in the order registered. In a full run this one builds the default model before
// its loop, so BM_ExportOnly, which calls model() inside its loop, finds it ready.
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveModelGraphics)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadAndRender)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveModelGraphicsOfSize)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(10'000)->Arg(100'000);

int main(int argc, char** argv) {
  velto::log::set_root_level(spdlog::level::warn);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
