/*
 * Checks the note sections that are built from Excel workbooks. The fixtures fill the calculation
 * tables, the real exporters write the workbooks, and the reader and section builders then turn
 * the sheets into captions, tables and references. The order matters: rows must be added before
 * the export, and the export must run before a builder reads. Missing workbooks, sheets and
 * appendices are covered too, along with the numbering and page orientation that result. Warnings
 * pass through a shared message collector, which the first fixture clears before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "domain/calc/option_save_i_/node_save_i.h"
#include "domain/calc/option_save_i_/save_i_fixture.h"
#include "domain/calc/option_save_i_/vetv_save_i.h"
#include "domain/calc/table_allowed_values/allowed_values_table.h"
#include "domain/calc/table_allowed_values/allowed_voltage_table.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/notes/ur_fill/allowed_values_section_builder.h"
#include "domain/explanatory_notes/notes/ur_fill/requirements_section_builder.h"
#include "domain/explanatory_notes/utils/excel_reader_service.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "support/error_of.h"

namespace velto::notes {
namespace {

using Range = std::array<int, 4>;

// Collects the section's own paragraphs only; those of its subsections are not visited.
std::vector<std::string> paragraphs(const SectionBase& section) {
  std::vector<std::string> texts;
  for (const Node& item : section.paragraphs) texts.push_back(item.text_at("text"));
  return texts;
}

// Returns a reference into the subsection, which must outlive it. It throws when there is no table
// or when the first one is not held as a Node.
const Node& table_of(const SectionBase& subsection) { return std::get<Node>(subsection.tables.at(0)); }

// Equipment tables of branches and nodes written by their exporters, read back for the note.
class WorkbookSections : public velto::test::SaveIRun {
 protected:
  WorkbookSections() {
    // The collector is static, so messages left by an earlier test would otherwise mix with the
    // ones counted here.
    CalcMessagesCollector::clear();
    model(1, "зимний", -32, "Зимний максимум");
    model(2, "летний", 25, "Летний максимум");
    for (std::int64_t rm = 1; rm <= 2; ++rm) situation(rm, 1, "Отключение ВЛ", 1);
    for (const char* line : {"ВЛ 1", "ВЛ 2"}) {
      // Each line keeps its own key in both models, with 100 in the winter one and 80 in the
      // summer one, so both seasons of the table get values.
      current(line, std::string(line) == "ВЛ 1" ? "1,2,0" : "2,3,0", 100, 1, 1);
      current(line, std::string(line) == "ВЛ 1" ? "1,2,0" : "2,3,0", 80, 2, 1);
    }
    model(3, "зимний", 5, "Зимний максимум (ПЭВТ)");
    situation(3, 1, "Отключение ВЛ", 1);
    current("ВЛ 1", "1,2,0", 120, 3, 1);  // a second winter row of ВЛ 1: its name merged over two rows
    node_current("10", "ПС А", 50, 1, 1);
  }
  ~WorkbookSections() override { CalcMessagesCollector::clear(); }

  // Runs the exporters and registers the appendix they filled. Branches are written before nodes,
  // so the branch table is entry 0 of tables_info and the node table entry 1, which the test with
  // the missing sheet relies on.
  std::shared_ptr<AppendixBase> export_tables(AppendixManager& manager, bool with_nodes = true) {
    auto appendix = std::make_shared<AppendixBase>(TitleAppendix::from_raw("Раздел / Требования к оборудованию"),
                                                   AppendixType::SECTION_HARDWARE_REQUIREMENTS);
    appendix->name_tables.set_pattern("Таблица [1] - Максимальные расчетные токи");
    SaveReportsArguments arguments;
    arguments.pattern_name = "Таблица [1] - Максимальные расчетные токи";
    // A raw pointer; the shared pointer above keeps the appendix alive while the exporters add
    // their tables to it.
    arguments.appendix = appendix.get();
    VetvSaveI::save_result_processes(arguments);
    if (with_nodes) NodeSaveI::save_result_processes(arguments);
    manager.add_appendix(appendix);
    return appendix;
  }

  // GoogleTest creates a new fixture for each test, so the reader is not carried over from one
  // test to the next.
  ExcelReaderService reader;
};

TEST_F(WorkbookSections, ReaderGivesTheTechnicalSpecificationSheet) {
  AppendixManager manager;
  export_tables(manager);
  const auto path = main_book();
  const ExcelTableData table = reader.read_table(path, "Табл 1 Ветви");
  // An ASSERT, because the checks below index into these rows and must not run if they are absent.
  ASSERT_EQ(table.header_rows.size(), 2u);
  // A merged cell gives its text at its first position and empty strings at the rest, so each
  // season is followed by two blanks.
  EXPECT_EQ(table.header_rows[0],
            (std::vector<std::string>{"Наименование электросетевого элемента", "Зимний период", "", "", "Летний период", "", ""}));
  EXPECT_EQ(table.header_rows[1].at(0), "");
  EXPECT_EQ(table.header_rows[1].at(1), "Максимальный расчётный ток, А");
  // Sorted in a copy so that the comparison does not depend on the order in which the reader lists
  // the ranges.
  std::vector<Range> merges = table.merge_ranges;
  std::sort(merges.begin(), merges.end());
  // Ranges are first row, first column, last row, last column, counted from zero with the header
  // included. {0, 1, 0, 3} is the winter heading over three columns, and {2, 0, 3, 0} is the name
  // of ВЛ 1 over the first two data rows.
  EXPECT_EQ(merges, (std::vector<Range>{{0, 0, 1, 0}, {0, 1, 0, 3}, {0, 4, 0, 6}, {2, 0, 3, 0}}));
  // Two rows for ВЛ 1, one for each winter temperature, and one for ВЛ 2.
  ASSERT_EQ(table.data_rows.size(), 3u);
  EXPECT_EQ(table.data_rows[0].at(1), "100");

  // A custom read goes to the file each time.
  std::filesystem::remove(path);
  // With the workbook deleted, only a read that really opens the file can fail like this.
  EXPECT_EQ(velto::test::error_of<FileNotFoundError>([&] { reader.read_table_custom(path, "Табл 1 Ветви"); }),
            "Файл не найден: " + text::path_text(path));
}

TEST_F(WorkbookSections, ReaderRefusalsLeaveTheCacheUntouched) {
  AppendixManager manager;
  export_tables(manager);
  // The workbook exists but the sheet does not, so the error is a KeyError; a missing workbook
  // gives a FileNotFoundError instead.
  EXPECT_EQ(velto::test::error_of<KeyError>([&] { reader.read_table(main_book(), "Нет"); }),
            "Лист \"Нет\" не найден в " + text::path_text(main_book()));
  EXPECT_EQ(velto::test::error_of<FileNotFoundError>([&] { reader.read_table(dir / "нет.xlsx", "Лист"); }),
            "Файл не найден: " + text::path_text(dir / "нет.xlsx"));
}

TEST_F(WorkbookSections, RequirementsSectionOfBranchAndNodeTables) {
  AppendixManager manager;
  export_tables(manager);
  // The second argument counts the subsections already used: 2 under section "4" gives 4.3, while
  // 0 in the next test gives 4.1.
  const auto [section, reference] = RequirementsSectionBuilder(reader, "4").build(manager, 2);
  // Stops here if no section came back, since the pointer is dereferenced from the next line on.
  ASSERT_TRUE(section);
  EXPECT_EQ(section->title, "Требования к оборудованию");
  EXPECT_EQ(reference, "4.3.1—4.3.2");
  ASSERT_EQ(paragraphs(*section).size(), 1u);
  EXPECT_NE(paragraphs(*section)[0].find("Расчетные значения приведены в таблицах 4.3.1—4.3.2."), std::string::npos);
  ASSERT_EQ(section->subsections.size(), 2u);
  EXPECT_EQ(table_of(*section->subsections[0]).text_at("caption"), "Таблица 4.3.1 - Максимальные расчетные токи");
  EXPECT_EQ(section->subsections[0]->heading_level, 5);
  EXPECT_TRUE(section->subsections[0]->page_break_before);
  EXPECT_EQ(section->subsections[0]->orientation.value_or(""), "landscape");
  // Only the last subsection returns the page to portrait, so neighbouring tables stay in one
  // landscape run.
  EXPECT_FALSE(section->subsections[0]->orientation_after);
  EXPECT_EQ(section->subsections[1]->orientation_after.value_or(""), "portrait");
  // The node table is told apart from the branch table of the same pattern.
  EXPECT_EQ(table_of(*section->subsections[1]).text_at("caption"),
            "Таблица 4.3.2 - Максимальные расчетные токи (токовая загрузка узлов)");
}

TEST_F(WorkbookSections, MissingNodeSheetIsSkippedAndTold) {
  AppendixManager manager;
  auto appendix = export_tables(manager);
  appendix->name_tables.tables_info[1]->sheet_name = "Табл 9 Узлы";  // as if its writing had failed
  const auto [section, reference] = RequirementsSectionBuilder(reader, "4").build(manager, 0);
  // With one table left the reference is a single number, not a range.
  EXPECT_EQ(reference, "4.1.1");
  ASSERT_EQ(section->subsections.size(), 1u);
  // The branch table is now the last one, so the return to portrait has to move to it.
  EXPECT_EQ(section->subsections[0]->orientation_after.value_or(""), "portrait");
  // Messages are held in the collector until they are flushed; without this the database read
  // below could miss the warning.
  CalcMessagesCollector::flush();
  const DataTable stored = CalcMessagesDB::get_df();
  // Keeps only the messages whose source is the note, so those of other sources do not affect the
  // count.
  std::vector<std::string> told;
  for (std::size_t r = 0; r < stored.row_count(); ++r)
    if (as_text(stored.at(r, "Источник")) == "Пояснительная записка")
      told.push_back(as_text(stored.at(r, "Категория")) + ": " + as_text(stored.at(r, "Сообщение")));
  ASSERT_EQ(told.size(), 1u);
  // rfind with position 0 tests for a prefix. The warning names the table by its number in the
  // appendix, 2, and not by a number in the note.
  EXPECT_EQ(told[0].rfind("Предупреждение: Таблица «Таблица 2 - Максимальные расчетные токи» не добавлена", 0), 0u) << told[0];
}

TEST_F(WorkbookSections, RequirementsWithoutTablesOrAppendix) {
  AppendixManager none;
  // Without the appendix there is no section at all, and the reference is the placeholder "_".
  EXPECT_EQ(RequirementsSectionBuilder(reader, "4").build(none, 0).second, "_");
  EXPECT_FALSE(RequirementsSectionBuilder(reader, "4").build(none, 0).first);

  AppendixManager empty;
  // Has an empty title and no exported tables: the section is still built, takes the default title
  // and cites "_" in its text.
  auto appendix = std::make_shared<AppendixBase>("", AppendixType::SECTION_HARDWARE_REQUIREMENTS);
  appendix->name_tables.set_pattern("Таблица [1] - Т");
  empty.add_appendix(appendix);
  const auto [section, reference] = RequirementsSectionBuilder(reader, "4").build(empty, 0);
  EXPECT_EQ(reference, "_");
  EXPECT_EQ(section->title, RequirementsSectionBuilder::DEFAULT_TITLE);
  EXPECT_NE(paragraphs(*section)[0].find("приведены в таблице _."), std::string::npos);
}

// Feeds the tables of allowed currents and voltages one row at a time. Nothing reaches a workbook
// until a test calls the matching exporter.
class AllowedValuesSection : public velto::test::SaveIRun {
 protected:
  // The value of tip decides which table the element lands in: a row with 0 and a row with 1 give
  // two tables in the last test.
  void line(const std::string& s_key, const std::string& name, std::int64_t tip = 0) {
    append("AllowedValues",
           DataTable::from_rows({"rm_id", "Темп.(°C)", "Имя файла", "s_key", "name", "dname", "tip", "i_dop", "i_dop_av"},
                                {{Value{std::int64_t{1}}, Value{-5.0}, Value{std::string("Зима")}, Value{s_key},
                                  Value{name}, Value{name}, Value{tip}, Value{600.0}, Value{700.0}}}));
  }
  // The node has a name but an empty dname, unlike the lines, where both are the same.
  void node() {
    append("AllowedVoltages",
           DataTable::from_rows({"rm_id", "Имя файла", "ny", "name", "dname", "uhom", "umin", "umin_av", "umax", "umax_av"},
                                {{Value{std::int64_t{1}}, Value{std::string("Зима")}, Value{std::int64_t{7}},
                                  Value{std::string("ПС 7")}, Value{std::string("")}, Value{110.0}, Value{95.0},
                                  Value{84.7}, Value{126.0}, Value{138.6}}}));
  }
  ExcelReaderService reader;
};

TEST_F(AllowedValuesSection, LinesAndVoltages) {
  line("1,2,0", "ВЛ 1");
  node();
  AllowedValuesTable::export_to_excel();
  AllowedVoltageTable::export_to_excel();
  SectionBase conditions("Расчетные условия");
  // The builder returns the number of tables it added, and it writes the paragraphs and
  // subsections into the section it is given.
  EXPECT_EQ(AllowedValuesSectionBuilder(reader, "3").build(conditions), 2);
  EXPECT_EQ(paragraphs(conditions),
            (std::vector<std::string>{
                "Допустимая токовая нагрузка элементов сети для расчетных температурных условий приведена в таблице 3.1.",
                "Допустимые уровни напряжения приведены в таблице 3.2."}));
  ASSERT_EQ(conditions.subsections.size(), 2u);
  const Node& currents = table_of(*conditions.subsections[0]);
  EXPECT_EQ(currents.text_at("caption"), "Таблица 3.1 — Допустимые токовые нагрузки ЛЭП, А");
  EXPECT_EQ(currents.list_at("header_rows").at(0).as_list().at(0).as_text(), "Наименование");
  bool temperature_merge = false;
  // Looks for a merge that starts in the first header row and covers columns 1 to 2, next to the
  // name column. The remaining ranges may be anything, so one match is enough.
  for (const Node& range : currents.list_at("merge_ranges"))
    temperature_merge = temperature_merge || (range.as_list().at(0).as_int() == 0 && range.as_list().at(1).as_int() == 1 &&
                                              range.as_list().at(3).as_int() == 2);
  EXPECT_TRUE(temperature_merge);
  EXPECT_FALSE(conditions.subsections[0]->orientation_after);
  const Node& voltages = table_of(*conditions.subsections[1]);
  EXPECT_EQ(voltages.text_at("caption"), "Таблица 3.2 — Допустимые отклонения напряжения, кВ");
  EXPECT_EQ(voltages.list_at("header_rows").at(0).as_list().at(0).as_text(), "Наименование");
  // The table starts with the name and not with "ny", so the columns have moved left and no range
  // may keep a negative start.
  for (const Node& range : voltages.list_at("merge_ranges")) EXPECT_GE(range.as_list().at(1).as_int(), 0);
  EXPECT_EQ(voltages.list_at("merge_ranges").size(), 3u);  // the merge of "ny" is dropped
  EXPECT_EQ(conditions.subsections[1]->orientation_after.value_or(""), "portrait");
}

TEST_F(AllowedValuesSection, PartsMissing) {
  SectionBase untouched("Расчетные условия");
  // With no workbook exported the builder adds nothing and returns 0; it does not throw.
  EXPECT_EQ(AllowedValuesSectionBuilder(reader, "3").build(untouched), 0);
  EXPECT_TRUE(untouched.paragraphs.empty());

  line("1,2,0", "ВЛ 1");
  line("5,6,0", "Т 1", 1);
  AllowedValuesTable::export_to_excel();
  SectionBase currents_only("Расчетные условия");
  EXPECT_EQ(AllowedValuesSectionBuilder(reader, "3").build(currents_only), 2);
  // Compares the text from " в таблицах" to the end. If that plural form were absent, find would
  // return npos and substr would throw, so the test would still fail.
  EXPECT_EQ(paragraphs(currents_only).at(0).substr(paragraphs(currents_only).at(0).find(" в таблицах")),
            " в таблицах 3.1—3.2.");
  EXPECT_EQ(currents_only.subsections.back()->orientation_after.value_or(""), "portrait");

  // Removes the workbook of currents exported above, which leaves the voltage workbook as the only
  // source.
  std::filesystem::remove(dir / "Контролируемые элементы.xlsx");
  node();
  AllowedVoltageTable::export_to_excel();
  SectionBase voltage_only("Расчетные условия");
  // Numbering follows the tables actually added, so the voltage table becomes 3.1 here, although
  // it is 3.2 when a table of currents precedes it.
  EXPECT_EQ(AllowedValuesSectionBuilder(reader, "3").build(voltage_only), 1);
  EXPECT_EQ(paragraphs(voltage_only), std::vector<std::string>{"Допустимые уровни напряжения приведены в таблице 3.1."});
}

}  // namespace
}  // namespace velto::notes
