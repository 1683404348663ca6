// The combination loop on a small model with recording doubles: the combinations of the situation
// types in order with names and numbers, the model state at each step, scheme actions, scheme tags
// of the model name and the rows it stores.

#include <gtest/gtest.h>

#include "contingency_fixture.h"
#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/with_disable/make_disable.h"
#include "domain/with_disable/switching.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "loop_doubles.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto::contingency::test {
namespace {

using velto::test::error_of;

Value null() { return Value{}; }

// Candidates: the branches 1-2, 2-3, 3-4 (1-2 with a disable scheme) and the 220 kV node 3 without
// repair_consider.
DataTable candidate_elements(bool with_node = false, const char* scheme_12 = "") {
  Rows rows = {
      {s("vetv"), s("1,2"), s("k12"), i(0), s(""), s(scheme_12), s(""), null(), null()},
      {s("vetv"), s("2,3"), s("k23"), i(1), s(""), s(""), s(""), null(), null()},
      {s("vetv"), s("3,4"), s("k34"), i(2), s(""), s(""), s(""), null(), null()},
  };
  if (with_node) rows.insert(rows.begin(), {s("node"), s("3"), s("n3"), i(2), s(""), s(""), s(""), r(220), i(0)});
  return DataTable::from_rows({"table", "s_key", "key", "index", "repair_scheme", "disable_scheme",
                               "double_repair_scheme", "uhom", "repair_consider"},
                              rows);
}

yaml::Node panel_with(std::initializer_list<const char*> boxes) {
  yaml::Node panel = yaml::Node::mapping();
  for (const char* box : boxes) panel.set(box, true);
  return panel;
}

class Loop : public SmallModel {
 protected:
  void SetUp() override {
    SmallModel::SetUp();
    work_database::set_path_source([path = db_] { return path; });
    SRSChangesCollector::clear();
  }
  void TearDown() override {
    SRSChangesCollector::clear();
    work_database::set_path_source(nullptr);
    SmallModel::TearDown();
  }

  void run(const char* panel_name, const yaml::Node& panel, RecordingParts& parts, IAutomation* pa = nullptr) {
    disable_class().at(panel_name)(*model_, "calc", info_, pa, parts)->execute(panel);
  }

  std::vector<std::string> names(const RecordingParts& parts) const {
    std::vector<std::string> out;
    for (const auto& record : parts.records) out.push_back(std::to_string(record.comb_id) + " " + record.name);
    return out;
  }

