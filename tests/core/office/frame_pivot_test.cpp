// The static pivot: its computation from a data table, the sheet it is written into, its title and the
// report look given to it, checked by reading the workbook back.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/office/frame_pivot/frame_pivot_builder.h"
#include "core/office/frame_pivot/frame_pivot_style.h"
#include "core/office/frame_pivot/frame_pivot_table.h"
#include "core/xlsx/workbook.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using xlsx::CellValue;

// Goes through std::string so that the expected cells are string values like those in the source
// rows and compare equal to them.
Value text(const char* s) { return Value(std::string(s)); }
// Stands where a key and heading pair has no source value. It is a text, not a number, which is
// why the number format checked below passes it by.
const Value kDash = text("-");

// Violations of permissible currents per scheme, element and disturbance, by year and season.
DataTable violations() {
  // Five rows, two elements and three year and season pairs: 2025 зима, 2025 лето, 2030 зима. The
  // line has all three pairs, the transformer only the first, so its other cells become "-". The
  // maximum is taken for each data field by itself: the repeated transformer key gives 300.0 for
  // "Iрасч" from one row and 125.5 for "Загрузка" from the other.
  return DataTable::from_rows(
      {"Схема", "Элемент", "Uном", "Тип", "Возмущение", "Год", "Сезон", "Iрасч", "Загрузка", "Iдоп"},
      {
          {text("Нормальная"), text("ВЛ 110 кВ Северная – Южная"), Value(std::int64_t{110}), text("ЛЭП"), text("Отключение ВЛ 220 кВ А – Б"), Value(std::int64_t{2025}), text("зима"), Value(512.4), Value(104.6), Value(490.0)},
          {text("Нормальная"), text("ВЛ 110 кВ Северная – Южная"), Value(std::int64_t{110}), text("ЛЭП"), text("Отключение ВЛ 220 кВ А – Б"), Value(std::int64_t{2025}), text("лето"), Value(430.0), Value(111.7), Value(385.0)},
          {text("Нормальная"), text("ВЛ 110 кВ Северная – Южная"), Value(std::int64_t{110}), text("ЛЭП"), text("Отключение ВЛ 220 кВ А – Б"), Value(std::int64_t{2030}), text("зима"), Value(540.0), Value(110.2), Value(490.0)},
          {text("Нормальная"), text("АТ-1 ПС Южная"), Value(std::int64_t{220}), text("Трансформатор"), text("Отключение АТ-2 ПС Южная"), Value(std::int64_t{2025}), text("зима"), Value(300.0), Value(120.0), Value(250.0)},
          // A repeated key: the maximum is kept.
          {text("Нормальная"), text("АТ-1 ПС Южная"), Value(std::int64_t{220}), text("Трансформатор"), text("Отключение АТ-2 ПС Южная"), Value(std::int64_t{2025}), text("зима"), Value(280.0), Value(125.5), Value(250.0)},
      });
}

// Five row fields and the caption column "Данные" fill columns A to F, so data starts in G. Two
// column fields give heading rows 2 and 3, the field names follow in row 4 and data starts in row
// 5. The cell addresses in the tests rest on these counts: a field added here moves them.
PivotTaskConfig violation_config() {
  PivotTaskConfig config;
  config.sheet_name = "Сводная_I";
  config.pivot_name = "pt_I";
  config.row_fields = {"Схема", "Элемент", "Uном", "Тип", "Возмущение"};
  config.column_fields = {"Год", "Сезон"};
  config.data_fields = {{"Iрасч", "Iрасч, А"}, {"Загрузка", "Загрузка, %"}, {"Iдоп", "Iдоп, А"}};
  config.page_fields = std::vector<std::string>{};
  // Number cells then get "0.0###;-0.0###;0", but the layout has to contain a "Данные" cell: with
  // a single data field the same setting leaves "General".
  config.data_number_format_not_0 = true;
  // Names the data field by its caption, not by its source name "Загрузка".
  config.conditional_formatting = ConditionalFormattingConfig("Загрузка, %", 100.0);
  return config;
}

