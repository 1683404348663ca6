// Numbering and texts of the short-circuit note on result workbooks written by the test.

#include <gtest/gtest.h>

#include "core/data/excel_write.h"
#include "core/error/error.h"
#include "domain/tkz/note/tkz_note_builder.h"
#include "support/temp_dir.h"

namespace velto::tkz {
namespace {

namespace stdfs = std::filesystem;

// A sheet as the result workbooks hold it: the caption in row 1, header rows below.
void write_sheets(const stdfs::path& path, const std::vector<std::string>& sheets) {
  // The sheets share this one table through a pointer, so it has to outlive the df_in_excel call.
  const DataTable table = DataTable::from_rows({"Наименование", "2026"}, {{Value("ПС Южная 110"), Value(5.0)}});
  SheetTables tables;
  for (const std::string& sheet : sheets) tables.emplace_back(sheet, &table);
  // Start row 1 counts from zero, which leaves the first sheet row free for the caption and puts
  // the column headers in the second.
  df_in_excel(tables, path, {.index = false, .startrow = 1});
}

// Every paragraph text of the note, sections and subsections in order.
std::vector<std::string> paragraphs(const TKZNote& note) {
  std::vector<std::string> out;
  // A std::function, because the lambda calls itself by name. It takes a section's own paragraphs,
  // then its tables, then its subsections. Captions are put in brackets, so a table without one
  // still shows up, as "[]".
  const std::function<void(const notes::Node&)> walk = [&](const notes::Node& section) {
    for (const notes::Node& p : section.list_at("paragraphs")) out.push_back(p.is_map() ? p.text_at("text") : p.to_text());
    for (const notes::Node& t : section.list_at("tables")) out.push_back("[" + t.text_at("caption") + "]");
    for (const notes::Node& sub : section.list_at("subsections")) walk(sub);
  };
  for (const auto& section : note.sections) walk(section->build());
  return out;
}

// Compares whole paragraphs, so a changed full stop or dash fails the test as well.
bool has(const std::vector<std::string>& texts, const std::string& wanted) {
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

// Each test gets its own temporary folder, so the note is built only from the workbooks that this
// test wrote there.
class TkzNoteNumbering : public ::testing::Test {
 protected:
  // Result tables and technical requirements are switched on; a test that wants the equipment
  // section sets that flag itself.
  TKZNoteInputs inputs(const std::string& title) const {
    TKZNoteInputs in;
    in.title_raw = title;
    in.result_dir = dir.path();
    in.data_dir = dir.path() / "Данные";
    in.years = "на этап 2026 года";
    in.has_tables_panel = true;
    in.has_tt_panel = true;
    return in;
  }
  velto::test::TempDir dir;
};

// The number in square brackets becomes the prefix of the table numbers: two result sheets give
// 3.1 and 3.2, and the requirements table of the subsection gives 3.1.1. The conclusions repeat
// that last number, and the title in the metadata loses the bracket.
TEST_F(TkzNoteNumbering, NumberedSectionTablesAndConclusions) {
  write_sheets(dir / "Расчетные значения ТКЗ.xlsx", {"Таблица_узлы_ТКЗ", "Таблица_ветви_ТКЗ"});
  write_sheets(dir / "ТКЗ тех. требования.xlsx", {"Таблица_ТКЗ_узлы_тех_требования"});
  TKZNoteBuilder builder(inputs("[3] Расчет токов КЗ и проверка оборудования"));
  const auto note = builder.build();
  const auto texts = paragraphs(*note);
  EXPECT_TRUE(has(texts, "Расчетные значения токов КЗ приведены в таблицах 3.1 - 3.2."));
  EXPECT_TRUE(has(texts, "[Таблица 3.1 – Результаты расчетов токов КЗ на объектах рассматриваемой сети]"));
  EXPECT_TRUE(has(texts, "[Таблица 3.2 – Результаты расчетов токов КЗ на объектах рассматриваемой сети (в присоединениях).]"));
  EXPECT_TRUE(has(texts, "В таблицах использованы следующие обозначения:"));
  EXPECT_TRUE(has(texts,
                  "Технические требования к параметрам основного электротехнического оборудования приведены в таблице 3.1.1."));
  EXPECT_TRUE(has(texts, "1.\tТехнические требования к параметрам устанавливаемого первичного оборудования приведены в таблице 3.1.1."));
  EXPECT_EQ(note->metadata.text_at("title"), "Расчет токов КЗ и проверка оборудования");
}

// A number without square brackets, as in "3.1 Расчет", does not count as a section number. The
// references then fall back to a general plural, captions are empty and no conclusions are
// written.
TEST_F(TkzNoteNumbering, UnnumberedTitleOneTableAndNoYears) {
  write_sheets(dir / "Расчетные значения ТКЗ.xlsx", {"Таблица_узлы_ТКЗ"});
  write_sheets(dir / "ТКЗ тех. требования.xlsx", {"Таблица_ТКЗ_узлы_тех_требования"});
  auto in = inputs("3.1 Расчет токов КЗ");
  in.years.reset();
  TKZNoteBuilder builder(in);
  const auto texts = paragraphs(*builder.build());
  EXPECT_TRUE(has(texts, "Расчетные значения токов КЗ приведены в таблицах."));
  EXPECT_TRUE(has(texts, "[]")) << "tables go without captions";
  EXPECT_TRUE(has(texts, "В таблице использованы следующие обозначения:"));
  EXPECT_TRUE(has(texts, "Технические требования к параметрам основного электротехнического оборудования приведены в таблицах."));
  EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("1.\t", 0) == 0; }))
      << "no conclusions without numbered tables or equipment";
  // Without years the sentence keeps an underscore in their place.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("110 кВ и выше _.") != std::string::npos;
  }));

  // One numbered result table.
  TKZNoteBuilder numbered(inputs("[4] Расчет"));
  // The same folder with a bracketed title: one result sheet makes the reference singular, with no
  // range.
  EXPECT_TRUE(has(paragraphs(*numbered.build()), "Расчетные значения токов КЗ приведены в таблице 4.1."));
}

