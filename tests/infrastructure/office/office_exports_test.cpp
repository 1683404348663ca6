// Merging PDF files with their outline, the workbook-to-Word export through the document writer and a
// Word document printed to PDF.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/docx/document.h"
#include "core/error/error.h"
#include "core/office/export/libreoffice.h"
#include "core/office/export/pdf_export.h"
#include "core/office/frame_pivot/frame_pivot_builder.h"
#include "core/office/frame_pivot/frame_pivot_style.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/office/excel_to_word.h"
#include "infrastructure/office/merge_pdfs.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "support/external_program.h"
#include "support/temp_dir.h"
#include "support/test_artifacts.h"

namespace velto {
namespace {

// A valid PDF of `pages` empty pages.
void write_pdf(const std::filesystem::path& path, int pages) {
  // Object numbers follow the position in this vector, starting at 1: the catalog is 1, the page
  // tree is 2 and the pages start at 3. The "2 0 R" texts and the 3 + i below rely on that order.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  // Three pages give "3 0 R 4 0 R 5 0 R ", where the trailing space is harmless inside a PDF
  // array.
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int i = 0; i < pages; ++i) objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>");
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the first digit of "N 0
    // obj". The cross-reference table needs exactly these byte positions from the start of the
    // file.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The table has one entry more than there are objects, because entry 0 is the head of the free
  // list with generation 65535. Three pages make 5 objects, so the header reads "0 6".
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    // A cross-reference entry is exactly 20 bytes long: ten digits of offset, a space, five digits
    // of generation, a space, "n" and a two-character line end. The buffer therefore has room for
    // it and the terminating zero.
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  // Readers start from the end of the file: startxref holds the position of the word "xref", which
  // had to be saved before the table was appended.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  test::write_file(path, pdf);
}

// (title, first page) of each top-level outline entry, as qpdf reads them.
std::vector<std::pair<std::string, int>> outline_of(const std::filesystem::path& pdf) {
  const auto json = test::program_output({"qpdf", "--json=2", "--json-key=outlines", text::path_text(pdf)},
                                         std::chrono::seconds(30));
  std::vector<std::pair<std::string, int>> entries;
  // No output from qpdf gives an empty list, so the caller's comparison fails with a readable
  // difference instead of an exception here.
  if (!json) return entries;
  const nlohmann::json parsed = nlohmann::json::parse(*json);
  // Nested entries are not followed. An entry without a page key reads as page 0, which cannot be
  // mistaken for a real page because they count from 1.
  for (const auto& entry : parsed.at("outlines"))
    entries.emplace_back(entry.at("title").get<std::string>(), entry.value("destpageposfrom1", 0));
  return entries;
}

int page_count(const std::filesystem::path& pdf) {
  const auto out = test::program_output({"qpdf", "--show-npages", text::path_text(pdf)}, std::chrono::seconds(30));
  // The line end after the number is ignored by stoi. Without output the answer is -1, which
  // equals no real page count.
  return out ? std::stoi(*out) : -1;
}

bool have_qpdf() { return test::find_program("qpdf").has_value(); }

TEST(MergePdfs, OneOutlineEntryPerInputAndNoOverwrite) {
  if (!have_qpdf()) GTEST_SKIP() << "qpdf missing";
  test::TempDir dir;
  // The page counts 1, 3 and 2 all differ, so a wrong input order would show up in the first pages
  // of the outline.
  write_pdf(dir / "Титульный лист.pdf", 1);
  write_pdf(dir / "Записка.pdf", 3);
  write_pdf(dir / "Приложение А.pdf", 2);
  // "нет.pdf" is never written. It stands between real inputs to show that a missing file is
  // passed over without an outline entry and without shifting the pages after it.
  const std::vector<std::filesystem::path> inputs = {dir / "Титульный лист.pdf", dir / "нет.pdf", dir / "Записка.pdf",
                                                     dir / "Приложение А.pdf"};
  // The folder "итог" does not exist yet, so the merge has to create it.
  const auto output = dir / "итог" / "Итог.pdf";
  EXPECT_EQ(merge_pdfs(inputs, output), output);
  EXPECT_EQ(page_count(output), 6);
  // Titles are the file names without extension. The first pages add up from the inputs before: 1,
  // then 1 + 1 = 2, then 2 + 3 = 5.
  EXPECT_EQ(outline_of(output), (std::vector<std::pair<std::string, int>>{
                                    {"Титульный лист", 1}, {"Записка", 2}, {"Приложение А", 5}}));

  // An existing result is never overwritten.
  EXPECT_EQ(merge_pdfs(inputs, output), dir / "итог" / "Итог(1).pdf");
  // The number goes before the extension and is the first free one, here 2 because the plain name
  // and (1) are taken. The returned path is the way to learn which name was used.
  EXPECT_EQ(merge_pdfs(inputs, output), dir / "итог" / "Итог(2).pdf");
  EXPECT_EQ(page_count(dir / "итог" / "Итог.pdf"), 6);

  // With no existing input at all the answer is nullopt rather than an exception, and no empty
  // file appears.
  EXPECT_EQ(merge_pdfs({dir / "нет.pdf"}, dir / "пусто.pdf"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(dir / "пусто.pdf"));

  // This input exists but cannot be read as a PDF. Unlike a missing file it is not skipped: the
  // whole merge fails with a ValueError.
  test::write_file(dir / "битый.pdf", "это не PDF");
  try {
    merge_pdfs({dir / "битый.pdf"}, dir / "битый итог.pdf");
    // FAIL leaves the test by a return, so the catch below sees only what merge_pdfs throws.
    FAIL() << "a broken input must raise";
  } catch (const ValueError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Ошибка при объединении PDF: ")) << e.what();
  }
  // A failed merge must leave nothing under the output name.
  EXPECT_FALSE(std::filesystem::exists(dir / "битый итог.pdf"));
}

// Saves a workbook of two sheets for each test. Tests export it as it is, change it first or save
// another workbook over it, and read the results from the "word" folder.
class ExcelToWordTest : public test::WorkDbTest {
 protected:
  ExcelToWordTest() {
    // The collector is reached through static calls and so outlives a single test. It is cleared
    // before and after, otherwise messages of one test would be counted in the next.
    CalcMessagesCollector::clear();
    auto wb = xlsx::Workbook::create();
    // A title alone in the first row, then a table of 6 columns (A4 landscape by the table rule).
    auto& first = wb.add_sheet("Токи");
    first.set_value(1, 1, std::string("Таблица 1 – Токи в ветвях"));
    for (std::uint32_t c = 1; c <= 6; ++c) first.set_value(2, c, std::string("Колонка ") + std::to_string(c));
    // The merge covers A3 and B3, so the numbers of this row start at column 3.
    first.merge(xlsx::CellRangeRef::parse("A3:B3"));
    first.set_value(3, 1, std::string("объединено"));
    // The values run from 1.5 * 3 = 4.5 to 1.5 * 6 = 9. The first one is looked up later as "4,5".
    for (std::uint32_t c = 3; c <= 6; ++c) first.set_value(3, c, 1.5 * c);
    // The second sheet is full in its first row: still a title row, the first sheet decided.
    auto& second = wb.add_sheet("Напряжения");
    for (std::uint32_t c = 1; c <= 3; ++c) second.set_value(1, c, std::string("Заголовок ") + std::to_string(c));
    second.set_value(2, 1, std::string("ПС Южная"));
    second.set_value(2, 2, std::string("скрыто"));
    // Hiding keeps the value in the sheet, so the text "скрыто" is there to be left out by the
    // export.
    second.set_column_hidden(2, true);
    wb.save(book);
  }
  ~ExcelToWordTest() override { CalcMessagesCollector::clear(); }

  // The extension is given with its dot. Directory order is unspecified, so callers check the size
  // before they use an index, and a missing folder raises an exception.
  std::vector<std::filesystem::path> written(const std::string& extension) const {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "word"))
      if (entry.path().extension() == extension) out.push_back(entry.path());
    return out;
  }

