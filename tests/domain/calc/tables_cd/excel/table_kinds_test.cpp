/*
 * Runs the voltage, current, transformer and section tables from stored rows to finished workbook
 * sheets. A test stores a table under a CD_ name, get_and_process_data loads and reshapes it, and
 * save_table_to_excel writes a sheet per situation type, drawing table numbers from the shared
 * appendix. The tests then reopen the file to check row positions, fills and colour scales, or
 * look at the table object between the two steps. Loading has to come before saving, because
 * saving works on the loaded data and releases it afterwards.
 */
#include "domain/calc/tables_cd/excel/table_kinds.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "support/tables_cd_fixture.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::tables_cd {
namespace {


// Returns the solid fill of a cell as six hex digits, dropping the two leading alpha digits, or an
// empty text for a cell without a solid fill. An expected "" therefore means that the cell is not
// highlighted.
std::string table_kinds_test_fill(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  const xlsx::Style style = ws.style({row, col});
  if (style.fill.pattern != "solid") return {};
  return style.fill.foreground.rgb.substr(2);
}

class TableKindsTest : public test::TablesCdTest {
 protected:
  // The base fixture is prepared first and torn down last. The setting is fixed to off because the
  // expected outage sheets have no ДДТН row, and the row numbers in the tests depend on that.
  void SetUp() override {
    TablesCdTest::SetUp();
    saved_ddtn_ = USER.calc.show_ddtn_for_disable_types;
    USER.calc.show_ddtn_for_disable_types = false;
  }
  void TearDown() override {
    USER.calc.show_ddtn_for_disable_types = saved_ddtn_;
    TablesCdTest::TearDown();
  }

  // Takes a table of the given kind through loading and saving as model 1, then returns it so that
  // a test can still read its path and number.
  template <class Kind>
  Kind written(const std::string& name_db) {
    Kind table("2026 зима.rg2", 1, name_db, "Зимний максимум 2026 г.");
    table.get_and_process_data(yaml::Node::mapping());
    table.save_table_to_excel(*appendix_);
    return table;
  }

