/*
 * Checks how a node selection string is normalised, how the extreme-voltage nodes of each class
 * are picked, and how those nodes reach a workbook sheet and the table data for Word. The first
 * tests pass strings or nodes built in memory. The table tests fill "Models" and "Range_U" through
 * the fixture and then call RangeU, which gets no rows as arguments and works from the stored
 * tables, so the rows must be written first. The last test goes the other way: it loads a sample
 * model, lets RangeU store the selected nodes and reads them back.
 */
#include "domain/calc/brm/range_u.h"

#include <gtest/gtest.h>

#include "core/office/workbook_service.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/brm/brm_fixture.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::brm {
namespace {

using test::BrmTablesTest;

TEST(RangeUSelection, BlanksGoExceptInsideQuotes) {
  // The fixed condition keeps its own blanks, as in "transit < 1"; only the selection in front of
  // it is stripped. When the selection is empty or all blanks, the joining " & " goes too, and the
  // condition stands alone.
  const std::string tail = " & vras>0 & transit < 1";
  // An escaped quote does not close the quoted text: in the last case the blank after \" is still
  // inside the name and stays, while the blanks around the following & go. Curly quotes protect
  // their blanks in the same way as straight ones.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "vras>0 & transit < 1"},
      {"  ", "vras>0 & transit < 1"},
      {"na = 3", "na=3" + tail},
      {"na = 1 | na = 2", "na=1|na=2" + tail},
      {"name = \"ПС Южная\"", "name=\"ПС Южная\"" + tail},
      {"name = \u201CПС Южная 2\u201D & na = 1", "name=\u201CПС Южная 2\u201D&na=1" + tail},
      {"name = \"а \\\" б\" & na = 1", "name=\"а \\\" б\"&na=1" + tail},
  };
  for (const auto& [selection, expected] : cases) EXPECT_EQ(RangeU::node_selection(selection), expected) << selection;
}

// uhom is optional so that a node without a voltage class can be built; dname stays empty, which
// makes the generated name the one in use.
VoltageNode node(std::int64_t ny, std::optional<double> uhom, double vras, std::int64_t rm_id = 1) {
  return VoltageNode{Value(ny), uhom, "n" + std::to_string(ny), "", vras, rm_id};
}

// Reduces nodes to their ny, so one comparison checks both which nodes were picked and in what
// order.
std::vector<std::int64_t> numbers(const std::vector<VoltageNode>& nodes) {
  std::vector<std::int64_t> out;
  for (const auto& n : nodes) out.push_back(as_int(n.ny));
  return out;
}

TEST(RangeUExtremes, HighestThenLowestPerClassFromTheHighestClass) {
  // Node 6 has no class, so its 500, the largest value here, enters no group. Node 7 is alone in
  // class 10 and is given once, not as both highest and lowest.
  const std::vector<VoltageNode> rows{node(1, 110, 115), node(2, 110, 118), node(3, 220, 230), node(4, 110, 112),
                                      node(5, 110, 118), node(6, std::nullopt, 500), node(7, 10, 10.4),
                                      node(8, 110, 112)};
  // 220 has a single node; 110: the first of the two highest (2) and the first lowest (4).
  EXPECT_EQ(numbers(RangeU::_get_extreme_u(rows)), (std::vector<std::int64_t>{3, 2, 4, 7}));
  EXPECT_TRUE(RangeU::_get_extreme_u({}).empty());
}

// A display name made only of blanks counts as missing, so the fallback must test for blank text
// and not just for an empty string.
TEST(RangeUExtremes, ObjectNameIsTheDisplayNameUnlessBlank) {
  VoltageNode n = node(1, 110, 115);
  n.name = "Узел";
  EXPECT_EQ(RangeU::_apply_names(n), "Узел");
  n.dname = "  ";
  EXPECT_EQ(RangeU::_apply_names(n), "Узел");
  n.dname = "ПС Южная";
  EXPECT_EQ(RangeU::_apply_names(n), "ПС Южная");
}

class RangeUTables : public BrmTablesTest {};

