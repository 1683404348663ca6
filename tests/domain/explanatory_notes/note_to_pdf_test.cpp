// The whole road of a note: the framework builds the content tree, the Word writer makes the .docx,
// LibreOffice renders it. One LibreOffice run (about 5 s).

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/office/export/libreoffice.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/base_with_appendices.h"
#include "domain/explanatory_notes/export/word/word_exporter_with_appendices.h"
#include "support/external_program.h"
#include "support/png_fixture.h"
#include "support/pdf_fixture.h"
#include "support/temp_dir.h"
#include "written_docx.h"

namespace velto::notes {
namespace {

// The header takes two rows, and each merge range reads as first row, first column, last row, last
// column, counted from zero. {0, 0, 1, 0} joins "Узел" with the blank below it, and {0, 1, 0, 2}
// spreads "Напряжение" over U and δ. The empty strings hold the places that the merges cover, so
// both header rows keep four cells.
Node results_table(int rows) {
  Node body = Node::list();
  // For i = 4 the row is "ПС 4", 111, 2.0, "норма". The numbers stay numbers, so the writer has to
  // format integer and fractional cells itself.
  for (int i = 1; i <= rows; ++i) body.push_back(Node::list({fmt::format("ПС {}", i), 110 + i % 3, 0.5 * i, "норма"}));
  return Node::map(
      {{"caption", "Таблица 2 - Напряжения в узлах"},
       {"header_rows", Node::list({Node::list({"Узел", "Напряжение", "", "Состояние узла"}),
                                   Node::list({"", "U, кВ", "δ, град", ""})})},
       {"rows", body},
       {"merge_ranges", Node::list({Node::list({0, 0, 1, 0}), Node::list({0, 1, 0, 2}), Node::list({0, 3, 1, 3})})},
       {"vertical_text_columns", Node::list({3})}});
}

// Each part built here leaves a trace that the test looks for in the .docx or in the PDF text, so
// a changed caption or title must be changed in the expectations as well.
class PdfSampleNote : public ExplanatoryNoteWithAppendices {
 public:
  explicit PdfSampleNote(std::filesystem::path picture) : picture_(std::move(picture)) {}

  void generate() override {
    auto general = std::make_shared<SectionBase>("Общие положения", 1);
    general->add_paragraph("Записка составлена по результатам расчетов установившихся режимов.");
    general->add_heading("Исходные данные", 2);
    // The two list_number paragraphs must come out as "1. схема сети на 2030 год" and "2. перечень
    // нормативных возмущений".
    general->add_paragraph(Node::map({{"text", "схема сети на 2030 год"}, {"list_number", true}}));
    general->add_paragraph(Node::map({{"text", "перечень нормативных возмущений"}, {"list_number", true}}));
    auto stations = std::make_shared<TableBase>("Таблица 1 - Перечень подстанций");
    stations->add_header({"Подстанция", "Uном, кВ"});
    stations->add_row({"ПС Северная", 110});
    stations->add_row({"ПС Южная", 220});
    general->add_table(stations);
    // The landscape subsection with a return to portrait splits the document into three page
    // sections, of which the middle one must be wider than tall.
    auto wide = std::make_shared<SectionBase>("", 5, SectionOptions{true, "landscape", "portrait"});
    wide->add_table(results_table(45));
    general->add_subsection(wide);
    add_section(general);

    auto results = std::make_shared<SectionBase>("Результаты расчетов", 1);
    results->add_paragraph("Схема сети показана на рисунке.");
    results->add_image(Node::map({{"path", text::path_text(picture_)}, {"caption", "Рисунок 1 - Схема сети"}, {"width", 3}}));
    add_section(results);

    // This is the third top-level section, so with numbering left on it would be printed as "3.
    // Заключение", the very text that must not be found.
    auto conclusion = std::make_shared<SectionBase>("Заключение", 1, SectionOptions{.heading_no_numbering = true});
    conclusion->add_paragraph("Нарушений допустимых параметров не выявлено.");
    add_section(conclusion);

    // Appendix В is added before А on purpose: only then does the order check at the end prove
    // that the appendices are sorted.
    auto tables = std::make_shared<AppendixBase>("Приложение В Результаты расчетов в табличном виде", AppendixType::TABLES);
    // The table's own caption is left empty; the name passed beside it is what appears as "Таблица
    // В.1 -- Сводные данные", with the letter of its appendix.
    tables->add_table(Node::map({{"caption", ""},
                                 {"headers", Node::list({"Режим", "Нарушения"})},
                                 {"rows", Node::list({Node::list({"НР", "нет"}), Node::list({"О", "нет"})})}}),
                      "Сводные данные");
    add_appendix(tables);
    // This appendix is made through the manager and never passed to add_appendix, so both ways of
    // adding one are covered.
    auto drawings = appendix_manager.create_appendix("Приложение А Графические материалы", AppendixType::GRAPHS);
    drawings->add_figure(text::path_text(picture_), "Схема района");
    // The override calls no base generate, so it has to set the flag itself.
    _is_generated = true;
  }

