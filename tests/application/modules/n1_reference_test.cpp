// The reference check of the contingency engine: the IEEE 118-bus case with its ratings as
// permissible currents, its normal scheme and every single branch outage calculated through the
// pool; the branches above their permissible current in each situation go to a CSV for review.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "application/modules/calc_disables_steps.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/sqlite/sql.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/matpower/matpower_network.h"
#include "support/matpower/matpower_ratings.h"
#include "support/n1_overloads.h"
#include "support/regime/network_workspace.h"
#include "support/test_artifacts.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

class N1Reference : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    stdfs::create_directories(models_dir());
    const auto c = test::read_matpower_case(test::grids_dir() / "pglib_opf_case118_ieee.m");
    const auto network = test::to_network(c);
    auto ws = test::workspace_of(network, test::kReferenceToleranceMva);
    test::apply_matpower_ratings(ws->tables(), c, network);
    ws->save(text::path_text(models_dir() / text::to_path("Зимний максимум 2026.rg2")), test::rastr_template("rg2"));
    branches_ = network.branches.size();
  }
  void TearDown() override {
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  std::size_t branches_ = 0;
};

TEST_F(N1Reference, SingleOutagesOfTheIeee118Case) {
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Контролируемые элементы", yaml::Node::mapping({{"FIELD_CONTROL", true}}));
  panels.set("1 Отключаемые элементы: комбинации",
             yaml::Node::mapping({{"NORMAL_SCHEME", true}, {"DISABLE", true}, {"FIELD_DISABLE", true}}));
  yaml::Node settings = USER.to_dict();
  settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
  settings["general"].set("max_processors", 2);
  const TaskAll task = TaskService::create("calc", source().to_yaml(), panels, settings);
  const CalculationResult result = CalculationService::execute("calc", task);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");

  const auto situations = as_int(sql::get_df_from_sql_query("SELECT COUNT(*) FROM Actions", db).at(0, 0));
  EXPECT_GT(situations, 1);
  EXPECT_LE(situations, static_cast<std::int64_t>(branches_) + 1);

  const stdfs::path csv = test::artifacts_dir() / "n1_pglib_case118.csv";
  const test::N1Summary summary = test::write_n1_overloads(db, csv);
  ASSERT_TRUE(stdfs::exists(csv));
  EXPECT_EQ(summary.situations, situations);
  // Every listed row is a loading above 100 % at its level, read back from the CSV.
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "situation;Ключ откл.;s_key;i_max;permissible current;loading %");
  std::size_t listed = 0;
  while (std::getline(in, line)) {
    const auto last = line.rfind(';');
    ASSERT_NE(last, std::string::npos);
    const std::string loading = line.substr(last + 1);
    if (loading == "not modelled") continue;
    EXPECT_GT(std::stod(loading), 100.0) << line;
    ++listed;
  }
  EXPECT_EQ(listed, summary.overloads);

  // The outages that leave nodes without supply are told among the final messages with what they lose.
  const DataTable messages = sql::get_df_from_sql_query("SELECT \"Сообщение\" FROM Calc_Messages", db);
  std::vector<std::string> cut_off;
  for (const auto& row : messages)
    if (as_text(row[0]).find("без питания") != std::string::npos) cut_off.push_back(as_text(row[0]));
  // Nine single outages cut off generators 10 and 111, the loads at 112, 116 and 117 and the like.
  EXPECT_EQ(cut_off.size(), 9u);
  const auto told = [&](const std::string& text) {
    return std::any_of(cut_off.begin(), cut_off.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(told("АО Узел 9 - Узел 10 (номер СРС ")) << joined_lines(cut_off);
  EXPECT_TRUE(told("без питания остался узел Узел 10 (10): потеряна генерация 252.5 МВт")) << joined_lines(cut_off);
  EXPECT_TRUE(told("без питания остался узел Узел 112 (112): потеряна нагрузка 68.0 МВт")) << joined_lines(cut_off);
  EXPECT_TRUE(told("без питания остались узлы Узел 86 (86), Узел 87 (87): потеряны нагрузка 21.0 МВт и генерация 5.0 МВт"))
      << joined_lines(cut_off);
}

}  // namespace
}  // namespace velto