TEST_F(RangeUTables, SheetRoundsByClassAndMergesClassRuns) {
  add_model(1, "Зима 2026");
  add_model(2, "Лето 2026");
  // А with 117.46 lies between the 119 and 105.2 of its class, so it must appear in neither
  // output.
  add_node(1, 1, 110, "А", 117.46);
  add_node(1, 2, 110, "Б", 105.2);
  add_node(2, 3, 110, "В", 119.0);
  add_node(1, 4, 220, "Г", 49.94);
  add_node(2, 5, 10, "Д", 10.46);
  add_node(2, 6, 35, "Е", 36.46);
  const auto path = dir_ / "book.xlsx";
  // The target file already holds a sheet, which shows that saving adds to an existing workbook
  // and keeps its contents.
  xlsx::Workbook other = xlsx::Workbook::create();
  other.add_sheet("Другой");
  WorkbookService::save(path, other);

  RangeU::save_to_xl(path, "Заголовок", true);
  xlsx::Workbook book = xlsx::Workbook::open(path);
  ASSERT_EQ(book.sheet_names(), (std::vector<std::string>{"Другой", "Таблица диапазон U"}));
  xlsx::Worksheet& ws = book.sheet("Таблица диапазон U");
  // Row 1 holds the title, row 2 the header, and data starts at row 3. Columns count from B:
  // class, value, node name, model name.
  EXPECT_EQ(std::get<std::string>(ws.value(1, 2)), "Заголовок");
  EXPECT_EQ(std::get<std::string>(ws.value(2, 2)), "Класс напряжения, кВ");
  // 220: one node; 110: the highest over both models (В of Лето) and the lowest (Б of Зима); 35; 10.
  EXPECT_EQ(std::get<std::int64_t>(ws.value(3, 3)), 50);
  // std::get throws when the cell holds another type, so these lines also check that classes 220
  // and 110 are stored as integers while 35 and 10 keep one decimal as doubles.
  EXPECT_EQ(std::get<std::int64_t>(ws.value(4, 3)), 119);
  EXPECT_EQ(std::get<std::string>(ws.value(4, 5)), "Лето 2026");
  EXPECT_EQ(std::get<std::int64_t>(ws.value(5, 3)), 105);
  EXPECT_EQ(std::get<std::string>(ws.value(5, 4)), "Б");
  EXPECT_DOUBLE_EQ(std::get<double>(ws.value(6, 3)), 36.5);
  EXPECT_DOUBLE_EQ(std::get<double>(ws.value(7, 3)), 10.5);
  // Only class 110 fills two rows, 4 and 5, so there is exactly one merge; classes with a single
  // row are left unmerged.
  ASSERT_EQ(ws.merged_ranges().size(), 1u);
  EXPECT_EQ(ws.merged_ranges().front().to_string(), "B4:B5");
  EXPECT_EQ(ws.style({3, 4}).border.top.style, "thin");
  EXPECT_EQ(ws.style({3, 4}).alignment.horizontal, "center");

  const auto table = RangeU::build_word_table_data("Подпись");
  ASSERT_TRUE(table);
  const auto& rows = table->list_at("rows");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].as_list()[0].as_text(), "220");
  // The same 49.94 is 50 in the sheet but "49.9" here, so the two outputs do not share one
  // rounding rule: the sheet goes by the class, while this text keeps a decimal for a value this
  // low even in class 220.
  EXPECT_EQ(rows[0].as_list()[1].as_text(), "49.9");
  EXPECT_EQ(rows[1].as_list()[1].as_text(), "119");
  EXPECT_EQ(rows[3].as_list()[1].as_text(), "36.5");
  EXPECT_EQ(rows[4].as_list()[1].as_text(), "10.5");
  EXPECT_EQ(table->list_at("header_rows").front().as_list().size(), 4u);
  EXPECT_EQ(RangeU::get_min_voltage_class(), 10);
}

TEST_F(RangeUTables, WholeNumberAboveOneHundredKilovolts) {
  add_model(1, "Зима 2026");
  add_node(1, 1, 110, "А", 117.46);
  const auto path = dir_ / "book.xlsx";
  // No file exists yet, so the call also has to create the workbook. Data still starts at row 3
  // although no title is given.
  RangeU::save_to_xl(path);
  xlsx::Workbook book = xlsx::Workbook::open(path);
  EXPECT_EQ(std::get<std::int64_t>(book.sheet("Таблица диапазон U").value(3, 3)), 117);
  EXPECT_EQ(RangeU::build_word_table_data()->list_at("rows")[0].as_list()[1].as_text(), "117");
}