  std::filesystem::path db_ = dir_ / "Данные.db";
  SaveInfo info_{db_};
};

TEST_F(Loop, NormalSchemeOnly) {
  build();
  RecordingParts parts(candidate_elements());
  run("Отключаемые элементы: комбинации", panel_with({"NORMAL_SCHEME"}), parts);
  ASSERT_EQ(parts.records.size(), 1u);
  EXPECT_EQ(parts.records[0].name, "Нормальная схема сети.");
  EXPECT_EQ(parts.records[0].comb_id, 1);
  EXPECT_TRUE(parts.records[0].off.empty());
  EXPECT_EQ(parts.marks, std::vector<std::string>{"calc"});
}

TEST_F(Loop, TypesInOrderAcrossTwoPanels) {
  build();
  RecordingParts parts(candidate_elements(true));
  velto::test::LogCapture log;
  run("Отключаемые элементы: комбинации", panel_with({"DISABLE", "REPAIR", "REPAIR_DISABLE_ABV", "REPAIR_DISABLE_GD"}),
      parts);
  // The second panel reads a workbook; its numbers go on from the first.
  const auto book_path = dir_ / "Сочетания.xlsx";
  auto book = xlsx::Workbook::create();
  auto& sheet = book.add_sheet("Лист1");
  const std::vector<xlsx::CellValue> captions = {"АО",         "Ключ откл.", "Схема при отключении", "Ключ рем.1",
                                                 "Ремонтная схема1", "Ключ рем.2", "Ремонтная схема2"};
  for (std::uint32_t c = 0; c < captions.size(); ++c) sheet.set_value(1, c + 1, captions[c]);
  sheet.set_value(2, 1, "нр");
  sheet.set_value(3, 2, "1,4");
  sheet.set_value(3, 4, "1,2");
  book.save(book_path);
  yaml::Node xl = yaml::Node::mapping();
  xl.set("PATH_XL", text::path_text(book_path));
  xl.set("SHEETS", "[Лист1]");
  run("Отключаемые элементы: excel", xl, parts);

  EXPECT_EQ(names(parts), (std::vector<std::string>{
                              "1 АО ПС В 220.",
                              "2 АО ВЛ 1-2.",
                              "3 АО ВЛ 2-3.",
                              "4 АО ВЛ 3-4.",
                              "5 Ремонт ПС В 220.",
                              "6 Ремонт ВЛ 1-2.",
                              "7 Ремонт ВЛ 2-3.",
                              "8 Ремонт ВЛ 3-4.",
                              // The 220 kV node without repair_consider takes no part in two-element types.
                              "9 АО ВЛ 1-2 в схеме ремонта ВЛ 2-3.",
                              "10 АО ВЛ 1-2 в схеме ремонта ВЛ 3-4.",
                              "11 АО ВЛ 2-3 в схеме ремонта ВЛ 3-4.",
                              "12 Нормальная схема сети.",
                              "13 АО ВЛ 1-4 в схеме ремонта ВЛ 1-2.",
                          }));
  // At each step exactly the combination's elements are off: all else is restored.
  const std::vector<std::set<std::string>> off = {
      {"node 3", "vetv 2,3,0", "vetv 3,4,0"}, {"vetv 1,2,0"}, {"vetv 2,3,0"}, {"vetv 3,4,0"}};
  for (std::size_t k = 0; k < off.size(); ++k) EXPECT_EQ(parts.records[k].off, off[k]) << k;
  EXPECT_EQ(parts.records[8].off, (std::set<std::string>{"vetv 1,2,0", "vetv 2,3,0"}));
  EXPECT_TRUE(parts.records[11].off.empty());
  EXPECT_EQ(parts.records[12].off, (std::set<std::string>{"vetv 1,2,0", "vetv 1,4,0"}));
  EXPECT_TRUE(log.contains("Рассматриваемый тип СРС: РО. Аварийно-допустимые значения.", "info"));
  EXPECT_EQ(parts.filter.frame_rows, 4u);
  EXPECT_EQ(parts.filter.saved, 1);  // the workbook strategy leaves its filter alone
  EXPECT_EQ(parts.filter.tested, 11);

  // The strategy wrote its candidate_elements straight away, the step's rows wait in the row collector.
  const DataTable disabled = DisabledElementsDB::get_df();
  ASSERT_EQ(disabled.row_count(), 4u);
  EXPECT_EQ(disabled.row_values(0), (Row{i(7), s("3"), s("ПС В 220")}));
  EXPECT_EQ(disabled.row_values(1), (Row{i(7), s("1,2"), s("ВЛ 1-2")}));
  ASSERT_EQ(info_.tables().size(), 1u);
  EXPECT_EQ(info_.tables()[0].second.rows, 13u);
  // SRS_Changes: one row per element, flushed at the end of each panel.
  const DataTable changes = SRSChangesDB::get_by_action(7, 9, 1);
  ASSERT_EQ(changes.row_count(), 2u);
  EXPECT_EQ(changes.at(0, ColumnKey("Роль элемента")), s("АО"));
  EXPECT_EQ(changes.at(1, ColumnKey("Наименование элемента")), s("ВЛ 2-3"));
}

TEST_F(Loop, TooFewCandidatesAndAlreadyOffElements) {
  build();
  (*rm_->tb)("vetv").calc_sel("ip=2&iq=3", "sta", Value{std::int64_t{1}});
  rm_->dt.save_date_tables();
  rm_->dt_recovery.save_date_tables();
  DataTable one = take_rows(candidate_elements(), std::vector<std::size_t>{1});
  RecordingParts parts(one);
  velto::test::LogCapture log;
  run("Отключаемые элементы: комбинации", panel_with({"DISABLE", "REPAIR_DISABLE_ABV"}), parts);
  ASSERT_EQ(parts.records.size(), 1u);
  EXPECT_EQ(parts.records[0].comb_id, 1);
  EXPECT_TRUE(log.contains("Элемент 'ВЛ 2-3' уже отключен в исходной РМ", "info"));
  EXPECT_TRUE(log.contains("Количество элементов в комбинации: 2 меньше чем отключаемых. Пропуск.", "info"));
}

TEST_F(Loop, SchemeActionsChangeTheModelAndTheNames) {
  build();
  MapAutomation pa;
  pa.records["5"] = {{"Отключение нагрузки", "-"}, {"[2: pn=0]", "[1: qn=3]"}};
  RecordingParts parts(candidate_elements(false, "5"));
  run("Отключаемые элементы: комбинации", panel_with({"DISABLE"}), parts, &pa);
  ASSERT_EQ(parts.records.size(), 3u);
  // The record named "-" runs but stays out of the name.
  EXPECT_EQ(parts.records[0].name, "АО ВЛ 1-2 (Отключение нагрузки).");
  // Both actions named loads: the next restore is a full one and the loads are back.
  EXPECT_FALSE(rm_->dt_recovery.restore_only_state());
  EXPECT_EQ(parts.records[1].name, "АО ВЛ 2-3.");
  const Rows loads = (*rm_->tb)("node").get_array("pn,qn", std::string("ny=1|ny=2"));
  EXPECT_EQ(as_double(loads[0][1]), 5.0);
  EXPECT_EQ(as_double(loads[1][0]), 20.0);
  // The actions are stored with the element for the replay.
  const DataTable changes = SRSChangesDB::get_by_action(7, 1, 1);
  ASSERT_EQ(changes.row_count(), 1u);
  EXPECT_EQ(changes.at(0, ColumnKey("Описание действий")), s("[\"[2: pn=0]\", \"[1: qn=3]\"]"));
  EXPECT_EQ(changes.at(0, ColumnKey("Информация о схеме")), s("Отключение нагрузки"));

  // Without automation records an element with a scheme fails the model.
  RecordingParts again(candidate_elements(false, "5"));
  EXPECT_EQ(error_of<RuntimeError>([&] {
              run("Отключаемые элементы: комбинации", panel_with({"DISABLE"}), again);
            }),
            "Отсутствует таблица automation");
}

TEST_F(Loop, AutomationTextsAreCheckedLineByLine) {
  build();
  PATHS_WORK.source_rm = {};
  PATHS_WORK.source_rm.source_type = "FOLDER";
  PATHS_WORK.source_rm.folder = text::path_text(dir_.path());
  for (const std::string line : {"print[2: pn]", "добавить тег [зима]", "Удалить тег [tср]",
                                 "импорт [файл: (/etc/passwd); таблица: node; тип:2; поле: pn; выборка:]"}) {
    EXPECT_EQ(error_of<ValueError>([&] { run_automation_text(*model_, "[2: pn=1]\n" + line); }),
              "Недопустимая команда в таблице automation: " + line);
  }
  // A refused line stops the text before any of it runs.
  EXPECT_NE(as_double((*rm_->tb)("node").get_array("pn", std::string("ny=2"))[0][0]), 1.0);
  EXPECT_NO_THROW(run_automation_text(*model_, "[2: pn=1]  # нагрузка"));
  // An import from inside the source folder is not refused (whatever the import itself answers).
  const std::string inside = "импорт [файл: (" + text::path_text(dir_ / "другая.rg2") + "); таблица: node; тип:2]";
  try {
    run_automation_text(*model_, inside);
  } catch (const ValueError& e) {
    EXPECT_EQ(std::string(e.what()).find("Недопустимая команда"), std::string::npos) << e.what();
  } catch (const Error&) {
  }
  PATHS_WORK.source_rm = {};
}

TEST_F(Loop, StoredActionsReplayed) {
  build();
  auto line = branch("1,2", 0);
  line->set_description_actions(std::vector<std::string>{"[2: pn=3]", " ", "[1: pn=10]"});
  auto tag = std::make_shared<ElementCombinationsFromNameRM>(KeyNameElementComb::REPAIR, "2,3");
  tag->set_description_actions(std::vector<std::string>{"[1: qn=0]"});
  const ManagerCombination comb("РО", RoleElements{{KeyNameElementComb::DISABLE, line}, {KeyNameElementComb::REPAIR, tag}});
  // The blank text is skipped, the last changes nothing and gives no result; the tag element is
  // left alone.
  EXPECT_EQ(execute_actions_in_rm(*model_, comb), std::vector<std::string>{"[2: pn=3]"});
  const Rows loads = (*rm_->tb)("node").get_array("pn,qn", std::string("ny=1|ny=2"));
  EXPECT_EQ(as_double(loads[0][1]), 5.0);
  EXPECT_EQ(as_double(loads[1][0]), 3.0);
  // The switching part skips the tag element too.
  EXPECT_EQ(disable_elements_in_rm(*model_, comb).size(), 1u);
  EXPECT_EQ(elements_off(*model_), std::set<std::string>{"vetv 1,2,0"});
}

TEST_F(Loop, ModelNameWithARepairTag) {
  build("Зимний максимум 2026 (R 2,3).rg2");
  RecordingParts parts(candidate_elements());
  velto::test::LogCapture log;
  run("Отключаемые элементы: комбинации", panel_with({"NORMAL_SCHEME", "DISABLE", "REPAIR", "REPAIR_DISABLE_ABV"}),
      parts);
  EXPECT_EQ(names(parts), (std::vector<std::string>{
                              "1 Ремонт ВЛ 2-3.",
                              "2 АО ВЛ 1-2 в схеме ремонта ВЛ 2-3.",
                              "3 АО ВЛ 3-4 в схеме ремонта ВЛ 2-3.",
                          }));
  EXPECT_TRUE(log.contains("Тип СРС не проходит по тегу РМ: ['R ']. Пропуск.", "info"));
  // The line already out for repair is not switched off in its own repair scheme.
  EXPECT_TRUE(log.contains("Комбинации с элементом vetv: 2,3 пропущены: элемент уже выведен из работы по тегу схемы РМ "
                           "(2,3).",
                           "info"))
      << log.text();
  // The tag element is never switched by the program.
  EXPECT_TRUE(parts.records[0].off.empty());
  EXPECT_EQ(parts.records[1].off, std::set<std::string>{"vetv 1,2,0"});
}

TEST_F(Loop, WorkbookPathRequired) {
  build();
  RecordingParts parts(candidate_elements());
  EXPECT_EQ(error_of<ValueError>([&] { run("Отключаемые элементы: excel", yaml::Node::mapping(), parts); }),
            "Путь к Excel-файлу не задан");
}

}  // namespace
}  // namespace velto::contingency::test
