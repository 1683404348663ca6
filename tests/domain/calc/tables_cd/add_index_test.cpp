// Index and value columns added to the tables of controlled elements: drawing numbers, section
// flows, line-end voltages and the join rules behind them.

#include <gtest/gtest.h>

#include "core/table/row_labels.h"
#include "domain/calc/tables_cd/add_index/add_columns_cd.h"
#include "domain/calc/tables_cd/add_index/add_index_section.h"
#include "domain/calc/tables_cd/add_index/manager_add_index.h"
#include "domain/calc/tables_cd/add_index/name_end_lep.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto {
namespace {

using I = std::int64_t;

// One row of a fixture table: its four labels and its values.
struct AddIndexFixtureRow {
  // The order matches the four label levels that add_index_table builds: type, name, code,
  // parameter.
  std::string type, name, code, parameter;
  // One value for each column key, in the order of the keys.
  Row values;
};

// Builds a table the way the calculation tables are laid out: parameters as rows, controlled
// elements as columns, and four label levels in front. The labels arrive row by row and are turned
// into one column per level.
DataTable add_index_table(const std::vector<ColumnKey>& keys, const std::vector<AddIndexFixtureRow>& rows) {
  Rows values;
  std::vector<Column> levels(4, Column(ColumnType::Text));
  for (const AddIndexFixtureRow& row : rows) {
    values.push_back(row.values);
    levels[0].push_back(Value{row.type});
    levels[1].push_back(Value{row.name});
    levels[2].push_back(Value{row.code});
    levels[3].push_back(Value{row.parameter});
  }
  // Every value column is declared as text because a single column mixes element names with
  // numbers, for example "ВЛ 1" above 300.0.
  DataTable table = DataTable::from_rows(keys, std::vector<ColumnType>(keys.size(), ColumnType::Text), values);
  table.set_labels(RowLabels::from_levels(std::move(levels),
                                          {"Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров"}));
  return table;
}

// Returns one label level from top to bottom. Null labels become "<null>", so that an expectation
// can tell them from the "-" that marks a heading row or a missing drawing.
std::vector<std::string> add_index_levels(const DataTable& table, const std::string& level) {
  std::vector<std::string> out;
  const std::size_t position = table.labels().level_position(level).value();
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const Value label = table.labels().label(r, position);
    out.push_back(is_empty(label) ? "<null>" : as_text(label));
  }
  return out;
}

Value cd_text(const char* value) { return Value{std::string(value)}; }

// A current table of one model: two situations, the second without a drawing.
DataTable add_index_current_table() {
  // Both rows of situation 111.1.1 carry the same code. A level joined by code must therefore fill
  // two rows without adding any, and 111.2.1 shows what a situation without a match receives.
  return add_index_table({"1,2"}, {{"-", "-", "-", "Контролируемые элементы", {cd_text("ВЛ 1")}},
                            {"-", "-", "-", "ДДТН, А", {Value{300.0}}},
                            {"НР", "Нормальная схема сети.", "111.1.1", "Iрасч.,A", {Value{100.0}}},
                            {"НР", "Нормальная схема сети.", "111.1.1", "Iзагр. ддтн,%", {Value{33.0}}},
                            {"О", "АО ВЛ 2.", "111.2.1", "Iрасч.,A", {Value{200.0}}}});
}

class AddIndex : public test::WorkDbTest {
 protected:
  // USER is shared by the whole test program, so the setting is remembered here and put back in
  // the destructor, even when a test has switched it off.
  AddIndex() : saved_(USER.calc.show_number_drawing) { USER.calc.show_number_drawing = true; }
  ~AddIndex() override { USER.calc.show_number_drawing = saved_; }

  // The three parts of a situation code come from separate columns: model code 111, comb_id and
  // action_id. With comb_id 1 the row belongs to 111.1.1. A second call with the same comb_id
  // creates a duplicate on purpose.
  void drawing(I comb_id, const std::string& number) const {
    append("Numbers_drawings",
           DataTable::from_rows({"rm_id", "comb_id", "action_id", "Код модели", "Номер рисунка"},
                                {{Value{I{1}}, Value{comb_id}, Value{I{1}}, cd_text("111"), Value{number}}}));
  }
  void section_table() const {
    // The single column is one section with its limit and its flow in both situations. The codes
    // repeat those of add_index_current_table, since the flows are matched to the current rows by
    // situation.
    const DataTable section = add_index_table({ColumnKey{Value{I{1}}}},
                                       {{"-", "-", "-", "Контролируемые элементы", {cd_text("Сечение Речная")}},
                                        {"-", "-", "-", "МДП, МВт", {Value{1234.9}}},
                                        {"НР", "Нормальная схема сети.", "111.1.1", "P, МВт", {Value{810.5}}},
                                        {"О", "АО ВЛ 2.", "111.2.1", "P, МВт", {Value{1300.0}}}});
    // The final 1 in the name is the model number. It pairs this table with CD_I_1, while CD_I_2
    // finds no partner.
    TableDB("CD_SECTION_1").save_df(section, true, {"Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров"});
  }
  static yaml::Node panel(bool section_in_other) {
    return yaml::Node::mapping({{"SECTION_IN_OTHER", section_in_other}});
  }