  bool saved_ddtn_ = false;
};

// Six nodes of one voltage class whose voltages in a repair scheme sit at the edges of the rules.
TEST_F(TableKindsTest, VoltageFillsAtTheLimitsAndNoneAtZero) {
  // Every node has the same four limits: 126, 138.6, 100 and 90. The differences in fill therefore
  // come from the voltages alone.
  const Row limits_umax{test::r(126), test::r(126), test::r(126), test::r(126), test::r(126), test::r(126)};
  const Row limits_umax_av{test::r(138.6), test::r(138.6), test::r(138.6), test::r(138.6), test::r(138.6), test::r(138.6)};
  const Row mdn{test::r(100), test::r(100), test::r(100), test::r(100), test::r(100), test::r(100)};
  const Row adn{test::r(90), test::r(90), test::r(90), test::r(90), test::r(90), test::r(90)};
  // The repair row is stored before the outage row, yet the outage sheet is expected first, so
  // sheet order does not follow storage order.
  test::store_cd_table(
      "CD_U_1", {"11", "12", "13", "14", "15", "16"},
      {test::cd_header("Контролируемые элементы", {test::t("ПС А"), test::t("ПС Б"), test::t("ПС В"), test::t("ПС Г"), test::t("ПС Д"), test::t("Узел 16")}),
       test::cd_header("Uнаиб.раб., кВ", limits_umax), test::cd_header("Uнаиб.раб.*1.1, кВ", limits_umax_av),
       test::cd_header("МДН, кВ", mdn), test::cd_header("АДН, кВ", adn),
       {"Р", "Ремонт Л-1.", "1.2.1", "U, кВ", {test::r(90), test::r(100), test::r(138.6), test::r(0), test::r(140), test::r(110)}},
       {"О", "АО Л-2.", "1.3.1", "U, кВ", {test::r(95), test::r(90), test::r(130), test::r(139), test::r(0), test::r(101)}}});

  const auto table = written<TableU>("CD_U_1");

  // One file holds both tables, so its name spans the numbers В.1.1 to В.1.2 and lists the types О
  // and Р. The dot that ends the model name is dropped.
  const auto path = folder() / text::to_path("Приложение В Таблицы В.1.1_2 Зимний максимум 2026 г, U, О_Р.xlsx");
  ASSERT_TRUE(std::filesystem::exists(path)) << text::path_text(*table.path_xl);
  auto book = xlsx::Workbook::open(path);
  EXPECT_EQ(book.sheet_names(), (std::vector<std::string>{"1_1 О", "1_2 Р"}));

  // О: names, Uнаиб.раб.*1.1 and АДН only; rows 1 caption, 2 names, 3-4 limits, 5 the situation.
  auto& outage = book.sheet("1_1 О");
  EXPECT_EQ(xlsx::to_display_text(outage.value(3, 3)), "Uнаиб.раб.*1.1, кВ");
  EXPECT_EQ(xlsx::to_display_text(outage.value(4, 3)), "АДН, кВ");
  EXPECT_EQ(outage.max_row(), 5u);
  // 95 is above АДН and below МДН, but МДН is not on the sheet.
  const std::vector<std::string> outage_fills{"", "0099FF", "", "C2185B", "", ""};
  for (std::uint32_t c = 0; c < 6; ++c) EXPECT_EQ(table_kinds_test_fill(outage, 5, 4 + c), outage_fills[c]) << c;

  auto& repair = book.sheet("1_2 Р");
  EXPECT_EQ(xlsx::to_display_text(repair.value(1, 1)),
            "Таблица В.1.2 - Результаты расчетов электроэнергетических режимов. Зимний максимум 2026 г. Единичная "
            "ремонтная схема электрической сети. Уровни напряжения.");
  EXPECT_EQ(xlsx::to_display_text(repair.value(2, 1)), "Наименование СРС");
  EXPECT_EQ(xlsx::to_display_text(repair.value(2, 2)), "Номер СРС");
  EXPECT_EQ(xlsx::to_display_text(repair.value(2, 3)), "Наименование параметров");
  EXPECT_EQ(xlsx::to_display_text(repair.value(2, 4)), "ПС А");
  EXPECT_EQ(repair.style({2, 4}).alignment.text_rotation, 90);
  // The first free cell is D7: the caption, the names, four limit rows and the three label columns
  // stay in view while scrolling.
  EXPECT_EQ(repair.frozen_panes(), (xlsx::CellRef{7, 4}));
  // Limits count as reached from below: 90 takes the АДН colour and 100 the МДН colour. From above
  // they must be exceeded: 138.6 is over 126 but not over 138.6, so it gets the lighter magenta,
  // and 140 gets the dark one. 0 and 110 stay plain.
  const std::vector<std::string> repair_fills{"0099FF", "00E7FF", "F06292", "", "C2185B", ""};
  for (std::uint32_t c = 0; c < 6; ++c) {
    EXPECT_EQ(table_kinds_test_fill(repair, 7, 4 + c), repair_fills[c]) << c;
    // Bold type goes with the fill: a highlighted voltage is bold and a plain one is not.
    EXPECT_EQ(repair.style({7, 4 + c}).font.bold, !repair_fills[c].empty()) << c;
  }
  EXPECT_EQ(repair.style({7, 4}).font.name, "Times New Roman");

  // The appendix records one entry per sheet, not per file. The size is asserted first because the
  // next lines read the second entry.
  ASSERT_EQ(appendix_->name_tables.tables_info.size(), 2u);
  EXPECT_EQ(appendix_->name_tables.tables_info[1]->sheet_name, "1_2 Р");
  EXPECT_EQ(appendix_->name_tables.tables_info[1]->number.as_text(), "1.2");
}

TEST_F(TableKindsTest, SectionFlowAboveItsLimitOnlyIsFilled) {
  // The three columns cover a flow above its limit, a flow equal to it, and a limit of 0.
  test::store_cd_table("CD_SECTION_1", {"1", "2", "3"},
                       {test::cd_header("Контролируемые элементы", {test::t("Сечение 1"), test::t("Сечение 2"), test::t("Сечение 3")}),
                        test::cd_header("МДП, МВт", {test::r(500), test::r(500), test::r(0)}),
                        {"Р", "Ремонт Л-1.", "1.2.1", "P, МВт", {test::r(600.4), test::r(500), test::r(100)}}});

  const auto table = written<TableSection>("CD_SECTION_1");

  auto book = xlsx::Workbook::open(*table.path_xl);
  auto& sheet = book.sheet("1_1 Р");
  EXPECT_EQ(table_kinds_test_fill(sheet, 4, 4), "F06292");
  // A flow of exactly 500 is still within the limit of 500, so the comparison is strict.
  EXPECT_EQ(table_kinds_test_fill(sheet, 4, 5), "");
  // A limit of 0 counts as no limit; otherwise the flow of 100 would be filled.
  EXPECT_EQ(table_kinds_test_fill(sheet, 4, 6), "");
  // The cell keeps the number with its fraction, not a rounded value or a text.
  EXPECT_DOUBLE_EQ(std::get<double>(sheet.value(4, 4)), 600.4);
  EXPECT_EQ(sheet.column_width(3), 22.0);
}

TEST_F(TableKindsTest, ParallelBranchesOfOneGroupMergeIntoOneColumn) {
  // The first two branches share groupid 5, while the last two have 0, which means no group. Those
  // must stay apart even though their names and groupid values are equal.
  test::store_cd_table("CD_I_1", {"1,2,0", "1,2,1", "3,4,0", "3,4,1"},
                       {test::cd_header("Контролируемые элементы", {test::t("Л-1"), test::t("Л-1"), test::t("Л-2"), test::t("Л-2")}),
                        test::cd_header("ДДТН, А", {test::r(600), test::r(600), test::r(400), test::r(400)}),
                        test::cd_header("АДТН, А", {test::r(700), test::r(700), test::r(500), test::r(500)}),
                        test::cd_header("groupid", {test::r(5), test::r(5), test::r(0), test::r(0)}),
                        {"Р", "Ремонт Л-3.", "1.2.1", "Iрасч.,A", {test::r(300), test::r(350), test::r(100), test::r(120)}},
                        {"Р", "Ремонт Л-3.", "1.2.1", "Iзагр. ддтн,%", {test::r(50), test::r(58), test::r(25), test::r(30)}},
                        {"Р", "Ремонт Л-3.", "1.2.1", "Iзагр. адтн,%", {test::r(43), test::r(50), test::r(20), test::r(24)}}});

  TableI table("2026 зима.rg2", 1, "CD_I_1", "Зимний максимум 2026 г.");
  table.get_and_process_data(yaml::Node::mapping());

  ASSERT_TRUE(table.data);
  const DataTable& data = *table.data;
  // Four branches become three columns. The merged one keeps the key of its first branch, "1,2,0".
  ASSERT_EQ(data.column_count(), 3u);
  EXPECT_EQ(data.key(0), ColumnKey("1,2,0"));
  EXPECT_EQ(data.key(1), ColumnKey("3,4,0"));
  EXPECT_EQ(data.key(2), ColumnKey("3,4,1"));
  // Seven rows were stored. groupid has done its work once the columns are merged, so it must not
  // reach the sheets.
  EXPECT_EQ(data.row_count(), 6u);  // the groupid row is gone
  for (std::size_t r = 0; r < data.row_count(); ++r) EXPECT_NE(parameter_of(data, r), "groupid");
  // The merged column shows the more heavily loaded branch: 350 out of 300 and 350, and 58 out of
  // 50 and 58, not a sum. The ungrouped Л-2 keeps its own 100.
  EXPECT_EQ(data.at(3, 0), test::r(350));
  EXPECT_EQ(data.at(4, 0), test::r(58));
  EXPECT_EQ(data.at(3, 1), test::r(100));
}

// The outage sheet keeps one loading row (light magenta); the repair sheet both (light, then dark).
TEST_F(TableKindsTest, CurrentLoadingsGetColourScales) {
  test::store_cd_table("CD_I_1", {"1,2,0", "3,4,0"},
                       {test::cd_header("Контролируемые элементы", {test::t("Л-1"), test::t("Л-2")}),
                        test::cd_header("ДДТН, А", {test::r(600), test::r(400)}), test::cd_header("АДТН, А", {test::r(700), test::r(500)}),
                        test::cd_header("groupid", {test::r(0), test::r(0)}),
                        {"О", "АО Л-3.", "1.1.1", "Iрасч.,A", {test::r(300), test::r(100)}},
                        {"О", "АО Л-3.", "1.1.1", "Iзагр. адтн,%", {test::r(43), test::r(20)}},
                        {"Р", "Ремонт Л-3.", "1.2.1", "Iрасч.,A", {test::r(300), test::r(100)}},
                        {"Р", "Ремонт Л-3.", "1.2.1", "Iзагр. ддтн,%", {test::r(50), test::r(125)}},
                        {"Р", "Ремонт Л-3.", "1.2.1", "Iзагр. адтн,%", {test::r(43), test::r(120)}}});

  const auto table = written<TableI>("CD_I_1");

  auto book = xlsx::Workbook::open(*table.path_xl);
  const auto outage = book.sheet("1_1 О").color_scales();
  ASSERT_EQ(outage.size(), 1u);
  // The outage sheet has the caption, the names, АДТН and the current in rows 1 to 4, so the
  // loading is in row 5. Two elements after the three label columns give D and E.
  EXPECT_EQ(outage[0].ranges, "D5:E5");
  // The last six digits are compared so that the alpha part of the colour does not matter.
  EXPECT_EQ(outage[0].scale.upper.rgb.substr(outage[0].scale.upper.rgb.size() - 6), "F06292");
  // The scale begins at 100 percent, the point where the loading reaches its limit.
  EXPECT_DOUBLE_EQ(outage[0].scale.lower.value, 100.0);
  EXPECT_EQ(xlsx::to_display_text(book.sheet("1_1 О").value(3, 3)), "АДТН, А");  // no ДДТН on outage sheets

  const auto repair = book.sheet("1_2 Р").color_scales();
  ASSERT_EQ(repair.size(), 2u);
  // The repair sheet has one more limit row, ДДТН, which moves the loadings to rows 6 and 7. Each
  // of them has a scale of its own.
  EXPECT_EQ(repair[0].ranges, "D6:E6");
  EXPECT_EQ(repair[0].scale.upper.rgb.substr(repair[0].scale.upper.rgb.size() - 6), "F06292");
  EXPECT_EQ(repair[1].ranges, "D7:E7");
  EXPECT_EQ(repair[1].scale.upper.rgb.substr(repair[1].scale.upper.rgb.size() - 6), "C2185B");
  // This cell holds 125 percent and still has no fill of its own. The colour of current loadings
  // comes from the scale rule, unlike voltages and section flows, whose cells are filled directly.
  EXPECT_EQ(table_kinds_test_fill(book.sheet("1_2 Р"), 6, 5), "");
}

TEST_F(TableKindsTest, TransformerFlowKeepsTheModelText) {
  test::store_cd_table("CD_S_1", {"1,2,0"},
                       {test::cd_header("Контролируемые элементы", {test::t("Т-1")}), test::cd_header("Sном, МВА", {test::r(40)}),
                        test::cd_header("Sддн, МВА", {test::r(42)}), test::cd_header("Sадн, МВА", {test::r(48)}),
                        {"Р", "Ремонт Т-2.", "1.2.1", "P + JQ, МВт + JМвар", {test::t("30 + j10")}},
                        {"Р", "Ремонт Т-2.", "1.2.1", "S, МВА", {test::r(31.6)}},
                        {"Р", "Ремонт Т-2.", "1.2.1", "S, % от Sддн", {test::t("75.3")}},
                        {"Р", "Ремонт Т-2.", "1.2.1", "S, % от Sадн", {test::r(65.8)}}});

  TableS table("2026 зима.rg2", 1, "CD_S_1", "Зимний максимум 2026 г.");
  table.get_and_process_data(yaml::Node::mapping());
  ASSERT_TRUE(table.data);
  // The percentage stored as the text "75.3" becomes a number, while the complex flow "30 + j10"
  // stays as text. Row 4 follows the names and the three limits.
  EXPECT_EQ(table.data->at(4, 0), test::t("30 + j10"));
  EXPECT_EQ(table.data->at(6, 0), test::r(75.3));
  table.save_table_to_excel(*appendix_);
  // The rows went into the sheet of their last type: a study's table is not held twice.
  EXPECT_FALSE(table.data);
  auto book = xlsx::Workbook::open(*table.path_xl);
  // The caption, the names and three limits fill rows 1 to 5, so the flow is in row 6.
  EXPECT_EQ(xlsx::to_display_text(book.sheet("1_1 Р").value(6, 4)), "30 + j10");
}

TEST_F(TableKindsTest, OnlyNormalSchemeWritesNoWorkbookButDrawsANumber) {
  test::store_cd_table("CD_U_1", {"11"},
                       {test::cd_header("Контролируемые элементы", {test::t("ПС А")}), test::cd_header("АДН, кВ", {test::r(90)}),
                        {"НР", "Нормальная схема сети.", "1.1.1", "U, кВ", {test::r(115)}}});

  const auto table = written<TableU>("CD_U_1");

  // The normal scheme gets no sheet here, but the table still takes number 1 and the next one will
  // be 2. Its rows are fetched separately through get_data_nr.
  EXPECT_EQ(table.base_num_table, 1);
  EXPECT_FALSE(table.path_xl);
  EXPECT_EQ(appendix_->name_tables.next_num(), 2);
  const auto nr = table.get_data_nr();
  ASSERT_TRUE(nr);
  // The situation type and name give way to a single level with the name of the mode, which tells
  // the models apart.
  EXPECT_EQ(nr->labels().level_names(),
            (std::vector<std::string>{"Наименование режима", "Номер СРС", "Наименование параметров"}));
  EXPECT_EQ(label_text(*nr, 0, 0), "-");
  // Row 1 is already the situation, although a limit row was stored between it and the names.
  // Limit rows are thus left out of the normal scheme data.
  EXPECT_EQ(label_text(*nr, 1, 0), "Зимний максимум 2026 г.");
  EXPECT_EQ(label_text(*nr, 1, 1), "1.1.1");
}

TEST_F(TableKindsTest, NumberColumnsFollowTheSettings) {
  test::store_cd_table("CD_U_1", {"11"},
                       {test::cd_header("Контролируемые элементы", {test::t("ПС А")}),
                        {"Р", "Ремонт Л-1.", "1.2.1", "U, кВ", {test::r(115)}}});
  const bool saved_srs = USER.calc.show_number_srs;
  USER.calc.show_number_srs = false;
  TableU table("f.rg2", 1, "CD_U_1", "м");
  table.get_and_process_data(yaml::Node::mapping());
  // The setting is restored before the first assertion, because a failing ASSERT leaves the test
  // at once and would carry the changed value into later tests.
  USER.calc.show_number_srs = saved_srs;
  ASSERT_TRUE(table.data);
  EXPECT_EQ(table.data->labels().level_names(),
            (std::vector<std::string>{"Тип СРС", "Наименование СРС", "Наименование параметров"}));
}

TEST_F(TableKindsTest, MissingOrSituationlessTablesHaveNoData) {
  test::store_cd_table("CD_U_2", {"11"}, {test::cd_header("Контролируемые элементы", {test::t("ПС А")}), test::cd_header("АДН, кВ", {test::r(90)})});
  // CD_U_2 exists but has heading rows and no situation, and CD_U_3 was never stored. Both end up
  // without data and without an exception.
  for (const std::string name : {"CD_U_2", "CD_U_3"}) {
    TableU table("f.rg2", 2, name, "м");
    table.get_and_process_data(yaml::Node::mapping());
    EXPECT_FALSE(table.data) << name;
    // Saving a table without data is allowed and does nothing. As the check after the loop shows,
    // it does not use up a table number either, unlike a table with the normal scheme.
    table.save_table_to_excel(*appendix_);
  }
  EXPECT_EQ(appendix_->name_tables.next_num(), 1);
}

// A section table whose highlighting fails on the sheet of one type.
class TableFailingOnType final : public TableCommon {
 public:
  // Takes the name of the sheet that is to fail; the other arguments of the base are fixed to
  // model 1 and the section table.
  TableFailingOnType(std::string failing_sheet)
      : TableCommon("f.rg2", 1, "CD_SECTION_1", "Зимний максимум 2026 г."), failing_sheet_(std::move(failing_sheet)) {}
  std::string_view tag() const override { return "SECTION"; }
  // Throws while the chosen sheet is being highlighted and passes the other sheets on to the
  // normal highlighting. The failure thus comes in the middle of saving, after an earlier sheet is
  // complete.
  void _highlight_breaches_body(xlsx::Worksheet& ws, const SheetPart& part) const override {
    if (ws.name() == failing_sheet_) throw ValueError("сбой оформления");
    TableCommon::_highlight_breaches_body(ws, part);
  }

