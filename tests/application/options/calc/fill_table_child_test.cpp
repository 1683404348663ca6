// The tables of controlled elements in a model process over the hand network: the kinds gathered,
// situations that did not converge left out, and the stored "CD_" tables.

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "application/options/calc/fill_table_child.h"
#include "core/sqlite/sql.h"
#include "domain/calc/tables_cd/add_index/manager_add_index.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "application/options/calc/child_option_on_hand_network.h"
#include "domain/with_disable/hand_network.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

// Builds the option's panel from just the keys a test cares about; a key left out falls to the
// option's own default, which matters for I.
DataPanel fill_table_panel(std::initializer_list<std::pair<const char*, yaml::Node>> entries, bool disabled = false) {
  yaml::Node values = yaml::Node::mapping({{"DISABLE_PANEL", disabled}});
  for (const auto& [key, value] : entries) values.set(key, value);
  return DataPanel("4 Расчёты в табличном виде", values);
}

// The base fixture points the work database to a file in run_, so what save_result_process()
// stores can be read back through TableDB or by a direct query.
class FillTableChild : public velto::test::ChildOptionOnHandNetwork<ManagementFillTableChildProcess> {
 protected:
  // Passes one situation to the option. The combination number goes through the global counter,
  // from which it reaches the situation number, while the convergence flag and the names travel in
  // the context.
  void situation(ManagementFillTableChildProcess& child, std::int64_t comb, bool converged, const char* type,
                 const char* name) {
    CounterID::set_id("comb_id", comb);
    ChildProcessControlContext ctx;
    ctx.KEY_RM_RGM = converged;
    ctx.combinations_info = {{"Тип СРС", Value{std::string(type)}}, {"Наименование СРС", Value{std::string(name)}}};
    child.for_control(*rm_, ctx);
  }
  // Lists the kinds in the order in which the option holds them, so the tests check order as well
  // as presence.
  std::vector<std::string> tags(const ManagementFillTableChildProcess& child) const {
    std::vector<std::string> out;
    for (const auto& [tag, fill] : child.fill_tables()) out.push_back(tag);
    return out;
  }
  bool stored(const std::string& name) const { return sql::check_availability_in_db(run_ / text::to_path("Данные.db"), name); }

};

// Covers the path from for_control(), which gathers rows in memory, to save_result_process(),
// which writes one CD_ table per kind for the model with rm_id 1.
TEST_F(FillTableChild, StoresOneTablePerKindWithTheIndexFirst) {
  auto child = option(fill_table_panel({{"I", true}, {"U", true}, {"SECTION_IN_OTHER", true}}));
  // No section table is asked for by name: wanting section flows in the other tables is enough to
  // have them gathered.
  EXPECT_EQ(tags(child), (std::vector<std::string>{"I", "U", "SECTION"}));
  situation(child, 1, true, "НР", "Нормальная схема сети.");
  situation(child, 2, false, "О", "АО ВЛ Речная 1.");  // not converged: absent everywhere
  situation(child, 3, true, "О", "АО ВЛ Лесная.");
  child.save_result_process(*rm_);

  EXPECT_FALSE(stored("CD_S_1"));
  const DataTable voltages = TableDB("CD_U_1").get_df();
  ASSERT_GE(voltages.column_count(), 5u);
  // The index levels are stored as ordinary leading columns, and the element columns, named by
  // numbers such as "1", follow them.
  for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(voltages.key(c).name(), NAMES_INDEX[c]);
  // Three situations were passed in, but the one that did not converge leaves no row, so
  // combination 3 directly follows combination 1 at row 6.
  EXPECT_EQ(voltages.row_count(), 5u + 2u);  // five constant rows and two situations
  // The situation number: the model code, the rm_id, the combination and the action.
  const std::string code = as_text(voltages.at(5, "Номер СРС"));
  EXPECT_EQ(code.substr(code.find('.')), ".1.1");
  EXPECT_EQ(as_text(voltages.at(6, "Наименование СРС")), "АО ВЛ Лесная.");
  EXPECT_EQ(as_text(voltages.at(0, "Номер СРС")), "-");
  EXPECT_EQ(as_text(voltages.at(0, "1")), "Система");
  // Element columns hold the names row, so their values come back as texts that readers turn into numbers.
  EXPECT_EQ(as_text(voltages.at(5, "1")), "115.0");

  const DataTable currents = TableDB("CD_I_1").get_df();
  // A situation may take several rows here: four constant rows, then three for the normal scheme
  // (4 to 6) and two for the outage (7 and 8).
  EXPECT_EQ(currents.row_count(), 4u + 3u + 2u);
  EXPECT_TRUE(TableDB("CD_SECTION_1").availability());
}

