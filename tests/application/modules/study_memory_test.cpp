// A model process's memory over a real-sized network: pglib case2383wp imported as grid_import does
// (every branch controlled), the shipped calc task's result cards that store rows per situation, and
// two study sizes. The stored rows grow with the situations; the process's peak must not.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <regex>

#include "application/modules/calc_disables_steps.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "engine/api/i_table.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/matpower/matpower_network.h"
#include "support/matpower/matpower_ratings.h"
#include "support/regime/network_workspace.h"
#include "support/test_rm_tasks.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

struct StudyRun {
  std::filesystem::path results_dir;
  std::int64_t situations = 0;
  std::int64_t stored_cells = 0;  // of the tables that grow with the situations
  std::uint64_t child_peak_mb = 0;
};

class StudyMemory : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    stdfs::create_directories(models_dir());
  }
  void TearDown() override {
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  // The winter maximum with only the first `outages` branches to be switched off.
  void write_model(std::size_t outages) const {
    const auto c = test::read_matpower_case(test::grids_dir() / "pglib_opf_case2383wp_k.m");
    const auto network = test::to_network(c);
    auto ws = test::workspace_of(network, test::kReferenceToleranceMva);
    test::apply_matpower_ratings(ws->tables(), c, network);
    Rows kept;
    for (std::size_t k = 0; k < network.branches.size(); ++k) {
      const auto& branch = network.branches[k];
      kept.push_back({Value{static_cast<std::int64_t>(branch.from)}, Value{static_cast<std::int64_t>(branch.to)},
                      Value{static_cast<std::int64_t>(branch.parallel)}, Value{std::int64_t{k < outages ? 1 : 0}}});
    }
    ws->tables().item("vetv")->read_safe_array(engine::LoadMode::Update, "ip,iq,np,disable", kept);
    ws->save(text::path_text(models_dir() / text::to_path("Зимний максимум 2026.rg2")), test::rastr_template("rg2"));
  }

  // The shipped calc task's cards that store per-situation rows (violations, equipment currents,
  // tables of controlled elements), over the normal scheme and the single outages of the marked
  // branches.
  static yaml::Node study_panels() {
    const auto tasks = test::test_rm_tasks();
    const auto calc = std::find_if(tasks.begin(), tasks.end(),
                                   [](const auto& t) { return t.file_name == "Тестовое задание.calc"; });
    yaml::Node panels = yaml::Node::mapping();
    for (const auto& entry : calc->task.panels.entries()) {
      const bool left_out = entry.key.find("графическом") != std::string::npos ||
                            entry.key.find("записка") != std::string::npos || entry.key.find("БРМ") != std::string::npos;
      if (left_out) continue;
      yaml::Node values = *entry.values;
      if (entry.key.find("Отключаемые элементы") != std::string::npos) values.set("REPAIR", false);
      if (entry.key.find("Выбор оборудования") != std::string::npos) values.set("CREATE_DRAWINGS", false);
      panels.set(entry.key, values);
    }
    return panels;
  }

  StudyRun run_study(std::size_t outages) {
    write_model(outages);
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
    settings["general"].set("max_processors", 1);
    const TaskAll task = TaskService::create("calc", source().to_yaml(), study_panels(), settings);
    const CalculationResult result = CalculationService::execute("calc", task);
    EXPECT_TRUE(result.success) << result.message << result.traceback_text;
    StudyRun run;
    if (!result.results_dir) return run;
    run.results_dir = *result.results_dir;
    const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
    const auto number = [&](const std::string& query) {
      return as_int(sql::get_df_from_sql_query(query, db).at(0, 0));
    };
    run.situations = number("SELECT COUNT(*) FROM Actions");
    for (const char* table : {"HIGH_I", "Save_i"}) {
      const auto [rows, columns] = sql::get_table_dimensions(db, table);
      run.stored_cells += static_cast<std::int64_t>(rows * columns);
    }
    for (const auto& name : sql::get_names_tables_from_db(db))
      if (name.starts_with("CD_I_1")) {
        const auto [rows, columns] = sql::get_table_dimensions(db, name);
        run.stored_cells += static_cast<std::int64_t>(rows * columns);
      }
    run.child_peak_mb = child_peak_mb();
    return run;
  }

  // The peak the model process logged at its end.
  std::uint64_t child_peak_mb() const {
    static const std::regex peak("Пиковая память процесса [^:]*: ([0-9]+) МБ");
    std::uint64_t found = 0;
    for (const auto& entry : stdfs::directory_iterator(base_ / "logs")) {
      if (!text::path_text(entry.path().filename()).starts_with("process_")) continue;
      std::ifstream in(entry.path());
      std::string line;
      std::smatch match;
      while (std::getline(in, line))
        if (std::regex_search(line, match, peak)) found = std::stoull(match[1]);
    }
    return found;
  }
};

TEST_F(StudyMemory, AModelProcessDoesNotHoldTheRowsItStores) {
  const StudyRun small = run_study(100);
  // Every branch is controlled: the table of controlled elements has a column per branch (2,896) on
  // its sheet of single outages.
  bool outage_sheet = false;
  for (const auto& entry : stdfs::directory_iterator(small.results_dir / text::to_path("Приложение В"))) {
    if (!text::path_text(entry.path().filename()).ends_with(", I, О.xlsx")) continue;
    auto book = xlsx::Workbook::open(entry.path());
    const auto& sheet = book.sheet(std::size_t{0});
    EXPECT_EQ(sheet.max_col(), 2896u + 3u) << "name, number, parameter and one column per branch";
    EXPECT_GT(sheet.max_row(), 2u * 100u);
    outage_sheet = true;
  }
  EXPECT_TRUE(outage_sheet);
  const StudyRun large = run_study(400);
  ASSERT_GT(small.child_peak_mb, 0u) << "the model process logs its peak memory";
  ASSERT_GT(large.situations, small.situations + 250);
  const double cells_mb = static_cast<double>(large.stored_cells - small.stored_cells) * 16.0 / (1024 * 1024);
  const double peak_growth_mb = static_cast<double>(large.child_peak_mb) - static_cast<double>(small.child_peak_mb);
  // Held in memory the added cells would take at least 16 bytes each.
  EXPECT_LT(peak_growth_mb, cells_mb / 4) << "peak " << small.child_peak_mb << " → " << large.child_peak_mb
                                          << " MB for " << small.situations << " → " << large.situations
                                          << " situations, " << cells_mb << " MB of stored cells added";
  RecordProperty("child_peak_mb_small", std::to_string(small.child_peak_mb));
  RecordProperty("child_peak_mb_large", std::to_string(large.child_peak_mb));
}

// By hand, for the figures of the README: every branch's single outage (2,896 situations and the
// normal scheme) with the same cards.
TEST_F(StudyMemory, DISABLED_EverySingleOutage) {
  const StudyRun run = run_study(std::numeric_limits<std::size_t>::max());
  std::printf("situations %lld, stored cells %lld, model process peak %llu MB\n",
              static_cast<long long>(run.situations), static_cast<long long>(run.stored_cells),
              static_cast<unsigned long long>(run.child_peak_mb));
}

}  // namespace
}  // namespace velto
