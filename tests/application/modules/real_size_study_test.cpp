// A study of a real-sized network through the program's own run path: pglib case2383wp imported as
// grid_import does (every branch controlled, ratings as permissible currents), the normal scheme, the
// single outages and the repairs of its 220 kV and higher branches, every result card of the shipped
// calc task but the drawings (the model has no graphics). The run must finish, and its current pivot
// must list exactly the overloads found here from the stored currents and permissible currents.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "application/modules/calc_disables_steps.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "core/enum/enum.h"
#include "core/sqlite/sql.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/matpower/imported_model.h"
#include "support/regime/network_workspace.h"
#include "support/test_rm_tasks.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// (type of situation, branch key, the element switched off or in repair; empty for the normal scheme)
using Overload = std::tuple<std::string, std::string, std::string>;

std::string cell_text(const xlsx::CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) return text::format_fixed(*real, 0);
  return {};
}

class RealSizeStudy : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    stdfs::create_directories(models_dir());
    // Only the 220 kV and higher branches are switched: a few hundred situations.
    switched_ = test::write_imported_model(test::grids_dir() / "pglib_opf_case2383wp_k.m",
                                           models_dir() / text::to_path("Зимний максимум 2026.rg2"),
                                           [](const engine::NetworkBranch&, double from_kv, double to_kv) {
                                             return std::min(from_kv, to_kv) >= 220.0;
                                           })
                    .switched;
  }
  void TearDown() override {
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  // The shipped calc task without its drawings card, over this source.
  TaskAll study_task() const {
    TaskAll shipped;
    for (auto& entry : test::test_rm_tasks())
      if (entry.file_name == "Тестовое задание.calc") shipped = entry.task;
    TaskAll task = shipped;
    task.panels = TaskPanels{};
    for (const auto& panel : shipped.panels.entries())
      if (panel.key.find(enum_value(NamePanelOptionsCalc::RG2_DRAWINGS)) == std::string::npos)
        task.panels.add(panel.key, *panel.values);
    task.source = source().to_yaml();
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
    settings["general"].set("max_processors", 2);
    task.settings = settings;
    return task;
  }

  std::size_t switched_ = 0;
};

// The stored currents against their permissible currents, at the level of each situation's type:
// АДТН after an outage, ДДТН in the normal scheme and in a repair. Each overload with its loading.
std::map<Overload, double> overloads_from_stored_currents(const stdfs::path& db) {
  std::map<Overload, double> found;
  const DataTable rows = sql::get_df_from_sql_query(
      "SELECT type, s_key, element, i_max * 100.0 / permissible FROM (SELECT c.\"Тип СРС\" AS type, s.s_key AS s_key, "
      "COALESCE(NULLIF(c.\"АО\", ''), NULLIF(c.\"Ремонт\", ''), '') AS element, s.i_max AS i_max, "
      "CASE WHEN c.\"Тип СРС\" IN ('О', 'РО', 'РРО') THEN s.i_dop_r_av ELSE s.i_dop_r END AS permissible "
      "FROM Save_i s JOIN Combinations c ON c.rm_id = s.rm_id AND c.comb_id = s.comb_id) "
      "WHERE permissible > 0 AND i_max * 100.0 / permissible > 100",
      db);
  for (std::size_t r = 0; r < rows.row_count(); ++r) {
    const double loading = as_double(rows.at(r, 3));
    const Overload key{as_text(rows.at(r, 0)), as_text(rows.at(r, 1)), as_text(rows.at(r, 2))};
    found[key] = std::max(found[key], loading);
  }
  return found;
}

// The rows of the current pivots of each type: the element key, and the element switched off (АО) or
// in repair (Ремонт) where the type has one. Merged label cells hold their value in the first row of their run.
std::set<Overload> overloads_in_pivots(const stdfs::path& book_path) {
  std::set<Overload> listed;
  auto book = xlsx::Workbook::open(book_path);
  const std::string prefix = "Сводная_HIGH_I_";
  for (const std::string& name : book.sheet_names()) {
    if (!name.starts_with(prefix) || name.find("(продолжение") != std::string::npos) continue;
    const std::string type = name.substr(prefix.size());
    const xlsx::Worksheet& ws = book.sheet(name);
    std::uint32_t labels_row = 0;
    for (std::uint32_t r = 1; r <= ws.max_row() && !labels_row; ++r)
      if (cell_text(ws.value(r, 1)) == "s_key") labels_row = r;
    EXPECT_NE(labels_row, 0u) << name;
    if (!labels_row) continue;
    std::uint32_t element_column = 0;
    for (std::uint32_t c = 2; c <= 6; ++c) {
      const std::string label = cell_text(ws.value(labels_row, c));
      if (label == "АО" || (label == "Ремонт" && !element_column)) element_column = c;
    }
    std::string s_key, element;
    for (std::uint32_t r = labels_row + 1; r <= ws.max_row(); ++r) {
      if (const std::string key = cell_text(ws.value(r, 1)); !key.empty()) s_key = key;
      if (element_column)
        if (const std::string text = cell_text(ws.value(r, element_column)); !text.empty()) element = text;
      listed.insert({type, s_key, element});
    }
  }
  return listed;
}

TEST_F(RealSizeStudy, EveryCardFinishesAndTheCurrentPivotListsExactlyTheOverloads) {
  ASSERT_GT(switched_, 100u);
  const CalculationResult result = CalculationService::execute("calc", study_task());
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  const auto count = [&](const std::string& query) { return as_int(sql::get_df_from_sql_query(query, db).at(0, 0)); };
  EXPECT_EQ(count("SELECT COUNT(*) FROM Combinations"), static_cast<std::int64_t>(2 * switched_ + 1));
  // Every situation that converged has its stored currents.
  const bool not_modelled = sql::check_availability_in_db(db, "NOT_MODELED");
  EXPECT_EQ(count("SELECT COUNT(*) FROM Actions WHERE (rm_id, comb_id, action_id) NOT IN (SELECT rm_id, comb_id, "
                  "action_id FROM Save_i)" +
                  std::string(not_modelled ? " AND (rm_id, comb_id, action_id) NOT IN (SELECT rm_id, comb_id, action_id "
                                             "FROM NOT_MODELED)"
                                           : "")),
            0);

  const std::map<Overload, double> expected = overloads_from_stored_currents(db);
  ASSERT_FALSE(expected.empty());
  stdfs::path book;
  for (const auto& entry : stdfs::directory_iterator(*result.results_dir))
    if (text::path_text(entry.path().filename()).ends_with("Сводные данные (HIGH_I).xlsx")) book = entry.path();
  ASSERT_FALSE(book.empty()) << "no current pivot in " << text::path_text(*result.results_dir);
  const std::set<Overload> listed = overloads_in_pivots(book);

  for (const Overload& row : listed)
    EXPECT_TRUE(expected.contains(row)) << "listed but within its limit: " << std::get<0>(row) << " "
                                        << std::get<1>(row) << " " << std::get<2>(row);
  for (const auto& [row, loading] : expected)
    EXPECT_TRUE(listed.contains(row)) << "overload missing from the pivot: " << std::get<0>(row) << " "
                                      << std::get<1>(row) << " " << std::get<2>(row) << " at " << loading << " %";

  // The other cards wrote their documents.
  for (const char* name : {"Пояснительная_записка.docx", "Таблицы БРМ.xlsx"})
    EXPECT_TRUE(stdfs::exists(*result.results_dir / text::to_path(name))) << name;
}

}  // namespace
}  // namespace velto