// The flows are not in the current table when it is stored. ManagerAddIndex adds them on reading,
// taking them from the section table of the same model and matching them by situation.
TEST_F(FillTableChild, StoredSectionFlowsBecomeIndexColumnsOfTheCurrentTable) {
  auto child = option(fill_table_panel({{"I", true}, {"SECTION_IN_OTHER", true}}));
  situation(child, 1, true, "НР", "Нормальная схема сети.");
  situation(child, 2, true, "О", "АО ВЛ Речная 1.");
  child.save_result_process(*rm_);

  const DataTable stored = TableDB("CD_I_1").get_df();
  // The leading columns have to become index levels again first, because the new level is placed
  // among them.
  DataTable currents = tables_cd::stored_to_indexed(stored);
  ManagerAddIndex::run(currents, "CD_I_1", yaml::Node::mapping({{"SECTION_IN_OTHER", true}}));
  const auto level = currents.labels().level_position("Сечение Сечение Речная (МДП 50), МВт");
  ASSERT_TRUE(level) << currents;
  // The flow takes position 3 and pushes the parameter name from there to 4, as the last check
  // confirms.
  EXPECT_EQ(*level, 3u);
  EXPECT_TRUE(is_empty(currents.labels().label(0, *level)));  // a constant row
  // Row 4 is the first row of the normal scheme and row 7 the first of the outage. In the section
  // table, with two constant rows and one row per situation, the same two are rows 2 and 3.
  const Value normal = currents.labels().label(4, *level);
  const Value outage = currents.labels().label(7, *level);
  ASSERT_TRUE(is_number(normal));
  ASSERT_TRUE(is_number(outage));
  const DataTable sections = TableDB("CD_SECTION_1").get_df();
  EXPECT_DOUBLE_EQ(as_double(normal), as_double(sections.at(2, "1")));
  EXPECT_DOUBLE_EQ(as_double(outage), as_double(sections.at(3, "1")));
  EXPECT_GT(as_double(normal), 50.0);
  EXPECT_EQ(currents.labels().level_name(4), "Наименование параметров");
}

// A run whose only situation did not converge must store no table and say so, rather than store
// one with constant rows alone.
TEST_F(FillTableChild, NoSituationNoTableAndSituationInfoIsRequired) {
  velto::test::LogCapture log;
  auto child = option(fill_table_panel({{"S", true}}));
  EXPECT_EQ(tags(child), (std::vector<std::string>{"I", "S"}));  // I is on unless switched off
  situation(child, 1, false, "НР", "Нормальная схема сети.");
  child.save_result_process(*rm_);
  EXPECT_FALSE(stored("CD_I_1"));
  EXPECT_TRUE(log.contains("Данные для таблицы I для РМ id=1 отсутствуют", "info")) << log.text();

  // Marked as converged but without combinations_info: a situation that cannot be named is refused
  // with an error, not stored with blank labels.
  ChildProcessControlContext ctx;
  ctx.KEY_RM_RGM = true;
  EXPECT_EQ(velto::test::error_of<ValueError>([&] { child.for_control(*rm_, ctx); }), "Не передана информация о СРС");
}

// A second model handed to the option does not let a situation that did not converge in.
TEST_F(FillTableChild, ASecondModelLetsNoDivergedSituationIn) {
  ChildProcessOptionKwargs kwargs;
  kwargs.KEY_MANAGER = &tasks_;
  kwargs.KEY_RM = rm_.get();
  // In the kwargs this key is a pointer to a model, while in the context the key of the same name
  // is the convergence flag. The flag has to decide even when the pointer is set.
  kwargs.KEY_RM_RGM = rm_.get();
  kwargs.data_panel = fill_table_panel({{"I", true}});
  ManagementFillTableChildProcess child(std::move(kwargs));
  situation(child, 1, false, "НР", "Нормальная схема сети.");
  child.save_result_process(*rm_);
  EXPECT_FALSE(stored("CD_I_1"));
}

// Two ways to gather nothing: a disabled panel overrides the kinds switched on in it, and I, which
// is on by default, has to be switched off explicitly when no other kind is wanted.
TEST_F(FillTableChild, ASwitchedOffPanelGathersNothing) {
  auto child = option(fill_table_panel({{"U", true}}, true));
  EXPECT_TRUE(child.fill_tables().empty());
  auto none = option(fill_table_panel({{"I", false}}));
  EXPECT_TRUE(none.fill_tables().empty());
}

}  // namespace
}  // namespace velto