// The equipment panel is on but no check tables were written, so the section refers to them
// without numbers and there is no appendix.
TEST_F(TkzNoteNumbering, EquipmentWithoutTablesAndCustomPivots) {
  auto in = inputs("[3] Расчет");
  in.has_equipment_panel = true;
  in.tables_custom_pivot = true;
  write_sheets(dir / "Расчетные значения ТКЗ.xlsx", {"Таблица_узлы_ТКЗ"});
  TKZNoteBuilder builder(in);
  const auto texts = paragraphs(*builder.build());
  EXPECT_TRUE(has(texts, "Результаты проверки оборудования на соответствие токам КЗ приведены в таблицах."));
  // Searches by the start of the sentence, so that neither the numbered nor the general wording
  // slips through, although the result workbook does exist in the folder.
  EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.rfind("Расчетные значения токов КЗ", 0) == 0;
  })) << "custom pivots: the result tables are not read";
  EXPECT_FALSE(builder.appendix_path());
}

}  // namespace
}  // namespace velto::tkz

namespace velto::tkz {
namespace {

// The appendix letter comes from the document title, the figure prefix and first number from the
// first two brackets of the pattern. The last figure is first + drawn - 1, here 1 + 3 - 1 = 3,
// hence Б.1 – Б.3.
TEST(TkzNoteDrawings, TheFigureRangeOfTheDrawnModels) {
  TKZNoteDrawings three{"Приложение В Результаты расчетов", "[Рисунок Б.][1] - [Вариант 1] ... [Южный энергорайон.]", 3};
  EXPECT_EQ(drawings_reference(three),
            "Графическое представление результатов расчётов токов КЗ приведено в приложении В на рисунках Б.1 – Б.3.");
  TKZNoteDrawings one = three;
  one.drawn = 1;
  EXPECT_EQ(drawings_reference(one),
            "Графическое представление результатов расчётов токов КЗ приведено в приложении В на рисунке Б.1.");
  TKZNoteDrawings none = three;
  // Nothing drawn, no appendix letter or no drawings at all gives an empty text instead of an
  // error.
  none.drawn = 0;
  EXPECT_EQ(drawings_reference(none), "");
  TKZNoteDrawings no_letter = three;
  no_letter.docx_title = "Результаты расчетов";
  EXPECT_EQ(drawings_reference(no_letter), "");
  EXPECT_EQ(drawings_reference(std::nullopt), "");
  // Title and count stay valid here, so neither of the empty-text cases applies and the missing "
  // - " after the number is what raises the error.
  TKZNoteDrawings broken = three;
  broken.pattern = "[Рисунок Б.][1] без разделителя";
  EXPECT_THROW(drawings_reference(broken), Error);
}

}  // namespace
}  // namespace velto::tkz
