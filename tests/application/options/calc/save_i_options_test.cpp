// The equipment-selection options: the collectors of a model process and the end of the run.

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "application/options/calc/save_i_child.h"
#include "application/options/calc/save_i_drawings.h"
#include "application/options/calc/save_i_end.h"
#include "core/xlsx/workbook.h"
#include "domain/calc/option_save_i_/save_i_fixture.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "application/options/calc/child_option_on_hand_network.h"
#include "domain/with_disable/hand_network.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "support/error_of.h"

namespace velto {
namespace {

// Starts from an enabled panel and sets the entries on top of it, so a test names just the fields
// it is about. Fields left out take the option's own defaults.
DataPanel panel(std::initializer_list<std::pair<const char*, yaml::Node>> entries) {
  yaml::Node values = yaml::Node::mapping({{"DISABLE_PANEL", false}});
  for (const auto& [key, value] : entries) values.set(key, value);
  return DataPanel("5 Выбор оборудования", values);
}

// Fills a results database with one model, two situations and a few currents, then runs the end
// option on it. The branch has 250 in situation (1, 1) and 300 in (1, 2), and the node has 120 in
// (1, 2), so both maxima fall in the same situation.
class SaveIEnd : public test::SaveIRun {
 protected:
  SaveIEnd() {
    CalcMessagesCollector::clear();
    model(1, "зимний", -32, "Зимний максимум");
    situation(1, 1, "Отключение ВЛ 1", 1);
    situation(1, 2, "Отключение ВЛ 2", 1);
    current("ВЛ 3", "3,4,0", 250, 1, 1);
    current("ВЛ 3", "3,4,0", 300, 1, 2);
    node_current("4", "ПС 4", 120, 1, 2);
  }
  // The services installed by the drawing tests hold references to local variables of those tests,
  // so they are replaced with empty ones before another test can call them.
  ~SaveIEnd() override {
    CalcMessagesCollector::clear();
    install_save_i_drawing_services({});
  }

  // The option keeps to the fixture's task list through a raw pointer, and the panel is handed
  // over directly instead of being looked up among the tasks.
  SaveIEndMainProcess option(DataPanel data) {
    EndMainProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks_;
    kwargs.data_panel = std::move(data);
    return SaveIEndMainProcess(std::move(kwargs));
  }

  ManagerGoTask tasks_;
  notes::AppendixManager appendices_;
};

// The number in brackets in the pattern sets the first table: [5] gives sheet 5 for the branches,
// and the nodes follow with 6. In the section title the text after the slash becomes parent_text.
TEST_F(SaveIEnd, StageThreeWritesBothWorkbooksAndRegistersTheSection) {
  EndMainProcessContext ctx;
  ctx.appendix_manager = &appendices_;
  option(panel({{"CREATE_TABLE_NODE_MAX_I", true}, {"PATTERN_NAME", "Таблица [5] - Токи"},
                {"SECTION_TITLE", "4 / Требования"}}))
      .save_result_processes(ctx);
  const auto sections = appendices_.get_appendix_by_type(notes::AppendixType::SECTION_HARDWARE_REQUIREMENTS);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0]->title.parent_text, "Требования");
  const auto& records = sections[0]->name_tables.tables_info;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->sheet_name.value_or(""), "Табл 5 Ветви");
  EXPECT_EQ(records[1]->sheet_name.value_or(""), "Табл 6 Узлы");
  EXPECT_EQ(xlsx::Workbook::open(main_book()).sheet_names(), (std::vector<std::string>{"Табл 5 Ветви", "Табл 6 Узлы"}));
  EXPECT_EQ(xlsx::Workbook::open(other_book()).sheet_names().size(), 6u);
}

TEST_F(SaveIEnd, WithoutTheNodeTableAndWithoutStoredCurrents) {
  EndMainProcessContext ctx;
  ctx.appendix_manager = &appendices_;
  option(panel({})).save_result_processes(ctx);
  // Without a pattern the numbering starts at 1, even though the panel's own key begins with 5,
  // and no node sheet is made because its flag is absent.
  EXPECT_EQ(xlsx::Workbook::open(main_book()).sheet_names(), std::vector<std::string>{"Табл 1 Ветви"});

  // No stored currents: the section is registered without table records.
  execute("DELETE FROM \"Save_i\"");
  // A new appendix manager is used because the first already holds the section registered above,
  // which would blur the count of one.
  notes::AppendixManager fresh;
  ctx.appendix_manager = &fresh;
  option(panel({})).save_result_processes(ctx);
  const auto sections = fresh.get_appendix_by_type(notes::AppendixType::SECTION_HARDWARE_REQUIREMENTS);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_TRUE(sections[0]->name_tables.tables_info.empty());
}

