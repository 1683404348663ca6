// The reference check of the contingency engine: the IEEE 118-bus case with its ratings as
// permissible currents, its normal scheme and every single branch outage calculated through the
// pool; the branches above their permissible current in each situation go to a CSV for review.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "application/modules/calc_disables_steps.h"
#include "application/notes/steady_state_note_parts_install.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/sqlite/sql.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/matpower/matpower_network.h"
#include "support/matpower/matpower_ratings.h"
#include "support/n1_overloads.h"
#include "support/panel_defaults.h"
#include "support/run_output_checks.h"
#include "support/regime/network_workspace.h"
#include "support/test_artifacts.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"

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

  // The control and single-outage panels, to which a test adds its result panels.
  static yaml::Node outage_panels() {
    yaml::Node panels = yaml::Node::mapping();
    panels.set("0 Контролируемые элементы", yaml::Node::mapping({{"FIELD_CONTROL", true}}));
    panels.set("1 Отключаемые элементы: комбинации",
               yaml::Node::mapping({{"NORMAL_SCHEME", true}, {"DISABLE", true}, {"FIELD_DISABLE", true}}));
    return panels;
  }

  CalculationResult run(const yaml::Node& panels) const {
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
    settings["general"].set("max_processors", 2);
    const TaskAll task = TaskService::create("calc", source().to_yaml(), panels, settings);
    return CalculationService::execute("calc", task);
  }

  std::size_t branches_ = 0;
};

