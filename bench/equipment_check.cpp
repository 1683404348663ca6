// The equipment check workbooks for 5,000 equipment rows over four models of case2383wp made into a
// .rst: the bus check of every row, the connection check of the rows that fail there, both workbooks
// and the bridge file.

#include <benchmark/benchmark.h>

#include "core/data/excel_write.h"
#include "core/log/log.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "domain/tkz/equipment/tkz_equipment.h"
#include "domain/tkz/pivot_table_service.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "domain/tkz/tkz_data_repository.h"
#include "infrastructure/rastr/rastr_file.h"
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

// Setup runs once, in the constructor of Case: it saves a short-circuit model, calculates it,
// stores the result under four model ids and writes an equipment workbook from the stored
// branches. The benchmark reads that workbook into a TKZEquipment object outside the timed part,
// then times the making of the pivot workbooks. The database is found through the path source that
// Case installs for the whole process.
constexpr std::size_t kRows = 5000;
constexpr std::int64_t kModels = 4;

struct Case {
  // The folder must be declared first, because the paths below are initialised from it in order of
  // declaration.
  test::TempDir dir{"velto-bench-equipment"};
  stdfs::path rst = dir / "case2383wp 2026.rst";
  stdfs::path db = dir / "Данные" / "Данные.db";
  std::string workbook = (dir / "оборудование.xlsx").string();

  Case() {
    rastr::TemplateMap map;
    for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
      map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    const auto inputs = test::to_short_circuit_inputs(test::read_matpower_case(test::grids_dir() / "case2383wp.m"));
    test::short_circuit_workspace_of(inputs)->save(text::path_text(rst), test::rastr_template("rst"));
    // The database lies in a subfolder that the temporary folder does not have yet.
    stdfs::create_directories(db.parent_path());
    work_database::set_path_source([p = db] { return p; });
    // This comes before write_equipment, which queries the VETV table filled here.
    store_four_models();
    write_equipment();
  }

  // One calculation stored under four model ids.
  void store_four_models() const {
    rastr::RastrModelTKZ model(rst);
    model.id = 1;
    model.fl.load();
    model.ensure_tkz_calculated("ny>0");
    tkz::TKZSaveToDB::save_to_db(db, model);
    sql::SaveOptions append;
    // Append makes each save add to the rows already in a table, so the four models end up side by
    // side.
    append.if_exists = sql::IfExists::Append;
    Rows models;
    // Ids 1 to 4 become the years 2026 to 2029.
    for (std::int64_t id = 1; id <= kModels; ++id)
      models.push_back({Value{id}, Value{"case2383wp " + std::to_string(2025 + id)}, Value{std::to_string(2025 + id)}});
    sql::save_to_sqlite(db, "Models", DataTable::from_rows({"rm_id", "Имя файла", "Год"}, models), append);
    for (const char* table : {"NODE", "VETV", "CALCULATIONS_PERFORMED"}) {
      // The table is read once, while it holds only the rows of model 1. Read inside the loop
      // below, it would include the copies already appended, and id 3 would get every row twice.
      const DataTable first = sql::get_df_from_sql_query(std::string("SELECT * FROM ") + table, db);
      for (std::int64_t id = 2; id <= kModels; ++id) {
        DataTable copy = first;
        copy.transform_column("Номер РМ", [id](const Value&) { return Value{id}; });
        sql::save_to_sqlite(db, table, copy, append);
      }
    }
  }

  // Breakers at the faulted ends of the stored connections, a third rated low enough to fail at the buses.
  void write_equipment() const {
    // One model is enough here, since the other three hold copies of the same branches.
    const DataTable branches = sql::get_df_from_sql_query(
        "SELECT \"Номер узла\", \"Узел конца ветви\", \"I(3) в прис. макс.\" FROM VETV WHERE \"Номер РМ\" = 1 AND "
        "\"Узел конца ветви\" <> 0",
        db);
    Rows rows;
    for (std::size_t i = 0; i < kRows; ++i) {
      // The remainder starts again from the first branch when there are fewer than 5,000, so the
      // query has to return at least one row.
      const std::size_t r = i % branches.row_count();
      const std::int64_t ip = as_int(branches.at(r, 0)), iq = as_int(branches.at(r, 1));
      // Rows 0, 3, 6 and so on get the low rating, 1,667 of the 5,000. The kind below alternates
      // with i, so both kinds occur with both ratings: row 0 is a low-rated \"Разъединитель\", row
      // 3 a low-rated \"Выключатель\".
      const double rating = i % 3 == 0 ? 0.001 : 1000.0;
      const std::string kind = i % 2 ? "Выключатель" : "Разъединитель";
      // The order of the values must match the headings given to from_rows below. The second value
      // joins both node numbers as text, such as 12,34.
      rows.push_back({Value{ip}, Value{std::to_string(ip) + "," + std::to_string(iq)}, Value{"В-" + std::to_string(i)},
                      Value{kind}, Value{rating}, Value{rating}});
    }
    const DataTable sheet =
        DataTable::from_rows({"ny", "place", "name", "Вид оборудования", "Iоткл., кА", "Iдин., кА"}, rows);
    df_in_excel({{"Оборудование", &sheet}}, workbook, {.index = false});
  }
};

void equipment_check_workbooks(benchmark::State& state) {
  // The log level is set before Case is built, so that setup is covered as well.
  velto::log::install_sinks({}, spdlog::level::warn);
  static Case c;
  const tkz::TKZEquipment equipment({{c.workbook, "*"}}, true);
  const stdfs::path node_book = c.dir / "Проверка оборудования ТКЗ узлы.xlsx";
  const stdfs::path vetv_book = c.dir / "Проверка оборудования ТКЗ ветви.xlsx";
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass starts without the earlier workbooks. Removing a file that does not exist is not
    // an error.
    stdfs::remove(node_book);
    stdfs::remove(vetv_book);
    state.ResumeTiming();
    tkz::PivotTableService::create_equipment_pivots(equipment, node_book, vetv_book,
                                                    std::string("Таблица Г.1.[1] – Проверка {оборудование}"),
                                                    PivotMethod::FRAME, false);
  }
  state.counters["rows"] = static_cast<double>(equipment.all_rows().size());
  // file_size throws when the file is missing, so a run that wrote no node workbook can't end
  // normally.
  state.counters["node_bytes"] = static_cast<double>(stdfs::file_size(node_book));
}

BENCHMARK(equipment_check_workbooks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