  // The initializer runs before the constructor body, which already saves to this path.
  std::filesystem::path book = dir / "Ветви.xlsx";
};

TEST_F(ExcelToWordTest, SheetsBecomeTablesUnderTheirTitles) {
  excel_insert_in_word(book, "", std::nullopt, std::nullopt, true, /*save_pdf=*/false, /*save_docx=*/true, std::nullopt,
                       dir / "word");
  const auto documents = written(".docx");
  ASSERT_EQ(documents.size(), 1u);
  const std::string name = text::path_text(documents[0].filename());
  EXPECT_TRUE(name.starts_with("Ветви 20")) << name;  // "Ветви YYYY_MM_DD HH_MM_SS.docx"
  // Both sizes count bytes of UTF-8, so the Cyrillic letters weigh the same on each side. The
  // check fixes the shape of the time stamp without depending on the clock.
  EXPECT_EQ(name.size(), std::string("Ветви 2025_01_02 03_04_05.docx").size()) << name;

  docx::Document document(documents[0]);
  // The first sheet's layout (A4 landscape) for the whole document.
  EXPECT_NEAR(document.last_section().page_width().centimetres(), 29.7, 0.01);
  EXPECT_NEAR(document.last_section().page_height().centimetres(), 21.0, 0.01);
  std::vector<std::string> headings;
  for (const auto& paragraph : document.paragraphs())
    if (paragraph.style_id() == "Heading5") headings.push_back(paragraph.text());
  // The second sheet has three filled cells in its first row, but the heading takes the text of
  // the first one only.
  EXPECT_EQ(headings, (std::vector<std::string>{"Таблица 1 – Токи в ветвях", "Заголовок 1"}));
  auto tables = document.tables();
  ASSERT_EQ(tables.size(), 2u);
  // Three sheet rows minus the title row leave two.
  EXPECT_EQ(tables[0].row_count(), 2);
  EXPECT_EQ(tables[0].column_count(), 6);
  // Word cells count from 0 and sheet cells from 1, so this is F2 of the sheet.
  EXPECT_EQ(tables[0].cell(0, 5).text(), "Колонка 6");
  EXPECT_EQ(tables[0].cell(1, 0).text(), "объединено");
  // The merged pair becomes one cell over two grid columns. Cell indexes still count grid columns,
  // which is why C3 is found at index 2 in the next check and not at 1.
  EXPECT_EQ(tables[0].cell(1, 0).grid_span(), 2);
  EXPECT_EQ(tables[0].cell(1, 2).text(), "4,5");
  // The first row went into the heading, so only the row of "ПС Южная" remains.
  EXPECT_EQ(tables[1].row_count(), 1);
  EXPECT_EQ(tables[1].column_count(), 2);  // the hidden column is left out
  EXPECT_EQ(tables[1].cell(0, 0).text(), "ПС Южная");
  EXPECT_TRUE(written(".pdf").empty());
}

