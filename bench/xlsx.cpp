// Writing and reading a large styled sheet (100,000 rows × 10 columns) through the xlsx package layer.
// Run by hand: build/bench/bench_xlsx. Prints the time of each step and the peak memory of the process.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/data/excel_read.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "support/temp_dir.h"

namespace {

using namespace velto::xlsx;

// Writes one large styled workbook and measures producing it, visiting its cells, converting it to
// a data table and restyling it. All benchmarks share the file named by workbook_path, and those
// that read it create it first when it is missing, so each can be run alone. The times of the two
// writing stages reach the counters through file-level variables. Peak memory belongs to the whole
// process and never falls, so a later benchmark's figure includes what ran before it.
constexpr std::uint32_t kRows = 100000;
constexpr std::uint32_t kColumns = 10;

// Linux gives ru_maxrss in kilobytes, so 204,800 becomes 200 MB. The zeroed struct makes the
// result 0 if the call fails.
double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Both statics are created on the first call, the directory first because the path is built from
// it. They last until the process exits, which lets the benchmarks share the file.
const std::filesystem::path& workbook_path() {
  static velto::test::TempDir dir("velto-bench-xlsx");
  static const auto path = dir / "big.xlsx";
  return path;
}

// Seconds spent building the sheet in memory and saving it, of the last write.
double build_seconds = 0, save_seconds = 0;

void write_big_sheet(const std::filesystem::path& path) {
  const auto start = std::chrono::steady_clock::now();
  auto wb = Workbook::create();
  auto& ws = wb.add_sheet("Данные");
  Style header;
  header.font.name = "Times New Roman";
  header.font.bold = true;
  header.border = Border::all("thin");
  header.alignment.horizontal = "center";
  header.alignment.wrap_text = true;
  // Each style starts as a copy of the one before: body drops the bold, and real adds a number
  // format to body. A change to header made above this line therefore reaches all three.
  Style body = header;
  body.font.bold = false;
  const StyleId header_id = wb.add_style(header);
  const StyleId body_id = wb.add_style(body);
  Style real = body;
  real.number_format = "0.00";
  const StyleId real_id = wb.add_style(real);

  // One buffer serves every row. The data loop overwrites all ten cells each time, so no header
  // text or earlier value is carried over.
  std::vector<CellValue> row(kColumns);
  for (std::uint32_t c = 0; c < kColumns; ++c) row[c] = "Колонка " + std::to_string(c + 1);
  ws.append_row(row, header_id);
  for (std::uint32_t r = 1; r <= kRows; ++r) {
    row[0] = "Узел " + std::to_string(r);
    // Every third row gets the second text. The explicit std::string is there because the
    // conditional yields a bare character pointer.
    row[1] = std::string(r % 3 ? "Ветвь" : "Генератор");
    row[2] = std::int64_t{r};
    // The multiplication by 0.001 comes first, so the arithmetic is done in double: r = 2000 and c
    // = 3 give 8.0.
    for (std::uint32_t c = 3; c < kColumns; ++c) row[c] = r * 0.001 * (c + 1);
    ws.append_row(row, body_id);
    // Cell references count from 1 and the header takes row 1, so data row r lies in sheet row r +
    // 1, and columns 4 to 10 are the buffer's indices 3 to 9. This replaces the body style that
    // append_row has just set.
    for (std::uint32_t c = 4; c <= kColumns; ++c) ws.set_style_id({r + 1, c}, real_id);
  }
  // Names the first cell that still scrolls, which keeps the header row in view.
  ws.freeze_panes(CellRef{2, 1});
  ws.set_column_width(1, 16);
  const auto built = std::chrono::steady_clock::now();
  wb.save(path);
  build_seconds = std::chrono::duration<double>(built - start).count();
  save_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
}

void BM_WriteStyledSheet(benchmark::State& state) {
  for (auto _ : state) write_big_sheet(workbook_path());
  state.counters["peak_rss_MB"] = peak_rss_mb();
  state.counters["build_s"] = build_seconds;
  state.counters["save_s"] = save_seconds;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(workbook_path())) / 1e6;
}

void BM_ReadStyledSheet(benchmark::State& state) {
  if (!std::filesystem::exists(workbook_path())) write_big_sheet(workbook_path());
  std::size_t cells = 0;
  for (auto _ : state) {
    auto wb = Workbook::open(workbook_path());
    // Reset in each iteration so that the counter describes one pass; the sheet holds 100,001 × 10
    // cells.
    cells = 0;
    wb.sheet("Данные").for_each_cell([&](CellRef, const CellValue& v) {
      benchmark::DoNotOptimize(v);
      ++cells;
    });
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

// The same sheet read into a data table, as readers of task workbooks do.
void BM_ReadIntoDataTable(benchmark::State& state) {
  if (!std::filesystem::exists(workbook_path())) write_big_sheet(workbook_path());
  std::size_t rows = 0;
  // The file is opened and parsed again in each iteration, so the time includes unpacking as well
  // as building the table.
  for (auto _ : state) rows = velto::read_excel_sheet(workbook_path(), "Данные").row_count();
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

// The formatting pass result writers run after writing a sheet: borders, alignment and font on every cell.
void BM_FormatWholeSheet(benchmark::State& state) {
  if (!std::filesystem::exists(workbook_path())) write_big_sheet(workbook_path());
  for (auto _ : state) {
    auto wb = Workbook::open(workbook_path());
    auto& ws = wb.sheet("Данные");
    // The range takes in the header row. The callback changes only the border and the vertical
    // alignment and leaves the other properties of each style as they were.
    ws.update_style({{1, 1}, {ws.max_row(), ws.max_col()}}, [](Style& s) {
      s.border = Border::all("thin");
      s.alignment.vertical = "center";
    });
    // Saved under another name so that the shared workbook keeps its original styles for the other
    // benchmarks.
    wb.save(workbook_path().parent_path() / "formatted.xlsx");
  }
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

BENCHMARK(BM_WriteStyledSheet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadStyledSheet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadIntoDataTable)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FormatWholeSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