// A generator bus of 15.75 kV and a 10.5 kV grid are named by their own classes, not by 16 and 10.
TEST_F(RangeUTables, FractionalClassesKeepTheirDecimals) {
  add_model(1, "Зима 2026");
  add_node(1, 1, 15.75, "Г-1", 15.9);
  add_node(1, 2, 10.5, "КРУ-10", 10.46);
  add_node(1, 3, 110, "А", 117.46);
  const auto table = RangeU::build_word_table_data();
  ASSERT_TRUE(table);
  std::vector<std::string> classes;
  // The order is numeric: sorted as text from the highest, "15.75" would come before "110".
  for (const auto& row : table->list_at("rows")) classes.push_back(row.as_list()[0].as_text());
  EXPECT_EQ(classes, (std::vector<std::string>{"110", "15.75", "10.5"}));
}

TEST_F(RangeUTables, SplitByYearOfTheModelNames) {
  add_model(1, "Зима 2026");
  add_model(2, "Зима 2027");
  add_node(1, 1, 110, "А", 115);
  add_node(1, 2, 110, "Б", 112);
  add_node(2, 3, 110, "В", 111);
  add_node(3, 4, 110, "Г", 111);  // a model not stored: the year 0
  const auto path = dir_ / "book.xlsx";
  // The flag splits by year only when the years differ: the sheet test above passes it with two
  // models of 2026 and gets one sheet without a year in its name.
  RangeU::save_to_xl(path, "Т", true);
  xlsx::Workbook book = xlsx::Workbook::open(path);
  EXPECT_EQ(book.sheet_names(), (std::vector<std::string>{"Таблица диапазон U (0 г)", "Таблица диапазон U (2026 г)",
                                                          "Таблица диапазон U (2027 г)"}));
  EXPECT_EQ(std::get<std::string>(book.sheet("Таблица диапазон U (2027 г)").value(1, 2)), "Т (2027 г)");
  const auto tables = RangeU::build_word_tables_by_year();
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->size(), 3u);
  // The year 2026 has the nodes with 115 and 112, the highest and lowest of class 110, hence two
  // rows.
  EXPECT_EQ(tables->at(2026).list_at("rows").size(), 2u);
}

TEST_F(RangeUTables, MinimumVoltageClass) {
  // With no node stored the class falls back to 110 and both builders return nothing. Later 6.3
  // comes back as the integer 6.
  EXPECT_EQ(RangeU::get_min_voltage_class(), 110);
  EXPECT_FALSE(RangeU::build_word_table_data());
  EXPECT_FALSE(RangeU::build_word_tables_by_year());
  add_node(1, 1, 6.3, "А", 6.1);
  add_node(1, 2, 110, "Б", 112);
  EXPECT_EQ(RangeU::get_min_voltage_class(), 6);
}

// On the sample model: a quoted name with a blank selects its node, blanks around operators are dropped.
TEST_F(RangeUTables, SelectionsOfTheSampleModel) {
  // The patterns belong to the class and not to this model, so they are set before the model is
  // loaded and reset at the end for the tests that follow.
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  const auto path = rastr::test::copy_sample(dir_ / "rm", {".rg2"});
  rastr::RastrModel rm(path);
  rm.fl.load();
  rm.rgm();
  // The id is set by hand so that the stored rm_id can be traced back to the model passed in.
  rm.id = 7;
  const std::optional<DataTable> nodes = rm.tb->node().get_df("ny,name,na,vras", "vras>0");
  ASSERT_TRUE(nodes);
  std::string spaced;
  std::int64_t ny = 0, na = 0;
  // Takes the first node whose name contains a blank; a name without one would not show whether
  // quoted blanks survive.
  for (const RowView row : *nodes) {
    const std::string name = as_text(row[1]);
    if (name.find(' ') != std::string::npos) {
      spaced = name;
      ny = as_int(row[0]);
      na = as_int(row[2]);
      break;
    }
  }
  ASSERT_FALSE(spaced.empty());

  RangeU::save_to_db(rm, "name = \"" + spaced + "\"");
  DataTable stored = RangeUDB::get_df();
  ASSERT_EQ(stored.row_count(), 1u);
  EXPECT_EQ(as_int(stored.at(0, ColumnKey("ny"))), ny);
  EXPECT_EQ(as_int(stored.at(0, ColumnKey("rm_id"))), 7);

  // Every node sharing this na may be selected, so the test asks only for more than one row and
  // not for an exact count.
  RangeU::save_to_db(rm, "na = " + std::to_string(na));
  stored = RangeUDB::get_df();
  EXPECT_GT(stored.row_count(), 1u);
  rastr::RastrFile::patterns.reset();
}

}  // namespace
}  // namespace velto::brm