TEST_F(N1Reference, SingleOutagesOfTheIeee118Case) {
  const CalculationResult result = run(outage_panels());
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

// The outages that leave nodes without supply are told as such in the violation pivots, the note and the
// equipment-selection maxima, with the nodes and the load and generation lost.
TEST_F(N1Reference, OutagesThatCutOffNodesInTheReports) {
  install_steady_state_note_parts();
  yaml::Node panels = outage_panels();
  panels.set("2 Сводные таблицы с нарушениями", test::panel_with_defaults<KeyPanelPivot>());
  yaml::Node equipment = test::panel_with_defaults<KeyPanelPivotControl>();
  equipment.set("ONLY_CHOICE_EQUIPMENT", false);
  equipment.set("CREATE_DRAWINGS", false);
  panels.set("3 Выбор оборудования", equipment);
  yaml::Node note = test::panel_with_defaults<KeyPanelExplanatoryNote>();
  note.set("CREATE_DRAWINGS", false);
  panels.set("4 Пояснительная записка", note);
  const CalculationResult result = run(panels);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path folder = *result.results_dir;
  const stdfs::path db = folder / text::to_path("Данные") / text::to_path("Данные.db");

  for (const auto& entry : stdfs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".xlsx" || entry.path().extension() == ".docx")
      test::keep_artifact(entry.path(), text::to_path("n1_cut_off " + text::path_text(entry.path().filename())));

  // The work database keeps each such situation with its nodes and what they held.
  const DataTable stored = sql::get_df_from_sql_query(
      "SELECT c.\"АО\", a.\"Номер СРС\", co.\"Узлы без питания\", co.\"Кол. узлов\", co.\"Потеряна нагрузка, МВт\","
      " co.\"Потеряна генерация, МВт\" FROM Cut_Off_Nodes co JOIN Actions a ON a.rm_id = co.rm_id AND a.comb_id = co.comb_id"
      " AND a.action_id = co.action_id JOIN Combinations c ON c.rm_id = co.rm_id AND c.comb_id = co.comb_id",
      db);
  ASSERT_EQ(stored.row_count(), 9u);
  std::map<std::string, std::string> code_of;  // disconnected element → its situation's number
  for (const auto& row : stored) code_of[as_text(row[0])] = as_text(row[1]);
  ASSERT_TRUE(code_of.contains("Узел 9 - Узел 10"));
  for (const auto& row : stored)
    if (as_text(row[0]) == "Узел 85 - Узел 86") {
      EXPECT_EQ(as_text(row[2]), "Узел 86 (86), Узел 87 (87)");
      EXPECT_EQ(as_int(row[3]), 2);
      EXPECT_DOUBLE_EQ(as_double(row[4]), 21.0);
      EXPECT_DOUBLE_EQ(as_double(row[5]), 5.0);
    }

  // The outage pivot of the overloads marks the rows of such situations with the nodes and what was lost.
  const std::map<std::string, std::string> marks = {
      {"Узел 9 - Узел 10", "Узел 10 (10): потеряна генерация 252.5 МВт"},
      {"Узел 110 - Узел 112", "Узел 112 (112): потеряна нагрузка 68.0 МВт"},
      {"Узел 85 - Узел 86", "Узел 86 (86), Узел 87 (87): потеряны нагрузка 21.0 МВт и генерация 5.0 МВт"}};
  xlsx::Workbook pivots =
      xlsx::Workbook::open(folder / text::to_path("Приложение В Таблицы В.2 Сводные данные (HIGH_I).xlsx"));
  const auto column_titled = [](const xlsx::Worksheet& ws, const std::string& title) -> std::optional<std::uint32_t> {
    for (std::uint32_t r = 1; r <= std::min<std::uint32_t>(ws.max_row(), 6); ++r)
      for (std::uint32_t c = 1; c <= ws.max_col(); ++c)
        if (xlsx::to_display_text(ws.value(r, c)) == title) return c;
    return std::nullopt;
  };
  // The normal scheme cut off nothing: its pivot has no such field.
  EXPECT_FALSE(column_titled(pivots.sheet("Сводная_HIGH_I_НР"), "Узлы без питания"));
  const xlsx::Worksheet& outages = pivots.sheet("Сводная_HIGH_I_О");
  const auto outage_column = column_titled(outages, "АО"), mark_column = column_titled(outages, "Узлы без питания");
  ASSERT_TRUE(outage_column && mark_column);
  std::set<std::string> marked, listed_outages;
  for (std::uint32_t r = 1; r <= outages.max_row(); ++r) {
    const std::string outage = xlsx::to_display_text(outages.value(r, *outage_column));
    const std::string mark = xlsx::to_display_text(outages.value(r, *mark_column));
    if (outage.empty() || outage == "АО") continue;
    listed_outages.insert(outage);
    if (marks.contains(outage)) {
      EXPECT_EQ(mark, marks.at(outage)) << r;
      marked.insert(outage);
    } else if (!code_of.contains(outage)) {
      EXPECT_EQ(mark, "-") << r << " " << outage;
    }
  }
  EXPECT_EQ(marked.size(), marks.size());

  // The outage section of the note lists the situations with the nodes and what was lost, once each.
  const std::string text = test::docx_text(folder / text::to_path("Пояснительная_записка.docx"));
  const std::string heading = "В следующих СРС часть электрической сети остается без питания:\n";
  ASSERT_NE(text.find(heading), std::string::npos) << text;
  EXPECT_EQ(text.find(heading), text.rfind(heading));
  EXPECT_EQ(text.find("В следующих РМ часть электрической сети остается без питания"), std::string::npos);
  EXPECT_NE(text.find("- АО Узел 9 - Узел 10 (Зимний максимум нагрузки 2026 г, номер СРС " + code_of["Узел 9 - Узел 10"] +
                      "): без питания остался узел Узел 10 (10), потеряна генерация 252.5 МВт;\n"),
            std::string::npos)
      << text;
  std::istringstream lines(text.substr(text.find(heading) + heading.size()));
  std::size_t listed = 0;
  for (std::string line; std::getline(lines, line) && line.starts_with("- АО ");) ++listed;
  EXPECT_EQ(listed, 9u);

  // The two unnamed circuits 42-49 overload each other: their outages are two situations in the pivot and the
  // note, each named with its circuit number; no two outages share a name.
  for (const std::string circuit : {"Узел 42 - Узел 49 (0)", "Узел 42 - Узел 49 (1)"}) {
    EXPECT_TRUE(listed_outages.contains(circuit)) << circuit;
    EXPECT_NE(text.find("\nАО " + circuit + "\n"), std::string::npos) << circuit;
  }
  EXPECT_EQ(as_int(sql::get_df_from_sql_query("SELECT COUNT(DISTINCT \"АО\") - COUNT(*) FROM Combinations WHERE "
                                              "\"Тип СРС\" = 'О'", db).at(0, 0)),
            0);

  // No loading, voltage or flow within its limit is written as a violation, and the overload that whole numbers
  // would put on its limit (1,332.9 A at АДТН 1,327.1 A) is written with the decimal that shows it.
  EXPECT_EQ(test::violation_sentence_faults(text, "note"), std::vector<std::string>{});
  EXPECT_NE(text.find("загрузка Узел 68 - Узел 69 составляет 100.4 % (1333 А) от АДТН = 1327 А"), std::string::npos);

  // A maximum for equipment selection that comes from such a situation names what it cut off; no other does.
  xlsx::Workbook maxima =
      xlsx::Workbook::open(folder / text::to_path("Таблицы Токовая загрузка для выбора оборудования.xlsx"));
  std::size_t named = 0;
  for (const std::string& name : maxima.sheet_names()) {
    const xlsx::Worksheet& ws = maxima.sheet(name);
    for (std::uint32_t r = 4; r <= ws.max_row(); ++r)
      for (const std::uint32_t c : {3u, 6u}) {
        const std::string sru = xlsx::to_display_text(ws.value(r, c));
        const bool cut_off = std::any_of(code_of.begin(), code_of.end(), [&](const auto& each) {
          return sru.ends_with("(" + each.second + ")");
        });
        EXPECT_EQ(sru.find("(с отключением узл") != std::string::npos, cut_off) << name << " " << r << "," << c << ": " << sru;
        if (sru == "Зимний максимум нагрузки 2026 г. АО Узел 9 - Узел 10 (с отключением узла Узел 10 (10), потеряна "
                   "генерация 252.5 МВт) (" + code_of["Узел 9 - Узел 10"] + ")")
          ++named;
      }
  }
  EXPECT_GT(named, 0u);
}

}  // namespace
}  // namespace velto
