// The Word document of 100 figures of the sample model: the picture made once from the model's
// graphics, copied 100 times, converted to EMF by Inkscape and put into the document. Run by hand:
// build/bench/bench_drawings_document.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "domain/drawings/word/image_to_word_converter.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/dxf/model_graphics.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;

// Times the assembly of a Word document from 100 prepared pictures. figures() draws one picture
// and copies it under numbered names, and the benchmark then passes the resulting records to the
// converter. All files share one temporary folder that lives until the program ends.
constexpr int kFigures = 100;

const std::filesystem::path& folder() {
  static test::TempDir dir("velto-bench-drawings");
  return dir.path();
}

std::vector<drawings::ImageRecord> figures() {
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  rastr::RastrModel model(rastr::test::copy_sample(folder(), {".rg2", ".grf"}));
  model.fl.load();
  model.fl.load(folder() / text::to_path(rastr::test::SAMPLE_STEM + ".grf"));
  dxf::save_model_graphics(model, folder() / "0.rg2");
  std::vector<drawings::ImageRecord> rows;
  for (int i = 0; i < kFigures; ++i) {
    const std::string name = std::to_string(i) + ".rg2";
    // Picture 0 is the source that save_model_graphics() has just written, so copying starts at 1.
    // copy_file throws if the target exists, so this function can run only once per folder.
    if (i > 0) std::filesystem::copy_file(folder() / "0.svg", folder() / (std::to_string(i) + ".svg"));
    rows.push_back({name, "Рисунок Б.1." + std::to_string(i + 1) + ".1 - Номер СРС", text::path_text(folder())});
  }
  return rows;
}

void BM_DrawingsDocument(benchmark::State& state) {
  // Static, so the pictures are prepared once and before the timing loop, even if the benchmark
  // function is entered again.
  static const auto rows = figures();
  const notes::DrawingsAppendix appendix("Приложение Б Рисунки", notes::AppendixType::GRAPHS);
  notes::StyleSettings style;
  style.page.set_format_and_orientation(3, 1);
  for (auto _ : state) {
    const auto written = drawings::ImageToWordConverter(rows).convert(folder() / "Рисунки.docx", appendix, style);
    // Removes the document, so the next iteration doesn't meet the previous output.
    std::filesystem::remove(written);
  }
}

}  // namespace

BENCHMARK(BM_DrawingsDocument)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
  velto::log::set_root_level(spdlog::level::warn);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