// Two row fields, years Y1 < Y2, two data fields.
DataTable small_data() {
  // Б and 2030 come first on purpose: data order (Б, А; 2030, 2025) is the reverse of sorted order
  // (А, Б; 2025, 2030), so a test can tell which was used. Y is ten times X, so a value taken from
  // the wrong field shows at once. The pair Б, 2025 is absent and yields the dashes.
  return DataTable::from_rows({"Узел", "Год", "X", "Y"}, {
                                                             {text("Б"), Value(std::int64_t{2030}), Value(2.0), Value(20.0)},
                                                             {text("А"), Value(std::int64_t{2025}), Value(1.0), Value(10.0)},
                                                             {text("А"), Value(std::int64_t{2030}), Value(3.0), Value(30.0)},
                                                         });
}

// The base case for the small tests, which change their own copy. Left at the defaults, captions
// go into rows and keys are sorted.
PivotTaskConfig small_config() {
  PivotTaskConfig config;
  config.sheet_name = "Сводная";
  config.pivot_name = "pt";
  config.row_fields = {"Узел"};
  config.column_fields = {"Год"};
  config.data_fields = {{"X", "икс"}, {"Y", "игрек"}};
  config.page_fields = std::vector<std::string>{};
  return config;
}

// A heading with one level prints as plain "2025" and one with several as "(2025, икс)", so
// comparing these texts checks the number of levels as well as the order.
std::vector<std::string> heading_texts(const DataTable& t) {
  std::vector<std::string> out;
  for (const auto& key : t.keys()) out.push_back(key.text());
  return out;
}

// With captions in rows they form a second label level named "Данные": two nodes times two data
// fields make four rows. Row 1 is А with "икс", so it holds X for 2025 and 2030: 1.0 and 3.0.
TEST(FramePivotTable, SeveralDataFieldsInRowsFollowTheDescription) {
  auto config = small_config();
  config.data_fields = {{"Y", "игрек"}, {"X", "икс"}};  // Y first although X sorts before it
  const DataTable pivot = compute_frame_pivot(small_data(), config);
  ASSERT_EQ(pivot.row_count(), 4u);
  EXPECT_EQ(pivot.labels().level_names(), (std::vector<std::string>{"Узел", "Данные"}));
  EXPECT_EQ(pivot.labels().labels_of(0), (Row{text("А"), text("игрек")}));
  EXPECT_EQ(pivot.labels().labels_of(1), (Row{text("А"), text("икс")}));
  EXPECT_EQ(pivot.labels().labels_of(2), (Row{text("Б"), text("игрек")}));
  EXPECT_EQ(heading_texts(pivot), (std::vector<std::string>{"2025", "2030"}));
  EXPECT_EQ(pivot.row_values(1), (Row{Value(1.0), Value(3.0)}));
  // Б has no row for 2025.
  EXPECT_EQ(pivot.row_values(2), (Row{kDash, Value(20.0)}));
}

// Here the captions are the lower heading level, so the rows are just the two nodes and the
// columns are two years times two fields. Values of one year stand together: А reads 1.0, 10.0 for
// 2025, then 3.0, 30.0 for 2030.
TEST(FramePivotTable, DataFieldsInColumnsComeUnderEachColumnValue) {
  auto config = small_config();
  config.data_in_rows = false;
  const DataTable pivot = compute_frame_pivot(small_data(), config);
  EXPECT_EQ(heading_texts(pivot), (std::vector<std::string>{"(2025, икс)", "(2025, игрек)", "(2030, икс)", "(2030, игрек)"}));
  // The year level carries no name; the name "Данные" on the second level is what later lands in a
  // cell of the sheet.
  EXPECT_EQ(pivot.heading_level_names(), (std::vector<std::string>{"", "Данные"}));
  EXPECT_EQ(pivot.row_values(0), (Row{Value(1.0), Value(10.0), Value(3.0), Value(30.0)}));
  EXPECT_EQ(pivot.row_values(1), (Row{kDash, kDash, Value(2.0), Value(20.0)}));
}