  bool saved_;
};

TEST_F(AddIndex, DrawingNumbersAndSectionFlowsBecomeLevelsBeforeTheParameter) {
  drawing(1, "Б.1.1");
  section_table();
  DataTable data = add_index_current_table();
  ManagerAddIndex::run(data, "CD_I_1", panel(true));
  // The flow level's title is made of the word "Сечение", the element name and the limit. The name
  // starts with "Сечение" itself, hence the doubled word, and the limit 1234.9 is cut to 1234, not
  // rounded up.
  EXPECT_EQ(data.labels().level_names(),
            (std::vector<std::string>{"Тип СРС", "Наименование СРС", "Номер СРС", "Номер рисунка",
                                      "Сечение Сечение Речная (МДП 1234), МВт", "Наименование параметров"}));
  // Heading rows and the situation without a drawing both get "-", never a null.
  EXPECT_EQ(add_index_levels(data, "Номер рисунка"), (std::vector<std::string>{"-", "-", "Б.1.1", "Б.1.1", "-"}));
  const std::size_t flow = data.labels().level_position("Сечение Сечение Речная (МДП 1234), МВт").value();
  // Unlike the drawing level, the flow level leaves the heading rows null.
  EXPECT_TRUE(is_empty(data.labels().label(0, flow)));
  // Row 3 is the second row of situation 111.1.1, so the flow is repeated over all rows of a
  // situation.
  EXPECT_DOUBLE_EQ(as_double(data.labels().label(3, flow)), 810.5);
  EXPECT_DOUBLE_EQ(as_double(data.labels().label(4, flow)), 1300.0);
  EXPECT_EQ(add_index_levels(data, "Наименование параметров").back(), "Iрасч.,A");
  EXPECT_DOUBLE_EQ(as_double(data.at(4, 0)), 200.0);  // the values stay in their rows
}

TEST_F(AddIndex, WhatAddsNothing) {
  section_table();
  const DataTable plain = add_index_current_table();
  // One copy goes through all the calls below. Each comparison with plain shows that the next call
  // again starts from the untouched table.
  DataTable data = plain;
  // No Numbers_drawings, section flows not asked for.
  ManagerAddIndex::run(data, "CD_I_1", panel(false));
  EXPECT_EQ(data, plain);
  // The section table itself, and a model without a section table.
  ManagerAddIndex::run(data, "CD_SECTION_1", panel(true));
  // There is no CD_SECTION_2, so asking for section flows is not an error here; the table just
  // stays as it is.
  ManagerAddIndex::run(data, "CD_I_2", panel(true));
  EXPECT_EQ(data, plain);
  // The setting off hides the drawing numbers.
  drawing(1, "Б.1.1");
  USER.calc.show_number_drawing = false;
  ManagerAddIndex::run(data, "CD_U_2", panel(false));
  EXPECT_EQ(data, plain);
}

// Duplicate drawings are joined into one text before they reach the table. The row count stays the
// same and the join does not fail, unlike the raw merge in the next test.
TEST_F(AddIndex, TwoDrawingsOfOneSituationShareACellWithAWarning) {
  drawing(1, "Б.1.1");
  drawing(1, "Б.1.2");
  // The capture has to exist before the run, or the warning would be missed.
  velto::test::LogCapture log;
  DataTable data = add_index_current_table();
  ManagerAddIndex::run(data, "CD_I_1", panel(false));
  EXPECT_EQ(add_index_levels(data, "Номер рисунка")[2], "Б.1.1, Б.1.2");
  // The warning names both the key column and the repeated key, so the situation can be found in
  // the data.
  EXPECT_TRUE(log.contains("Повторяющиеся ключи [Номер СРС]", "warning")) << log.text();
  EXPECT_TRUE(log.contains("Номер СРС='111.1.1'", "warning")) << log.text();
}

