// Merging PDF files with their outline, the workbook-to-Word export through the document writer and a
// Word document printed to PDF.

#include <gtest/gtest.h>

#include "core/docx/document.h"
#include "core/error/error.h"
#include "core/office/export/libreoffice.h"
#include "core/office/export/pdf_export.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/office/excel_to_word.h"
#include "infrastructure/office/merge_pdfs.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "support/external_program.h"
#include "support/pdf_fixture.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using test::have_qpdf;
using test::write_pdf;

TEST(MergePdfs, OneOutlineEntryPerInputAndNoOverwrite) {
  if (!have_qpdf()) GTEST_SKIP() << "qpdf missing";
  test::TempDir dir;
  write_pdf(dir / "Титульный лист.pdf", 1);
  write_pdf(dir / "Записка.pdf", 3);
  write_pdf(dir / "Приложение А.pdf", 2);
  const std::vector<std::filesystem::path> inputs = {dir / "Титульный лист.pdf", dir / "нет.pdf", dir / "Записка.pdf",
                                                     dir / "Приложение А.pdf"};
  const auto output = dir / "итог" / "Итог.pdf";
  EXPECT_EQ(merge_pdfs(inputs, output), output);
  EXPECT_EQ(test::pdf_page_count(output), 6);
  EXPECT_EQ(test::pdf_outline(output), (std::vector<std::pair<std::string, int>>{
                                    {"Титульный лист", 1}, {"Записка", 2}, {"Приложение А", 5}}));

  // An existing result is never overwritten.
  EXPECT_EQ(merge_pdfs(inputs, output), dir / "итог" / "Итог(1).pdf");
  EXPECT_EQ(merge_pdfs(inputs, output), dir / "итог" / "Итог(2).pdf");
  EXPECT_EQ(test::pdf_page_count(dir / "итог" / "Итог.pdf"), 6);

  EXPECT_EQ(merge_pdfs({dir / "нет.pdf"}, dir / "пусто.pdf"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(dir / "пусто.pdf"));

  test::write_file(dir / "битый.pdf", "это не PDF");
  try {
    merge_pdfs({dir / "битый.pdf"}, dir / "битый итог.pdf");
    FAIL() << "a broken input must raise";
  } catch (const ValueError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Ошибка при объединении PDF: ")) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "битый итог.pdf"));
}

class ExcelToWordTest : public test::WorkDbTest {
 protected:
  ExcelToWordTest() {
    CalcMessagesCollector::clear();
    auto wb = xlsx::Workbook::create();
    // A title alone in the first row, then a table of 6 columns (A4 landscape by the table rule).
    auto& first = wb.add_sheet("Токи");
    first.set_value(1, 1, std::string("Таблица 1 – Токи в ветвях"));
    for (std::uint32_t c = 1; c <= 6; ++c) first.set_value(2, c, std::string("Колонка ") + std::to_string(c));
    first.merge(xlsx::CellRangeRef::parse("A3:B3"));
    first.set_value(3, 1, std::string("объединено"));
    for (std::uint32_t c = 3; c <= 6; ++c) first.set_value(3, c, 1.5 * c);
    // The second sheet is full in its first row: still a title row, the first sheet decided.
    auto& second = wb.add_sheet("Напряжения");
    for (std::uint32_t c = 1; c <= 3; ++c) second.set_value(1, c, std::string("Заголовок ") + std::to_string(c));
    second.set_value(2, 1, std::string("ПС Южная"));
    second.set_value(2, 2, std::string("скрыто"));
    second.set_column_hidden(2, true);
    wb.save(book);
  }
  ~ExcelToWordTest() override { CalcMessagesCollector::clear(); }

  std::vector<std::filesystem::path> written(const std::string& extension) const {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "word"))
      if (entry.path().extension() == extension) out.push_back(entry.path());
    return out;
  }

  std::filesystem::path book = dir / "Ветви.xlsx";
};

TEST_F(ExcelToWordTest, SheetsBecomeTablesUnderTheirTitles) {
  excel_insert_in_word(book, "", std::nullopt, std::nullopt, true, /*save_pdf=*/false, /*save_docx=*/true, std::nullopt,
                       dir / "word");
  const auto documents = written(".docx");
  ASSERT_EQ(documents.size(), 1u);
  const std::string name = text::path_text(documents[0].filename());
  EXPECT_TRUE(name.starts_with("Ветви 20")) << name;  // "Ветви YYYY_MM_DD HH_MM_SS.docx"
  EXPECT_EQ(name.size(), std::string("Ветви 2025_01_02 03_04_05.docx").size()) << name;

  docx::Document document(documents[0]);
  // The first sheet's layout (A4 landscape) for the whole document.
  EXPECT_NEAR(document.last_section().page_width().centimetres(), 29.7, 0.01);
  EXPECT_NEAR(document.last_section().page_height().centimetres(), 21.0, 0.01);
  std::vector<std::string> headings;
  for (const auto& paragraph : document.paragraphs())
    if (paragraph.style_id() == "Heading5") headings.push_back(paragraph.text());
  EXPECT_EQ(headings, (std::vector<std::string>{"Таблица 1 – Токи в ветвях", "Заголовок 1"}));
  auto tables = document.tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].row_count(), 2);
  EXPECT_EQ(tables[0].column_count(), 6);
  EXPECT_EQ(tables[0].cell(0, 5).text(), "Колонка 6");
  EXPECT_EQ(tables[0].cell(1, 0).text(), "объединено");
  EXPECT_EQ(tables[0].cell(1, 0).grid_span(), 2);
  EXPECT_EQ(tables[0].cell(1, 2).text(), "4.5");
  EXPECT_EQ(tables[1].row_count(), 1);
  EXPECT_EQ(tables[1].column_count(), 2);  // the hidden column is left out
  EXPECT_EQ(tables[1].cell(0, 0).text(), "ПС Южная");
  EXPECT_TRUE(written(".pdf").empty());
}

TEST_F(ExcelToWordTest, FailuresAreFinalMessages) {
  EXPECT_THROW(excel_insert_in_word(book, "", 5), ValueError);
  EXPECT_THROW(excel_insert_in_word(book, "", std::nullopt, 2), ValueError);

  test::write_file(dir / "битая.xlsx", "не книга");
  excel_insert_in_word(dir / "битая.xlsx");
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
  EXPECT_NEAR(document.last_section().page_height().centimetres(), 42.0, 0.01);
  auto tables = document.tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_TRUE(tables[0].row(0).repeats_as_header());
  std::vector<long long> grid;
  for (pugi::xml_node col : tables[0].node().child("w:tblGrid").children("w:gridCol"))
    grid.push_back(col.attribute("w:w").as_llong());
  ASSERT_EQ(grid.size(), 6u);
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
  EXPECT_EQ(test::pdf_page_count(*pdf), 2);
  const auto outline = test::pdf_outline(*pdf);
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_EQ(outline[0].first, "Таблица 1 – Токи в ветвях");

  EXPECT_EQ(word_to_pdf(dir / "нет.docx"), std::nullopt);
}

}  // namespace
}  // namespace velto
