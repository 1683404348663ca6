// The short-circuit results of case2383wp made into a .rst by grid_import's rules: every node
// calculated through the model layer and stored in a work database, and the calculation workbook
// (node and connection tables) built from those rows.

#include <benchmark/benchmark.h>

#include <memory>

#include "core/log/log.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "domain/tkz/pivot_table_service.h"
#include "domain/tkz/tkz_data_repository.h"
#include "infrastructure/rastr/rastr_file.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/matpower/matpower_case.h"
#include "support/matpower/matpower_short_circuit.h"
#include "support/regime/network_workspace.h"
#include "support/regime/short_circuit_workspace.h"
#include "support/temp_dir.h"

namespace {

using namespace velto;
namespace stdfs = std::filesystem;

// Prepares the short-circuit model file and owns the paths both benchmarks work on. The
// constructor registers the templates, converts the case, saves it as the .rst file and directs
// the work database to db. After that calculate_and_save can run any number of times, each run
// starting from a deleted database. add_models_row has to follow it, because that deletion would
// take the Models row away as well.
struct Case {
  test::TempDir dir{"velto-bench-tkz"};
  stdfs::path rst = dir / "case2383wp 2026.rst";
  stdfs::path db = dir / "Данные.db";
  std::size_t nodes = 0;

  Case() {
    rastr::TemplateMap map;
    // Keyed by the template's name, with the path of the test template for the same extension as
    // the value.
    for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
      map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    const auto inputs = test::to_short_circuit_inputs(test::read_matpower_case(test::grids_dir() / "case2383wp.m"));
    test::short_circuit_workspace_of(inputs)->save(text::path_text(rst), test::rastr_template("rst"));
    work_database::set_path_source([p = db] { return p; });
  }

  // Every node calculated and saved into a fresh database.
  void calculate_and_save() {
    // A missing file is no error for remove, so the first run needs no special case.
    stdfs::remove(db);
    rastr::RastrModelTKZ model(rst);
    // The same id stands as rm_id in the row written by add_models_row; the two have to be changed
    // together.
    model.id = 1;
    model.fl.load();
    nodes = model.ensure_tkz_calculated("ny>0").size();
    tkz::TKZSaveToDB::save_to_db(db, model);
  }

  void add_models_row() const {
    sql::SaveOptions options;
    // Replace keeps the table at this single row however often the method is called.
    options.if_exists = sql::IfExists::Replace;
    sql::save_to_sqlite(db, "Models",
                        DataTable::from_rows({"rm_id", "Имя файла", "Год"},
                                             {{Value{std::int64_t{1}}, Value{std::string("case2383wp 2026")},
                                               Value{std::string("2026")}}}),
                        options);
  }
};

// Built on the first call and kept until the process exits, so the conversion of the case is done
// once and a database stored by one benchmark is there for the other.
Case& the_case() {
  static Case c;
  return c;
}

void calculate_every_node_and_save(benchmark::State& state) {
  velto::log::install_sinks({}, spdlog::level::warn);
  Case& c = the_case();
  // The model is opened and loaded again in each iteration, so the time covers loading,
  // calculation and storing.
  for (auto _ : state) c.calculate_and_save();
  state.counters["nodes"] = static_cast<double>(c.nodes);
}

void calculation_workbook(benchmark::State& state) {
  Case& c = the_case();
  // Covers a run in which the calculation benchmark was filtered out. The results are then
  // produced here, before the loop, and do not count towards the workbook time.
  if (!stdfs::exists(c.db)) c.calculate_and_save();
  c.add_models_row();
  const stdfs::path book = c.dir / "Расчетные значения ТКЗ.xlsx";
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration has to create the workbook anew, and the deletion is kept out of the
    // measurement.
    stdfs::remove(book);
    state.ResumeTiming();
    tkz::PivotTableService::create_calc_pivots(book, true, true, "Таблица [1] – Токи КЗ", PivotMethod::FRAME, false);
  }
  state.counters["workbook_bytes"] = static_cast<double>(stdfs::file_size(book));
}

BENCHMARK(calculate_every_node_and_save)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(calculation_workbook)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
