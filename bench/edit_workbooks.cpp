// The edit module's workbooks on case9241pegase: the comparison of two versions of the grid (100
// changed values in each of the node, branch and generator tables), the workbooks included, and a
// change table of 1,000 rows of plain field values. Model loads are outside the timed part.

#include <benchmark/benchmark.h>

#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/edit/compare/network_graph_comparator.h"
#include "domain/edit/cor_xl/edit_from_excel.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;

// Both benchmarks draw on one set of files that grids() makes on its first call: two saved
// versions of the model and a change table, in a temporary folder kept until the program exits.
// The comparison loads both versions once and gives each pass its own folder and database. The
// change table benchmark reloads the first version before each pass, because editing alters the
// model in memory.
struct Grids {
  test::TempDir dir{"velto-bench"};
  std::filesystem::path first, second, workbook;
};

Grids& grids() {
  static Grids g;
  // Initialising this static runs the lambda once, however often grids() is called. The lambda can
  // use g without capturing it because g is static too.
  static const bool ready = [] {
    rastr::TemplateMap map;
    for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
      map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    g.first = g.dir / text::to_path("Зимний максимум 2026.rg2");
    g.second = g.dir / text::to_path("Зимний максимум 2027.rg2");
    const auto network = test::load_matpower_network(test::grids_dir() / "case9241pegase.m");
    test::workspace_of(network, 1.0)->save(text::path_text(g.first), test::rastr_template("rg2"));
    rastr::RastrModelGOST model(g.first);
    model.fl.load();
    const auto nodes = model.tb->node().get_array("ny", "");
    // 100 changed values per table in the second version.
    for (std::size_t i = 0; i < 100; ++i) {
      // Stepping by 37 picks 100 different rows, the last being 99 * 37 = 3663, so the table must
      // have at least 3664 rows. The new values run from 1000 to 1099.
      model.tb->node().set_value_by_sel("ny=" + as_text(nodes[i * 37][0]), "pn", Value{1000.0 + i});
      auto vetv = model.tb->vetv();
      vetv.cols()("r").set_z(static_cast<long>(i * 53), Value{0.5 + i});
      auto gen = model.tb->gen();
      // The remainder keeps the row inside the table. The largest index before it is 99 * 7 = 693,
      // so it only takes effect in a table of 693 rows or fewer, where some rows could then be set
      // twice.
      gen.cols()("P").set_z(static_cast<long>(i * 7) % gen.size(), Value{10.0 + i});
    }
    // Saving under the second path leaves the first file as it was, so the two files differ by the
    // edits above.
    model.fl.save(g.second);

    auto wb = xlsx::Workbook::create();
    auto& ws = wb.add_sheet("Изменения");
    ws.set_value(1, 1, std::int64_t{1});
    ws.set_value(1, 2, std::string("*"));
    ws.set_value(2, 2, std::string("pn"));
    // Rows 1 and 2 hold the header cells, so data starts at row 3. The last key comes from node
    // row 999 * 9 = 8991, and the values run from 1.0 to 1000.0.
    for (std::uint32_t r = 0; r < 1000; ++r) {
      ws.set_value(3 + r, 1, as_text(nodes[r * 9][0]));
      ws.set_value(3 + r, 2, 1.0 + r);
    }
    g.workbook = g.dir / "изменения.xlsx";
    wb.save(g.workbook);
    return true;
  }();
  (void)ready;
  return g;
}

void BM_CompareTwoVersions(benchmark::State& state) {
  Grids& g = grids();
  rastr::RastrModelGOST first(g.first), second(g.second);
  first.fl.load();
  second.fl.load();
  // The ids keep the rows of the two models apart in the one database, and they must be set before
  // the rm_id rows are written below.
  first.id = 1;
  second.id = 2;
  // These are the three columns that grids() changed, so the comparison has differences to find in
  // each table.
  const ComparePairs pairs = NetworkGraphComparator::parse_pairs("node = pn; vetv = r; Generator = P");
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto folder = g.dir / ("run" + std::to_string(run++));
    std::filesystem::create_directories(folder);
    // The path is captured by value because folder ends with each pass, while the installed source
    // stays in place until it is replaced or cleared after the loop.
    work_database::set_path_source([db = folder / "Данные.db"] { return db; });
    for (const auto* model : {&first, &second})
      ModelsDB::add_df(DataTable::from_rows({ColumnKey(std::string("rm_id")), ColumnKey(std::string("Имя файла c расширением"))},
                                            {{Value{std::int64_t{model->id}}, Value{model->nm().basename}}}));
    state.ResumeTiming();
    // The rows of both models are stored before either workbook is built.
    for (auto* model : {&first, &second}) {
      NetworkGraphComparator::save_count_to_db(*model, 1);
      NetworkGraphComparator::save_data_to_db(*model, 1, pairs);
    }
    NetworkGraphComparator::build_count_excel(folder / "Информация о РМ.xlsx", 1);
    // The temporary object is dropped at once, so the constructor itself does the work being
    // timed.
    NetworkGraphComparator(folder / "[1] Сравнение РМ.xlsx", 1, pairs);
  }
  work_database::set_path_source(nullptr);
}
BENCHMARK(BM_CompareTwoVersions)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChangeTable1000Rows(benchmark::State& state) {
  Grids& g = grids();
  for (auto _ : state) {
    state.PauseTiming();
    rastr::RastrModelGOST model(g.first);
    model.fl.load();
    state.ResumeTiming();
    edit_from_excel(model, text::path_text(g.workbook), "*");
  }
}
BENCHMARK(BM_ChangeTable1000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