TEST_F(SaveIEnd, FailuresNameTheBranchTablesOrThePattern) {
  EndMainProcessContext ctx;
  ctx.appendix_manager = &appendices_;
  // Dropping the table makes the branch query fail. The check covers the start of the message,
  // where the nested context is, and leaves the database's own wording open.
  execute("DROP TABLE \"Models\"");
  const std::string message = test::error_of<RuntimeError>([&] { option(panel({})).save_result_processes(ctx); });
  EXPECT_EQ(message.rfind("Ошибка создания таблиц ветвей: Ошибка создания таблицы Макс_токи_ветвей: ", 0), 0u) << message;
  // The failure comes before registration, so no half-made section is left in the appendices.
  EXPECT_FALSE(appendices_.has_appendix(notes::AppendixType::SECTION_HARDWARE_REQUIREMENTS));
  // The table is still dropped here, yet the error is about the pattern, so a pattern without a
  // number is rejected before the query is reached.
  const std::string pattern = test::error_of<ValueError>([&] {
    option(panel({{"PATTERN_NAME", "Таблица - без номера"}})).save_result_processes(ctx);
  });
  EXPECT_NE(pattern.find("панель «Выбор оборудования», поле «Шаблон названия таблицы»"), std::string::npos) << pattern;
}

TEST_F(SaveIEnd, StageOneAsksForTheDrawingsOfTheTablesSituations) {
  std::vector<std::string> asked;
  std::string document;
  SaveIDrawingServices services;
  services.get_existing_drawing_ids = [] { return std::set<CalcDrawingId>{}; };
  // Instead of drawing, this notes the situation codes requested, one per row of the table, so
  // duplicates would show up in asked.
  services.ensure_drawings_for_table_data = [&](const DataTable& codes, const EndMainProcessContext&,
                                                const std::string& source) {
    EXPECT_EQ(source, "Оборудование");
    for (std::size_t r = 0; r < codes.row_count(); ++r) asked.push_back(as_text(codes.at(r, "Номер СРС")));
  };
  services.get_new_drawings = [](const std::set<CalcDrawingId>&) { return drawings::DrawingFrame(1); };
  services.create_separate_drawings_docx = [&](const drawings::DrawingFrame&, const std::string& pattern,
                                               const EndMainProcessContext&, const std::string&) { document = pattern; };
  install_save_i_drawing_services(services);
  EndMainProcessContext ctx;

  // A stored panel without CREATE_DRAWINGS makes none.
  option(panel({})).prepare_drawings(ctx);
  EXPECT_TRUE(asked.empty());

  option(panel({{"CREATE_DRAWINGS", true}, {"CREATE_TABLE_NODE_MAX_I", true}, {"DRAWINGS_NAME_PATTERN", " Рисунок [1] "}}))
      .prepare_drawings(ctx);
  // The branch maximum of 300 and the node maximum of 120 both belong to situation (1, 2), so the
  // two tables lead to a single request.
  EXPECT_EQ(asked, std::vector<std::string>{code(1, 2)});  // the largest currents of the branch and the node
  // The blanks around the pattern are trimmed before it reaches the service.
  EXPECT_EQ(document, "Рисунок [1]");

  // An empty drawing-name pattern: the drawings, no separate document.
  asked.clear();
  document.clear();
  // The lower-case key is accepted as well. The node table is off this time, so the one request
  // comes from the branch alone.
  option(panel({{"create_drawings", true}, {"DRAWINGS_NAME_PATTERN", ""}})).prepare_drawings(ctx);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(document.empty());
}