TEST_F(AddIndex, AKeyMeetingSeveralRowsFailsNamingTheKeys) {
  DataTable data = add_index_table({"1"}, {{"НР", "Нормальная схема сети.", "1", "U, кВ", {Value{110.0}}}});
  // The whole number and the real one are two keys of the frame but one key of the join.
  const DataTable frame = DataTable::from_rows({"Номер СРС", "Номер рисунка"}, {ColumnType::Text, ColumnType::Text},
                                               {{Value{I{1}}, cd_text("Б.1")}, {Value{1.0}, cd_text("Б.2")}});
  // The frame's keys are numbers, so the code label is rebuilt as the whole number 1 in place of
  // the text "1". Both frame rows then match the single table row.
  DataTable numbered = data;
  numbered.set_labels(RowLabels::from_levels(
      {Column{cd_text("НР")}, Column{cd_text("Нормальная схема сети.")}, Column{Value{I{1}}}, Column{cd_text("U, кВ")}},
      {"Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров"}));
  // One row would turn into two, which would repeat calculation values. The merge refuses with a
  // ValueError that gives the key column and the row counts before and after.
  const std::string message =
      velto::test::error_of<ValueError>([&] { BaseAddIndex::merge_with_multi_index(numbered, frame); });
  EXPECT_NE(message.find("[Номер СРС]"), std::string::npos) << message;
  EXPECT_NE(message.find("строк было 1, стало 2"), std::string::npos) << message;
  EXPECT_NE(message.find("проверьте дубликаты"), std::string::npos) << message;

  // Without a common column nothing changes.
  const DataTable before = data;
  // "Другое" is not a label level of the table, so there is nothing to join on, and the merge
  // returns quietly instead of failing.
  BaseAddIndex::merge_with_multi_index(data, DataTable::from_rows({"Другое"}, {{cd_text("x")}}));
  EXPECT_EQ(data, before);
}

TEST(AddIndexSectionText, LimitsInSectionTitles) {
  // A limit is read when a whole number stands between "(МДП " and the closing bracket. A fraction
  // such as 12.5 gives no value instead of 12, an unclosed bracket gives none either, and a minus
  // sign is accepted.
  const std::vector<std::pair<std::string, std::optional<I>>> cases{
      {"Сечение А (МДП 1234), МВт", 1234}, {"Сечение А (МДП 12.5), МВт", std::nullopt},
      {"Сечение А, МВт", std::nullopt},    {"Сечение А (МДП 7", std::nullopt},
      {"(МДП -5)", -5}};
  for (const auto& [title, expected] : cases) EXPECT_EQ(AddIndexSection::get_mdp_from_str(title), expected) << title;
}

TEST(NameEndLepTest, LineAndObjectParts) {
  // The words "со стороны" split the line from the object at its end. Blanks around both parts are
  // trimmed, including the double ones.
  const NameEndLepControl node("ВЛ 110 кВ Лесная  со стороны  ПС Речная ");
  EXPECT_EQ(node.name_len(), "ВЛ 110 кВ Лесная");
  EXPECT_EQ(node.name_object_end(), "ПС Речная");
  // For a disconnection the object ends before "в схеме ремонта", so the repaired line does not
  // become part of its name. The bracketed "(Р)" belongs to the object and stays.
  const NameEndLepDisable disabled("ВЛ Лесная со стороны ПС Речная (Р) в схеме ремонта ВЛ 5.");
  EXPECT_EQ(disabled.name_object_end(), "ПС Речная (Р)");
  EXPECT_FALSE(NameEndLepControl::parse("ПС Речная"));
  EXPECT_FALSE(NameEndLepDisable::parse(""));
  // The same text makes parse return an empty result and the constructor throw, so parse suits
  // names that may not be line ends.
  EXPECT_THROW(NameEndLepControl("ПС Речная"), ValueError);
}

// The U table of the line-end example: two ends of line L and one other node.
DataTable add_index_line_end_table() {
  // Rows 0 to 2 hold the names and limits, row 3 the normal scheme. Row 4 opens L at ПС А, row 5
  // opens it at ПС Б during a repair, and row 6 opens line М at an object with the same name as
  // one end of L.
  return add_index_table({ColumnKey{Value{I{11}}}, ColumnKey{Value{I{12}}}, ColumnKey{Value{I{13}}}},
                  {{"-", "-", "-", "Контролируемые элементы",
                    {cd_text("L со стороны ПС А"), cd_text("L со стороны ПС Б"), cd_text("ПС В")}},
                   {"-", "-", "-", "МДН, кВ", {Value{100.0}, Value{100.0}, Value{98.0}}},
                   {"-", "-", "-", "АДН, кВ", {Value{95.0}, Value{95.0}, Value{95.0}}},
                   {"НР", "Нормальная схема сети.", "111.1.1", "U, кВ", {Value{115.0}, Value{114.0}, Value{113.0}}},
                   {"О", "АО L со стороны ПС А.", "111.2.1", "U, кВ", {Value{121.0}, Value{112.0}, Value{111.0}}},
                   {"РО", "АО L со стороны ПС Б в схеме ремонта ВЛ 5.", "111.3.1", "U, кВ",
                    {Value{110.0}, Value{125.0}, Value{109.0}}},
                   {"О", "АО М со стороны ПС А.", "111.4.1", "U, кВ", {Value{116.0}, Value{117.0}, Value{118.0}}}});
}