 private:
  std::filesystem::path picture_;
};

TEST(NoteToPdf, SampleNoteRendersWithNumberedHeadingsCaptionsAndAppendices) {
  velto::test::TempDir dir;
  const auto picture = dir / "схема.png";
  // The picture is 240 by 120, so x reaches 239 and 2 * y reaches 238, and both fit a byte without
  // wrapping.
  velto::test::write_file(picture, velto::test::make_png(240, 120, [](int x, int y) {
    return velto::test::Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(2 * y), 160};
  }, 96));
  PdfSampleNote note(picture);
  auto config = std::make_shared<ShortCircuitNoteConfig>("Данные.db", "записка.docx");
  config->title = "Пояснительная записка";
  config->project = "Схема электроснабжения";
  note.initialize(config);
  note.generate();
  WordExporterWithAppendices exporter;
  const auto docx_path = note.export_(exporter, dir / "Пояснительная записка.docx");

  // The document's own XML: numbering definitions, the contents field, the landscape section.
  test::WrittenDocx written(docx_path);
  EXPECT_GE(written.numbering().select_nodes("w:abstractNum").size(), 10u);
  // Level 2 counts from zero, so this is the pattern of a third-level heading such as 1.2.3.
  EXPECT_TRUE(written.numbering().select_node("w:abstractNum/w:lvl[@w:ilvl='2']/w:lvlText[@w:val='%1.%2.%3.']"));
  EXPECT_TRUE(written.body().select_node("//w:instrText[.='TOC \\o \"1-3\" \\h \\z \\u']"));
  // w:tblHeader marks a row that Word repeats at the top of each page the table runs on to.
  EXPECT_EQ(written.body().select_nodes("//w:tblHeader").size(), 2u);
  EXPECT_TRUE(written.body().select_node("//w:vMerge[@w:val='restart']"));
  EXPECT_TRUE(written.body().select_node("//w:textDirection[@w:val='btLr']"));
  const auto sections = written.document.sections();
  // The size is asserted, not just expected, because the next line indexes the middle section.
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_GT(sections[1].page_width().twips(), sections[1].page_height().twips());

  // The checks on the .docx have already run by now; without LibreOffice only the PDF half is
  // skipped.
  if (!velto::libreoffice_available()) GTEST_SKIP() << "LibreOffice is not installed";
  const auto pdf = velto::test::convert_with_libreoffice(docx_path, dir.path());
  ASSERT_TRUE(pdf) << "LibreOffice did not convert the note";
  ASSERT_EQ(velto::test::run_program({"pdftotext", "-layout", text::path_text(*pdf), text::path_text(dir / "note.txt")},
                                     std::chrono::seconds(60)),
            0);
  // The -layout output pads and breaks lines by their place on the page, so phrases are looked for
  // in the single-spaced text.
  const std::string text = velto::test::single_spaced(velto::test::read_file(dir / "note.txt"));
  for (const char* expected :
       {"Пояснительная записка", "Проект: Схема электроснабжения", "Содержание", "1. Общие положения",
        "1.1. Исходные данные", "1. схема сети на 2030 год", "2. перечень нормативных возмущений",
        "Таблица 1 - Перечень подстанций", "Таблица 2 - Напряжения в узлах", "ПС 45", "2. Результаты расчетов",
        "Рисунок 1 - Схема сети", "Приложение А Графические материалы", "Рисунок А.1 -- Схема района",
        "Приложение В Результаты расчетов в табличном виде", "Таблица В.1 -- Сводные данные"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_EQ(text.find("3. Заключение"), std::string::npos) << "the conclusion carries no number";
  // A missing "Приложение В" would give npos, the greatest value, and pass here; the loop above is
  // what catches that case.
  EXPECT_LT(text.find("Приложение А"), text.find("Приложение В")) << "appendices in alphabet order";
}

}  // namespace
}  // namespace velto::notes