// Without a pattern of their own the drawings stage 1 made are numbered in stage 2 with the
// calculation's drawings.
TEST_F(SaveIEnd, StageOneDrawingsWithoutAPatternJoinTheCalculationDrawings) {
  int calls = 0;
  SaveIDrawingServices services;
  services.get_existing_drawing_ids = [&] {
    // Imitates a drawing appearing during stage 1: the first query returns one id, later ones
    // return two. The difference, {1, 2, 1}, is what has to be added to calc_drawing_ids.
    return ++calls == 1 ? std::set<CalcDrawingId>{{1, 1, 1}} : std::set<CalcDrawingId>{{1, 1, 1}, {1, 2, 1}};
  };
  services.ensure_drawings_for_table_data = [](const DataTable&, const EndMainProcessContext&, const std::string&) {};
  services.get_new_drawings = [](const std::set<CalcDrawingId>&) { return drawings::DrawingFrame(1); };
  services.create_separate_drawings_docx = [](const drawings::DrawingFrame&, const std::string&,
                                              const EndMainProcessContext&, const std::string&) {};
  install_save_i_drawing_services(services);
  EndMainProcessContext ctx;
  ctx.calc_drawing_ids = std::set<CalcDrawingId>{{1, 1, 1}};
  option(panel({{"CREATE_DRAWINGS", true}, {"DRAWINGS_NAME_PATTERN", ""}})).prepare_drawings(ctx);
  EXPECT_EQ(ctx.calc_drawing_ids, (std::set<CalcDrawingId>{{1, 1, 1}, {1, 2, 1}}));

  // With a pattern they go into their own document and stay out of stage 2.
  calls = 0;
  ctx.calc_drawing_ids = std::set<CalcDrawingId>{{1, 1, 1}};
  option(panel({{"CREATE_DRAWINGS", true}, {"DRAWINGS_NAME_PATTERN", "Рисунок [1]"}})).prepare_drawings(ctx);
  EXPECT_EQ(ctx.calc_drawing_ids, (std::set<CalcDrawingId>{{1, 1, 1}}));
}

class SaveIChild : public velto::test::ChildOptionOnHandNetwork<SaveIChildProcess> {
 protected:
  // Plays one calculated situation: comb_id has to be set first because the collector runs inside
  // for_control, and the number of disconnected elements travels in combinations_info.
  void situation(SaveIChildProcess& child, std::int64_t comb, std::int64_t count) {
    CounterID::set_id("comb_id", comb);
    ChildProcessControlContext ctx;
    ctx.KEY_RM_RGM = true;
    ctx.combinations_info = {{"Кол. откл. эл.", Value{count}}};
    child.for_control(*rm_, ctx);
  }

};

// The panel does not mention ONLY_CHOICE_EQUIPMENT, and the situation with three disconnected
// elements is still skipped, so an absent flag works as if it were on.
TEST_F(SaveIChild, CollectsTheControlledBranchesOfSituationsThatNeedConstruction) {
  auto child = option(panel({{"CREATE_TABLE_NODE_MAX_I", true}}));
  EXPECT_TRUE(child.has_node_collector());
  situation(child, 1, 1);
  situation(child, 2, 3);  // three disconnected elements: no construction, no rows
  child.save_result_process(*rm_);
  const DataTable stored = SaveIDB::get_df();
  EXPECT_EQ(stored.row_count(), 5u);  // the five controlled branches of one situation
  EXPECT_EQ(stored.key(0).name(), "Контролируемые элементы");
  // No dname: its nodes, and its circuit number beside the parallel circuit.
  EXPECT_EQ(as_text(stored.at(0, "Контролируемые элементы")), "Система - ПС Речная (0)");
  EXPECT_EQ(as_double(stored.at(0, "i_dop_r")), as_double(stored.at(1, "i_dop_r")));
  EXPECT_TRUE(SaveNodeIDB::availability());

  // With the flag off every situation is collected.
  SaveIDB::save_df(DataTable::from_rows({"s_key"}, Rows{}));
  auto all = option(panel({{"ONLY_CHOICE_EQUIPMENT", false}}));
  EXPECT_FALSE(all.has_node_collector());
  situation(all, 3, 3);
  all.save_result_process(*rm_);
  EXPECT_EQ(SaveIDB::get_df().row_count(), 5u);
}

// The option is called directly, with no manager to filter it out, so it has to heed DISABLE_PANEL
// itself in both collecting and saving.
TEST_F(SaveIChild, ADisabledPanelCollectsNothing) {
  yaml::Node values = yaml::Node::mapping({{"DISABLE_PANEL", true}});
  auto child = option(DataPanel("5 Выбор оборудования", values));
  situation(child, 1, 1);
  child.save_result_process(*rm_);
  EXPECT_FALSE(SaveIDB::availability());
}

}  // namespace
}  // namespace velto