TEST(AddColumnsOneDisableLepTest, OpenAndClosedEndsOfALineSwitchedOffAtOneEnd) {
  const DataTable out = AddColumnsOneDisableLep().add_columns(add_index_line_end_table());
  // Two new columns stand in front of the three node columns, which moves each node two places to
  // the right.
  ASSERT_EQ(out.column_count(), 5u);
  EXPECT_EQ(out.key(0).name(), "Напряжение на разомкнутом конце ЛЭП");
  EXPECT_EQ(out.key(1).name(), "Напряжение на замкнутом конце ЛЭП");
  const auto cell = [&](std::size_t row, std::size_t column) { return out.at(row, column); };
  EXPECT_EQ(as_text(cell(0, 0)), "Напряжение на разомкнутом конце ЛЭП");
  EXPECT_EQ(as_text(cell(0, 1)), "Напряжение на замкнутом конце ЛЭП");
  // The two ends of L agree on 100, yet the third node has 98. The limit is thus compared over all
  // node columns, and one different value is enough for "-".
  EXPECT_EQ(as_text(cell(1, 0)), "-");  // the МДН of the nodes differ
  EXPECT_DOUBLE_EQ(as_double(cell(2, 0)), 95.0);
  EXPECT_DOUBLE_EQ(as_double(cell(2, 1)), 95.0);
  EXPECT_EQ(as_int(cell(3, 0)), 0);  // no one-sided disconnection
  EXPECT_EQ(as_int(cell(3, 1)), 0);
  // The open end takes the voltage of the node named in the disconnection, 121 at ПС А, and the
  // closed end takes that of the other node of L, 112.
  EXPECT_DOUBLE_EQ(as_double(cell(4, 0)), 121.0);  // open at ПС А
  EXPECT_DOUBLE_EQ(as_double(cell(4, 1)), 112.0);
  // Here the roles swap: ПС Б is open with 125 and ПС А closed with 110.
  EXPECT_DOUBLE_EQ(as_double(cell(5, 0)), 125.0);  // open at ПС Б, the repair part ignored
  EXPECT_DOUBLE_EQ(as_double(cell(5, 1)), 110.0);
  // The object ПС А matches but the line does not, so both parts of the name have to agree before
  // a voltage is taken.
  EXPECT_EQ(as_int(cell(6, 0)), 0);  // another line
  EXPECT_EQ(as_int(cell(6, 1)), 0);
  EXPECT_DOUBLE_EQ(as_double(cell(4, 4)), 111.0);  // the node columns follow unchanged
}

TEST(AddColumnsOneDisableLepTest, WithoutLineEndsOrOneSidedDisconnectionsTheTableStays) {
  velto::test::LogCapture log;
  // Without "со стороны" in the names no column is recognised as a line end, although the
  // disconnections still mention line L. The table comes back equal, with a warning about the
  // controlled elements.
  DataTable no_ends = add_index_line_end_table();
  no_ends.set(0, 0, cd_text("ПС А"));
  no_ends.set(0, 1, cd_text("ПС Б"));
  EXPECT_EQ(AddColumnsOneDisableLep().add_columns(no_ends), no_ends);
  EXPECT_TRUE(log.contains("Отсутствует ключевое слово в контролируемых элементах", "warning"));

  // The reverse case: the line ends are there, but the normal scheme is the only situation, so the
  // warning is about the disconnected elements.
  DataTable no_outage = add_index_table(add_index_line_end_table().keys(), {{"-", "-", "-", "Контролируемые элементы",
                                                 {cd_text("L со стороны ПС А"), cd_text("L со стороны ПС Б"), cd_text("ПС В")}},
                                                {"НР", "Нормальная схема сети.", "111.1.1", "U, кВ",
                                                 {Value{115.0}, Value{114.0}, Value{113.0}}}});
  EXPECT_EQ(AddColumnsOneDisableLep().add_columns(no_outage), no_outage);
  EXPECT_TRUE(log.contains("Отсутствует ключевое слово в отключаемых элементах", "warning"));
}

}  // namespace
}  // namespace velto