// A single data field makes no "Данные" level. Its source name X, not the caption "икс", becomes
// the upper heading level. Without sorting, keys stand in order of first appearance, so Б and 2030
// lead, and Б has 2.0 under 2030 and a dash under 2025.
TEST(FramePivotTable, OneDataFieldKeepsItsSourceNameAndOrderCanFollowTheData) {
  auto config = small_config();
  config.data_fields = {{"X", "икс"}};
  config.pivot_index_sort = false;
  const DataTable pivot = compute_frame_pivot(small_data(), config);
  EXPECT_EQ(heading_texts(pivot), (std::vector<std::string>{"(X, 2030)", "(X, 2025)"}));
  EXPECT_EQ(pivot.heading_level_names(), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(pivot.labels().labels_of(0), (Row{text("Б")}));
  EXPECT_EQ(pivot.row_values(0), (Row{Value(2.0), kDash}));
}

// Every test gets its own temporary folder, and the workbook does not exist there until
// pivot_frame writes it.
class FramePivotWorkbook : public ::testing::Test {
 protected:
  // Reads the file again from disk, so the checks see what was really saved. Keep the result in a
  // local variable for as long as one of its sheets is in use.
  xlsx::Workbook reopen() const { return xlsx::Workbook::open(book); }

  test::TempDir dir;
  // Initialised from dir, so it must stay declared after it.
  std::filesystem::path book = dir / "Сводные.xlsx";
};

std::vector<std::string> merges(const xlsx::Worksheet& ws) {
  std::vector<std::string> out;
  for (const auto& m : ws.merged_ranges()) out.push_back(m.to_string());
  return out;
}

// Compares the whole address, so a merge that is one row or column too large or too small does not
// count.
bool merged(const xlsx::Worksheet& ws, const std::string& block) {
  const auto all = merges(ws);
  return std::find(all.begin(), all.end(), block) != all.end();
}

// The two calls go in this order because styling works on the saved file and needs the pivot sheet
// to be in it already. The checks then walk down the sheet: headings, title, name block, data, and
// last the look of columns and cells.
TEST_F(FramePivotWorkbook, ViolationPivotHasTheReportLayout) {
  const DataTable data = violations();
  const auto config = violation_config();
  pivot_frame("Данные_I", data, book, config, std::string("1. Превышение допустимого тока"));
  style_frame_pivot_sheet(book, config);

  auto wb = reopen();
  // The source data is kept as a sheet of its own, placed before the pivot.
  ASSERT_EQ(wb.sheet_names(), (std::vector<std::string>{"Данные_I", "Сводная_I"}));
  const auto& ws = wb.sheet("Сводная_I");
  // Headings: 2025 over зима and лето, 2030 over зима; data from column G.
  EXPECT_EQ(ws.value(2, 7), CellValue{std::int64_t{2025}});
  EXPECT_EQ(ws.value(3, 7), CellValue{std::string("зима")});
  EXPECT_EQ(ws.value(3, 8), CellValue{std::string("лето")});
  EXPECT_EQ(ws.value(2, 9), CellValue{std::int64_t{2030}});
  // 2025 spans its two seasons, G and H.
  EXPECT_TRUE(merged(ws, "G2:H2"));
  // G, H and I: one column for each year and season pair found in the data. 2030 лето has no
  // source row and so gets no column.
  const std::uint32_t last_col = 9;

  // The title, bold, merged from B over the headings.
  EXPECT_EQ(ws.value(1, 2), CellValue{std::string("1. Превышение допустимого тока")});
  EXPECT_TRUE(ws.style({1, 2}).font.bold);
  // Starts at B because column A is hidden, and runs to the last data column.
  EXPECT_TRUE(merged(ws, "B1:I1"));
  EXPECT_EQ(ws.row_height(1), 36.0);
  EXPECT_EQ(ws.row_height(2), 36.0);

  // The "Наименование" block over the label columns, the row-field names and "Данные" below it, the
  // column numbers over the data columns.
  EXPECT_EQ(ws.value(2, 2), CellValue{std::string("Наименование")});
  EXPECT_TRUE(merged(ws, "B2:F3"));
  // "Схема", the first row field, is in the hidden column A, so the first visible name is the
  // second field.
  EXPECT_EQ(ws.value(4, 2), CellValue{std::string("Элемент")});
  EXPECT_EQ(ws.value(4, 6), CellValue{std::string("Данные")});
  for (std::uint32_t c = 7; c <= last_col; ++c) EXPECT_EQ(ws.value(4, c), CellValue{std::int64_t(c - 6)});

  // Data rows: three per key in the order of the description, the keys sorted, the labels merged down.
  EXPECT_EQ(ws.value(5, 2), CellValue{std::string("АТ-1 ПС Южная")});
  EXPECT_EQ(ws.value(5, 6), CellValue{std::string("Iрасч, А")});
  EXPECT_EQ(ws.value(6, 6), CellValue{std::string("Загрузка, %")});
  EXPECT_EQ(ws.value(7, 6), CellValue{std::string("Iдоп, А")});
  EXPECT_EQ(ws.value(5, 7), CellValue{300.0});
  // Comes from the repeated source row, while 300.0 above it comes from the first one.
  EXPECT_EQ(ws.value(6, 7), CellValue{125.5});
  // The transformer has no row for summer 2025.
  EXPECT_EQ(ws.value(5, 8), CellValue{std::string("-")});
  EXPECT_EQ(ws.value(8, 2), CellValue{std::string("ВЛ 110 кВ Северная – Южная")});
  EXPECT_EQ(ws.value(8, 7), CellValue{512.4});
  EXPECT_EQ(ws.value(8, 8), CellValue{430.0});
  EXPECT_TRUE(merged(ws, "B5:B7"));
  // Four rows of title, headings and names, then two keys of three rows each: 4 + 2 × 3 = 10.
  EXPECT_EQ(ws.max_row(), 10u);

  EXPECT_TRUE(ws.column_hidden(1));
  // The hidden column A gets the label width too; the last wide column is F, the one with
  // "Данные".
  for (std::uint32_t c = 1; c <= 6; ++c) EXPECT_EQ(ws.column_width(c), 20.0) << c;
  for (std::uint32_t c = 7; c <= last_col; ++c) EXPECT_EQ(ws.column_width(c), 10.0) << c;
  // The cell is the first one that scrolls: rows 1 to 4 stay in view and no column is frozen.
  EXPECT_EQ(ws.frozen_panes(), (xlsx::CellRef{5, 1}));

  EXPECT_EQ(ws.style({5, 7}).number_format, "0.0###;-0.0###;0");
  EXPECT_EQ(ws.style({5, 8}).number_format, "General");  // "-" is left alone
  EXPECT_EQ(ws.style({5, 7}).font.name, "Times New Roman");
  EXPECT_EQ(ws.style({5, 7}).border.left.style, "thin");
  EXPECT_EQ(ws.style({5, 7}).alignment.horizontal, "center");
  EXPECT_TRUE(ws.style({5, 7}).alignment.wrap_text);

  // Colour scales on the two loading rows only, each over its own data cells.
  std::vector<std::string> scaled;
  for (const auto& scale : ws.color_scales()) scaled.push_back(scale.ranges);
  // The loading is the second caption of each key. The keys start in rows 5 and 8, so the scales
  // are on rows 6 and 9, and separate ranges keep one element's values from colouring another's.
  EXPECT_EQ(scaled, (std::vector<std::string>{"G6:I6", "G9:I9"}));
}

// Three row fields take columns A to C. The captions now form a third heading row, and the name of
// their level, "Данные", sits in C4. The "Наименование" block therefore ends at row 3, since a
// merge down to row 4 would swallow that cell.
TEST_F(FramePivotWorkbook, NameBlockStopsShortOfTheDataCellWhenDataFieldsAreInColumns) {
  auto config = violation_config();
  config.row_fields = {"Элемент", "Uном", "Тип"};
  config.data_in_rows = false;
  config.conditional_formatting.reset();
  pivot_frame("Данные_I", violations(), book, config, std::string("Заголовок"));
  style_frame_pivot_sheet(book, config);

  auto wb = reopen();
  const auto& ws = wb.sheet("Сводная_I");
  // Headings: year (row 2), season (row 3), captions (row 4, "Данные" beside them in C4); names in row 5.
  EXPECT_EQ(ws.value(4, 3), CellValue{std::string("Данные")});
  EXPECT_EQ(ws.value(4, 4), CellValue{std::string("Iрасч, А")});
  EXPECT_TRUE(merged(ws, "B2:C3"));
  EXPECT_EQ(ws.value(5, 2), CellValue{std::string("Uном")});
  // One heading row more than with captions in rows, so data and scrolling start at row 6 instead
  // of 5.
  EXPECT_EQ(ws.frozen_panes(), (xlsx::CellRef{6, 1}));
  EXPECT_EQ(ws.column_width(3), 20.0);
  EXPECT_EQ(ws.column_width(4), 10.0);
  EXPECT_EQ(ws.style({6, 4}).number_format, "0.0###;-0.0###;0");
}

// With one data field there is no "Данные" cell to mark where labels end, so styling takes the
// first five columns as labels. That fits this pivot: five row fields fill A to E and data starts
// in F. The field name, year and season take rows 2 to 4, and the names row is 5.
TEST_F(FramePivotWorkbook, OneDataFieldFallsBackToTheFiveColumnRule) {
  auto config = violation_config();
  config.data_fields = {{"Iрасч", "Iрасч, А"}};
  pivot_frame("Данные_I", violations(), book, config);
  test::LogCapture log;
  // A label width other than the 20.0 seen elsewhere shows that the option reaches both the
  // columns and the message.
  style_frame_pivot_sheet(book, config, {.row_width = 15.0});
  EXPECT_TRUE(log.contains("Не найдена колонка \"Данные\", эвристика: первые 5 = 15.0, остальные = 10.0", "warning"));
  auto wb = reopen();
  const auto& ws = wb.sheet("Сводная_I");
  // Five label columns, the source name heading the data from F, the column numbers on the names row.
  EXPECT_EQ(ws.value(2, 6), CellValue{std::string("Iрасч")});
  EXPECT_TRUE(merged(ws, "B2:E4"));
  EXPECT_EQ(ws.value(5, 6), CellValue{std::int64_t{1}});
  EXPECT_EQ(ws.value(5, 8), CellValue{std::int64_t{3}});
  EXPECT_EQ(ws.column_width(5), 15.0);
  EXPECT_EQ(ws.column_width(6), 10.0);
  // Freezing and the number format depend on the "Данные" cell as well, so here neither is
  // applied, though the configuration asks for the format.
  EXPECT_FALSE(ws.frozen_panes().has_value());
  EXPECT_EQ(ws.style({6, 6}).number_format, "General");
}

TEST_F(FramePivotWorkbook, DataCellInB2IsNotOverwritten) {
  // One row field, captions in rows and one column field: one heading row holding "Узел", "Данные", years.
  auto config = small_config();
  // Called without a title, yet the headings still begin in row 2. B2, where "Наименование" would
  // go, then holds "Данные", and overwriting it would lose the name of the caption column.
  pivot_frame("Данные", small_data(), book, config);
  style_frame_pivot_sheet(book, config);
  auto wb = reopen();
  const auto& ws = wb.sheet("Сводная");
  EXPECT_EQ(ws.value(2, 2), CellValue{std::string("Данные")});
  // There is a single heading row, so data starts right below it in row 3.
  EXPECT_EQ(ws.frozen_panes(), (xlsx::CellRef{3, 1}));
  EXPECT_EQ(ws.column_width(2), 20.0);
  EXPECT_EQ(ws.column_width(3), 10.0);
}

// The start column counts from 0, so 3 means D. For 0 the title still begins at B, the same cell
// as for 1.
TEST_F(FramePivotWorkbook, TitleStartsAtTheFirstLabelColumn) {
  const struct {
    int start_column;
    std::string first;
  } cases[] = {{0, "B1"}, {1, "B1"}, {3, "D1"}};
  for (const auto& c : cases) {
    // Each case needs a new workbook, or the sheet and merges of the case before would still be in
    // the file.
    std::filesystem::remove(book);
    auto config = small_config();
    config.pivot_start_column = c.start_column;
    pivot_frame("Данные", small_data(), book, config, std::string("Заголовок"), /*save_source_data=*/false);
    auto wb = reopen();
    ASSERT_EQ(wb.sheet_names(), (std::vector<std::string>{"Сводная"})) << "no source sheet";
    const auto& ws = wb.sheet("Сводная");
    const auto first = xlsx::CellRef::parse(c.first);
    EXPECT_EQ(ws.value(first), CellValue{std::string("Заголовок")}) << c.start_column;
    // The right end moves with the start column, so it is read from the sheet. From D, two label
    // columns and two years give D1:G1.
    const std::string title_block = c.first + ":" + xlsx::CellRef{1, ws.max_col()}.to_string();
    EXPECT_TRUE(merged(ws, title_block)) << title_block;
    EXPECT_EQ(ws.style(first).alignment.horizontal, "left");
  }
}

// One occupied cell in the numbering row stops the numbering of the whole row, so existing data is
// not overwritten and no partial numbering appears.
TEST_F(FramePivotWorkbook, NumberingIsSkippedWhenItsRowHoldsData) {
  const auto config = violation_config();
  pivot_frame("Данные_I", violations(), book, config);
  {
    auto wb = reopen();
    wb.sheet("Сводная_I").set_value(4, 7, std::string("занято"));  // the first cell of the numbering row
    // Saved before styling, which opens the file by its path and would not see a change held in
    // memory.
    wb.save(book);
  }
  test::LogCapture log;
  style_frame_pivot_sheet(book, config);
  EXPECT_TRUE(log.contains("Строка 4 уже содержит данные, нумерация колонок пропущена", "debug"));
  auto wb = reopen();
  // H4 was free but stays empty: the row is skipped as a whole.
  EXPECT_EQ(wb.sheet("Сводная_I").value(4, 8), CellValue{});
}

// An empty pivot is only a warning, a pivot that cannot be built is logged and thrown. In both
// cases the source sheet is written and the pivot sheet is not.
TEST_F(FramePivotWorkbook, EmptyTooLongAndFailedPivotsWriteNoPivotSheet) {
  auto config = small_config();
  // The labels are filled in but both data fields are empty, so nothing is left to show.
  const DataTable no_values = DataTable::from_rows({"Узел", "Год", "X", "Y"}, {{text("А"), Value(std::int64_t{2025}), Value(), Value()}});
  test::LogCapture log;
  pivot_frame("Данные", no_values, book, config);
  EXPECT_TRUE(log.contains("Сводная «Сводная» пуста", "warning"));
  EXPECT_EQ(reopen().sheet_names(), (std::vector<std::string>{"Данные"}));

  // Two data fields with one caption cannot form the heading level.
  config.data_fields = {{"X", "одно"}, {"Y", "одно"}};
  EXPECT_THROW(pivot_frame("Данные", small_data(), book, config), PivotBuildError);
  EXPECT_TRUE(log.contains("Ошибка при создании сводной таблицы: ", "error"));
  // The second call used the same book and source name, and there is still one source sheet.
  EXPECT_EQ(reopen().sheet_names(), (std::vector<std::string>{"Данные"}));
}

// A missing sheet and a missing file are warnings, not exceptions. Comparing the bytes shows more
// than equal cells would: the workbook was left exactly as it was.
TEST_F(FramePivotWorkbook, StylingWithoutThePivotSheetLeavesTheFileAlone) {
  pivot_frame("Данные", small_data(), book, small_config());
  auto other = small_config();
  other.sheet_name = "Нет";
  const std::string before = test::read_file(book);
  test::LogCapture log;
  style_frame_pivot_sheet(book, other);
  style_frame_pivot_sheet(dir / "нет.xlsx", other);
  EXPECT_TRUE(log.contains("Лист Нет не найден в workbook", "warning"));
  EXPECT_TRUE(log.contains("не существует, стилизация пропущена", "warning"));
  EXPECT_EQ(test::read_file(book), before);
}

}  // namespace
}  // namespace velto