TEST_F(ExcelToWordTest, FailuresAreFinalMessages) {
  // The workbook itself is valid here, so it is the argument that is refused. Such errors reach
  // the caller as exceptions, unlike the unreadable book below.
  EXPECT_THROW(excel_insert_in_word(book, "", 5), ValueError);
  EXPECT_THROW(excel_insert_in_word(book, "", std::nullopt, 2), ValueError);

  test::write_file(dir / "битая.xlsx", "не книга");
  // The call must return normally: an unreadable workbook is reported through the message store
  // and not thrown.
  excel_insert_in_word(dir / "битая.xlsx");
  // Collected messages have to be flushed before they can be read back from the table.
  CalcMessagesCollector::flush();
  const DataTable stored = CalcMessagesDB::get_df();
  ASSERT_EQ(stored.row_count(), 1u);
  EXPECT_EQ(as_text(stored.at(0, "Категория")), "Ошибка");
  EXPECT_EQ(as_text(stored.at(0, "Источник")), "Экспорт Excel в Word");
  EXPECT_TRUE(as_text(stored.at(0, "Сообщение")).starts_with("Ошибка открытия книги ")) << as_text(stored.at(0, "Сообщение"));
}

// The first sheet's own page set-up (A3 portrait) decides the page where the request leaves it open; the
// rows repeat their header and the columns keep their proportions.
TEST_F(ExcelToWordTest, TheSheetsPageSetUpGivesThePage) {
  {
    // The block ends the life of this workbook object before the export opens the same file.
    auto wb = xlsx::Workbook::open(book);
    auto& first = wb.sheet("Токи");
    first.set_page_setup({.paper_size = 8, .orientation = xlsx::PageOrientation::portrait});
    first.set_column_width(1, 30);
    wb.save(book);
  }
  excel_insert_in_word(book, "", std::nullopt, std::nullopt, true, false, true, std::nullopt, dir / "word");
  const auto documents = written(".docx");
  ASSERT_EQ(documents.size(), 1u);
  docx::Document document(documents[0]);
  EXPECT_NEAR(document.last_section().page_width().centimetres(), 29.7, 0.01);
  // The width of 29.7 is the same as for A4 landscape in the first test, so it is the height, 42.0
  // against 21.0, that proves the sheet's own set-up was used.
  EXPECT_NEAR(document.last_section().page_height().centimetres(), 42.0, 0.01);
  auto tables = document.tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_TRUE(tables[0].row(0).repeats_as_header());
  std::vector<long long> grid;
  // The widths are read from the grid in the document's XML. Only their ratio matters below, so
  // the unit plays no part.
  for (pugi::xml_node col : tables[0].node().child("w:tblGrid").children("w:gridCol"))
    grid.push_back(col.attribute("w:w").as_llong());
  // The size has to be asserted first because the next check indexes the vector.
  ASSERT_EQ(grid.size(), 6u);
  // The exact ratio would be 30 / 8.43, about 3.56. The limit of 3 leaves room for rounding and
  // cell padding.
  EXPECT_GT(grid[0], 3 * grid[1]);  // 30 characters against the default 8.43
}