 private:
  std::string failing_sheet_;
};

TEST_F(TableKindsTest, AFailureOnALaterSheetKeepsTheSheetsWrittenBefore) {
  test::store_cd_table("CD_SECTION_1", {"1"},
                       {test::cd_header("Контролируемые элементы", {test::t("Сечение 1")}),
                        test::cd_header("МДП, МВт", {test::r(500)}),
                        {"О", "АО Л-2.", "1.3.1", "P, МВт", {test::r(450)}},
                        {"Р", "Ремонт Л-1.", "1.2.1", "P, МВт", {test::r(600)}}});
  // The name must match the one that numbering produces. Outages come first as "1_1 О", so the
  // repair sheet is "1_2 Р" and fails second.
  TableFailingOnType table("1_2 Р");
  table.get_and_process_data(yaml::Node::mapping());
  try {
    table.save_table_to_excel(*appendix_);
    FAIL() << "the failure of the second sheet is not reported";
  } catch (const Error& e) {
    // The ValueError from the highlighting comes out as an Error whose message names the table,
    // В.1.2, so the user learns which sheet failed.
    EXPECT_NE(std::string(e.what()).find("Ошибка при сохранении таблицы Таблица В.1.2"), std::string::npos) << e.what();
  }
  // The path is set despite the exception, so the caller can still find the partly written
  // workbook.
  ASSERT_TRUE(table.path_xl);
  ASSERT_TRUE(std::filesystem::exists(*table.path_xl));
  auto book = xlsx::Workbook::open(*table.path_xl);
  // The sheet that failed is not left half finished in the file; the outage sheet written before
  // it is kept with its contents.
  EXPECT_EQ(book.sheet_names(), (std::vector<std::string>{"1_1 О"}));
  EXPECT_EQ(xlsx::to_display_text(book.sheet("1_1 О").value(2, 4)), "Сечение 1");
}

}  // namespace
}  // namespace velto::tables_cd
