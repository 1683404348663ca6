// The stored schema of every keyed table: names and column titles in key-record order.
#include <gtest/gtest.h>

#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/breach_tables.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto {
namespace {

using Titles = std::vector<std::string>;

// Compares a table class with literal titles and then with the database itself: the record's
// titles are checked first, then a table is created from the record and its columns are read back.
class TableSchemaTest : public test::WorkDbTest {
 protected:
  // The key record's type is taken from Table::key. The const of that member has to be stripped,
  // because the helpers are templates over the plain record type.
  template <class Table>
  void expect_schema(const std::string& stored_name, const Titles& titles) {
    // Many calls share this helper, so the trace puts the table name into a failure message, which
    // would otherwise point just at the lines below.
    SCOPED_TRACE(stored_name);
    EXPECT_EQ(Table::stored_name(), stored_name);
    EXPECT_EQ(key_titles<std::remove_cv_t<decltype(Table::key)>>(), titles);
    // The frame has the titles but no rows, which creates the table with its columns; that is why
    // availability() is expected to be false afterwards.
    Table::save_df(key_frame<std::remove_cv_t<decltype(Table::key)>>());
    EXPECT_EQ(columns_of(stored_name), titles);
    EXPECT_FALSE(Table::availability());
  }
};

// The ids run from the action up to the model, the reverse of the rm_id, comb_id, action_id order
// used by the row models.
const Titles kAction{"action_id", "comb_id", "rm_id"};

// Puts the three ids before a table's own titles. For example, {"i_max"} gives action_id, comb_id,
// rm_id, i_max. The shared list is copied first, so it stays unchanged.
Titles action_level(Titles own) {
  Titles out = kAction;
  out.insert(out.end(), own.begin(), own.end());
  return out;
}

TEST_F(TableSchemaTest, ModelLevelTables) {
  expect_schema<ModelsDB>("Models", {"rm_id", "Имя файла", "Имя файла c расширением", "Папка", "Сезон", "Макс/мин",
                                     "РБУ", "Год", "Теги", "Темп.(°C)", "Код модели", "Код РБУ",
                                     "Наименование режима"});
  expect_schema<CombFilterResultDB>("Combinations_filter_result",
                                    {"rm_id", "count_disable_element", "true_comb", "false_comb"});
  expect_schema<DisabledElementsDB>("Disabled_Elements", {"rm_id", "s_key", "dname"});
  expect_schema<BalancePowerRMDB>("BalancePowerRM", {"rm_id", "РБУ", "Код РБУ", "Темп.(°C)", "Теги", "Год",
                                                     "Наименование режима", "Мощность МВт", "Наименование"});
}

TEST_F(TableSchemaTest, CombinationAndActionLevelTables) {
  // A combination row needs just two ids, so the titles are spelled out instead of going through
  // action_level, which would add action_id.
  expect_schema<CombinationsDB>(
      "Combinations", {"comb_id", "rm_id", "Контроль ДТН", "Кол. откл. эл.", "Наименование СРС без()",
                       "Наименование СРС", "Тип СРС", "Нужно строить", "АО", "Ремонт", "Ремонт 2", "Ключ откл.",
                       "Ключ рем.1", "Ключ рем.2"});
  expect_schema<ActionsDB>("Actions", action_level({"last_action", "АРВ", "Номер СРС"}));
  // This is the key-record order. A table first created by save_combination starts with rm_id
  // instead, so rows should be read by title, not by position.
  expect_schema<SRSChangesDB>("SRS_Changes",
                              action_level({"Роль элемента", "Таблица", "Ключ", "Индекс", "Ключ выборки",
                                            "Наименование элемента", "Текущая схема", "Информация о схеме",
                                            "Описание действий"}));
  expect_schema<DrawingsCombDB>("Drawings_info", action_level({"Имя файла", "Наименование рисунка", "Источник"}));
  expect_schema<TableNumDrawingsDB>("Numbers_drawings", action_level({"Код модели", "Номер рисунка", "Источник"}));
  // Messages carry no ids at all: they cannot be tied to a model or a combination through this
  // table.
  expect_schema<CalcMessagesDB>("Calc_Messages", {"Категория", "Источник", "Сообщение", "Время"});
}

TEST_F(TableSchemaTest, ViolationTablesInRegistryOrder) {
  // This title closes every violation table below, after the measured values and the element key.
  const std::string controlled = "Контролируемые элементы";
  expect_schema<NotModeledDB>("NOT_MODELED", action_level({"NOT_MODELED", controlled}));
  expect_schema<OverloadsIDB>("HIGH_I",
                              action_level({"i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av", "s_key", controlled}));
  expect_schema<OverloadsSDB>(
      "HIGH_S", action_level({"s", "s_nom", "s_ddn", "s_adn", "s_zag", "s_zag_av", "s_key", controlled}));
  expect_schema<LowVoltagesDB>("LOW_U",
                               action_level({"vras", "umin", "umin_av", "otv_min", "otv_min_av", "s_key", controlled}));
  expect_schema<HighVoltagesDB>("HIGH_U",
                                action_level({"vras", "umax", "umax_av", "otv_max", "otv_max_av", "s_key", controlled}));
  expect_schema<OverloadsSectionDB>("HIGH_SECTION", action_level({"psech", "pmax", "dP", "s_key", controlled}));

  std::vector<std::string> order;
  for (const auto& [name, table] : BREACH_TABLES()) {
    order.push_back(name);
    EXPECT_EQ(table.name, name);
    // The registry's column list is compared with the columns in the database, which relies on the
    // tables created by the expect_schema calls above; a new registry entry needs such a call too.
    EXPECT_EQ(Titles(table.columns.begin(), table.columns.end()), columns_of(name));
  }
  // The registry keeps the order in which its tables are listed, and this comparison fails if an
  // entry is added, removed or moved.
  EXPECT_EQ(order, (Titles{"NOT_MODELED", "HIGH_I", "HIGH_S", "LOW_U", "HIGH_U", "HIGH_SECTION"}));
}

TEST_F(TableSchemaTest, NamesOfTablesWithoutKeyRecordsAndTheSuffix) {
  EXPECT_EQ(BalanceQDB::stored_name(), "Balance_Q");
  EXPECT_EQ(RangeUDB::stored_name(), "Range_U");
  EXPECT_EQ(DrawingsModelDB::stored_name(), "Drawings_RM");
  EXPECT_EQ(AllowedValuesDB::stored_name(), "AllowedValues");
  EXPECT_EQ(AllowedVoltagesDB::stored_name(), "AllowedVoltages");
  EXPECT_EQ(SaveIDB::stored_name(), "Save_i");
  EXPECT_EQ(SaveNodeIDB::stored_name(), "Save_node_i");
  EXPECT_EQ(CompareRmDB::stored_name(), "Compare_RM_");
  // The suffix is shared state of the class: it is appended to "Compare_RM_" each time the name is
  // asked for, and names of other tables such as Balance_Q are unaffected.
  CompareRmDB::set_add_name("1_node_ny_U_rm_id");
  EXPECT_EQ(CompareRmDB::stored_name(), "Compare_RM_1_node_ny_U_rm_id");
  EXPECT_EQ(BalanceQDB::stored_name(), "Balance_Q");
  // The suffix would outlive this test, so it is put back to leave later tests with the plain
  // name.
  CompareRmDB::set_add_name("");
  // The number of key columns grows with the level: one id finds a model, two find a combination,
  // and for actions the action_id stands third, at index 2.
  EXPECT_EQ(ModelsDB::COLUMNS_KEYS.size(), 1u);
  EXPECT_EQ(CombinationsDB::COLUMNS_KEYS.size(), 2u);
  EXPECT_EQ(ActionsDB::COLUMNS_KEYS[2], "action_id");
}

}  // namespace
}  // namespace velto