// One LibreOffice run (about 5 s): the document written above printed with bookmarks from its headings.
TEST_F(ExcelToWordTest, WordDocumentToPdfWithBookmarks) {
  if (!libreoffice_available() || !have_qpdf()) GTEST_SKIP() << "LibreOffice or qpdf missing";
  excel_insert_in_word(book, "Отчет", std::nullopt, std::nullopt, false, false, true, std::nullopt, dir / "word");
  const auto documents = written(".docx");
  ASSERT_EQ(documents.size(), 1u);
  const auto pdf = word_to_pdf(documents[0], dir / "pdf");
  ASSERT_TRUE(pdf.has_value());
  EXPECT_EQ(pdf->parent_path(), dir / "pdf");
  // Each of the two sheets fills one page.
  EXPECT_EQ(page_count(*pdf), 2);
  const auto outline = outline_of(*pdf);
  // One bookmark for each of the two headings. The title row of each sheet thus passes through the
  // Word heading into the PDF outline.
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_EQ(outline[0].first, "Таблица 1 – Токи в ветвях");

  // A missing document gives nullopt and no exception, as a merge without existing inputs does.
  EXPECT_EQ(word_to_pdf(dir / "нет.docx"), std::nullopt);
}

// A sheet as programs write them: a formatted but empty column A, the title in B1, a bold centred header
// and numbers in their formats. The table shows what the sheet shows; the picture is for people to check.
TEST_F(ExcelToWordTest, TheTableShowsWhatTheSheetShows) {
  {
    // Saved under the fixture's path, this workbook replaces the two-sheet one, so a single table
    // is expected later.
    auto wb = xlsx::Workbook::create();
    auto& sheet = wb.add_sheet("Нагрузки");
    // A fill without a value makes the cells exist in the file while showing no text. The export
    // has to judge the column by its content and not by the used range.
    sheet.update_style(xlsx::CellRangeRef::parse("A1:A6"), [](xlsx::Style& style) { style.fill = xlsx::Fill::solid("D9D9D9"); });
    sheet.set_value(1, 2, std::string("Таблица 2 – Нагрузки подстанций"));
    const std::vector<std::string> header = {"Подстанция", "P, МВт", "cos φ", "Загрузка", "Дата замера"};
    // The index counts from 0 and the columns start at 2, so the five headings land in B2 to F2.
    for (std::uint32_t c = 0; c < header.size(); ++c) sheet.set_value(2, 2 + c, header[c]);
    sheet.update_style(xlsx::CellRangeRef::parse("B2:F2"), [](xlsx::Style& style) {
      style.font.bold = true;
      style.alignment.horizontal = "center";
      style.alignment.wrap_text = true;
    });
    // The last number is a fraction that its percent format multiplies by 100: 0.873 is shown as
    // 87,3% and 1.052 as 105,2%.
    const std::vector<std::tuple<std::string, double, double, double>> rows = {
        {"ПС 500 кВ Южная", 450.0, 0.95, 0.873}, {"ПС 220 кВ Северная", 1234.5, 0.9, 1.052}};
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
      const auto& [name, p, cos, load] = rows[r];
      sheet.set_value(3 + r, 2, name);
      sheet.set_value(3 + r, 3, p);
      sheet.set_value(3 + r, 4, cos);
      sheet.set_value(3 + r, 5, load);
      sheet.set_value(3 + r, 6, xlsx::DateTime{2026, 12, 16});
    }
    // This format groups thousands and keeps one decimal: 1234.5 becomes "1 234,5" with a no-break
    // space, and 450 becomes "450,0".
    sheet.update_style(xlsx::CellRangeRef::parse("C3:C4"), [](xlsx::Style& s) { s.number_format = "#,##0.0"; });
    sheet.update_style(xlsx::CellRangeRef::parse("D3:D4"), [](xlsx::Style& s) { s.number_format = "0.00"; });
    sheet.update_style(xlsx::CellRangeRef::parse("E3:E4"), [](xlsx::Style& s) { s.number_format = "0.0%"; });
    sheet.update_style(xlsx::CellRangeRef::parse("F3:F4"), [](xlsx::Style& s) { s.number_format = "dd.mm.yyyy"; });
    sheet.set_column_width(2, 28);
    sheet.set_column_width(6, 12);
    wb.save(book);
  }
  // The PDF is asked for only where LibreOffice is present, so the checks of the Word document run
  // on machines without it too.
  excel_insert_in_word(book, "", std::nullopt, std::nullopt, false, /*save_pdf=*/libreoffice_available(),
                       /*save_docx=*/true, std::nullopt, dir / "word");
  const auto documents = written(".docx");
  ASSERT_EQ(documents.size(), 1u);
  docx::Document document(documents[0]);
  std::vector<std::string> headings;
  for (const auto& paragraph : document.paragraphs())
    if (paragraph.style_id() == "Heading5") headings.push_back(paragraph.text());
  EXPECT_EQ(headings, std::vector<std::string>{"Таблица 2 – Нагрузки подстанций"});
  auto tables = document.tables();
  ASSERT_EQ(tables.size(), 1u);
  // The sheet reaches from A to F, which is six columns, and dropping A leaves five. Both sizes
  // are asserted because the loops below index 3 by 5 cells.
  ASSERT_EQ(tables[0].column_count(), 5);  // no column for the empty A
  ASSERT_EQ(tables[0].row_count(), 3);     // the title is not a table row
  const std::vector<std::vector<std::string>> expected = {
      {"Подстанция", "P, МВт", "cos φ", "Загрузка", "Дата замера"},
      {"ПС 500 кВ Южная", "450,0", "0,95", "87,3%", "16.12.2026"},
      {"ПС 220 кВ Северная", "1\u00A0234,5", "0,90", "105,2%", "16.12.2026"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(tables[0].cell(r, c).text(), expected[r][c]) << r << ":" << c;
  EXPECT_TRUE(tables[0].row(0).repeats_as_header());
  // This is C2 of the sheet. pugixml returns an empty node for a missing child, so a lost
  // paragraph or run fails the next check instead of crashing.
  const pugi::xml_node header_run = tables[0].cell(0, 1).node().child("w:p").child("w:r");
  EXPECT_TRUE(header_run.child("w:rPr").child("w:b")) << "the header stays bold";
  // A paragraph without w:jc gives an empty string here, so the checks also require that left
  // alignment is written out explicitly.
  const auto alignment = [&](int r, int c) {
    return std::string(tables[0].cell(r, c).node().child("w:p").child("w:pPr").child("w:jc").attribute("w:val").value());
  };
  EXPECT_EQ(alignment(0, 1), "center");
  EXPECT_EQ(alignment(1, 0), "left");   // general alignment: texts to the left,
  EXPECT_EQ(alignment(1, 1), "right");  // numbers to the right

  // Without LibreOffice the list is empty and the picture is skipped. Only the exit code of
  // pdftoppm is checked, and -singlefile limits it to one page with no page number in the name.
  const auto pdfs = written(".pdf");
  if (pdfs.size() == 1 && test::find_program("pdftoppm"))
    EXPECT_EQ(test::run_program({"pdftoppm", "-png", "-r", "70", "-singlefile", text::path_text(pdfs[0]),
                                 text::path_text(test::artifacts_dir() / "excel_to_word_styled_sheet")},
                                std::chrono::seconds(60)),
              0);
}

// A pivot workbook as the program writes it (title in B1 over the headings, numbers in their format):
// the Word table starts at the pivot's first column under the title as a caption.
TEST_F(ExcelToWordTest, APivotWorkbookKeepsItsLook) {
  const auto text = [](const char* s) { return Value(std::string(s)); };
  // The rows give three pairs of year and season: 2025 with winter and summer, and 2030 with
  // winter. No element has values under all of them, so the pivot also contains empty cells.
  const DataTable data = DataTable::from_rows(
      {"Элемент", "Возмущение", "Год", "Сезон", "Iрасч", "Загрузка"},
      {{text("ВЛ 110 кВ Северная – Южная"), text("Отключение ВЛ 220 кВ А – Б"), Value(std::int64_t{2025}),
        text("зима"), Value(512.44), Value(104.63)},
       {text("ВЛ 110 кВ Северная – Южная"), text("Отключение ВЛ 220 кВ А – Б"), Value(std::int64_t{2025}),
        text("лето"), Value(430.0), Value(111.7)},
       {text("АТ-1 ПС Южная"), text("Отключение АТ-2 ПС Южная"), Value(std::int64_t{2030}), text("зима"),
        Value(300.0), Value(120.0)}});
  PivotTaskConfig config;
  config.sheet_name = "Сводная_I";
  config.pivot_name = "pt_I";
  config.row_fields = {"Элемент", "Возмущение"};
  config.column_fields = {"Год", "Сезон"};
  config.data_fields = {{"Iрасч", "Iрасч, А"}, {"Загрузка", "Загрузка, %"}};
  config.page_fields = std::vector<std::string>{};
  config.data_number_format_not_0 = true;
  // A path of its own keeps the fixture's workbook out of this test.
  const std::filesystem::path pivot_book = dir / "Сводная.xlsx";
  // The source data is not saved, so the pivot sheet is the only one to export and exactly one
  // table is expected. The styling afterwards works on the saved file and therefore has to come
  // second.
  pivot_frame("Данные_I", data, pivot_book, config, std::string("1. Превышение допустимого тока"),
              /*save_source_data=*/false);
  style_frame_pivot_sheet(pivot_book, config);

  excel_insert_in_word(pivot_book, "", std::nullopt, std::nullopt, false, /*save_pdf=*/libreoffice_available(),
                       /*save_docx=*/true, std::nullopt, dir / "word");
  const auto documents = written(".docx");
  ASSERT_EQ(documents.size(), 1u);
  docx::Document document(documents[0]);
  std::vector<std::string> headings;
  for (const auto& paragraph : document.paragraphs())
    if (paragraph.style_id() == "Heading5") headings.push_back(paragraph.text());
  EXPECT_EQ(headings, std::vector<std::string>{"1. Превышение допустимого тока"});
  auto tables = document.tables();
  ASSERT_EQ(tables.size(), 1u);
  // One filled cell is enough: a pivot may leave other cells of its first column blank, but an
  // empty sheet column carried over would be blank in every row.
  bool first_column_holds_text = false;
  for (int r = 0; r < tables[0].row_count(); ++r)
    if (!tables[0].cell(r, 0).text().empty()) first_column_holds_text = true;
  EXPECT_TRUE(first_column_holds_text) << "no empty first column";
  // The whole table is searched because the test does not fix where the layout puts the number.
  // The source value is 512.44, and a decimal point instead of a comma would not match.
  bool shows_decimal_comma = false;
  for (int r = 0; r < tables[0].row_count(); ++r)
    for (int c = 0; c < tables[0].column_count(); ++c)
      if (tables[0].cell(r, c).text().find("512,4") != std::string::npos) shows_decimal_comma = true;
  EXPECT_TRUE(shows_decimal_comma) << "numbers as the sheet shows them";

  const auto pdfs = written(".pdf");
  // The picture has another name than that of the styled sheet, so both stay side by side among
  // the artifacts.
  if (pdfs.size() == 1 && test::find_program("pdftoppm"))
    EXPECT_EQ(test::run_program({"pdftoppm", "-png", "-r", "70", "-singlefile", text::path_text(pdfs[0]),
                                 text::path_text(test::artifacts_dir() / "excel_to_word_pivot")},
                                std::chrono::seconds(60)),
              0);
}

}  // namespace
}  // namespace velto
