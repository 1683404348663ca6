// A note's contents field as LibreOffice prints it: a real contents page, each heading with the number
// of the page it is on, while the .docx keeps the field for Word. One LibreOffice run.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/docx/document.h"
#include "core/docx/paragraph.h"
#include "core/office/export/libreoffice.h"
#include "core/text/path_text.h"
#include "support/external_program.h"
#include "support/temp_dir.h"
#include "support/pdf_fixture.h"

namespace velto {
namespace {

constexpr const char* kPlaceholder = "Обновите поле для отображения оглавления.";

struct Heading {
  const char* text;
  int level;
  int page;  // where it lands: page breaks follow it up to the next heading's page
};

// Title of the contents, the field, then the headings, each with a line of text under it.
void write_note(const std::filesystem::path& path, const std::vector<Heading>& headings) {
  docx::Document document;
  document.add_paragraph("Содержание").set_style("Heading 1");
  docx::Run field = document.add_paragraph().add_run();
  field.add_field_char(docx::FieldCharType::begin);
  field.add_instruction_text(R"(TOC \o "1-3" \h \z \u)");
  field.add_field_char(docx::FieldCharType::separate);
  field.add_text(kPlaceholder);
  field.add_field_char(docx::FieldCharType::end);
  int page = 1;
  for (const Heading& heading : headings) {
    for (; page < heading.page; ++page) document.add_page_break();
    document.add_paragraph(heading.text).set_style(fmt::format("Heading {}", heading.level));
    document.add_paragraph("Текст раздела.");
  }
  document.save(path);
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The number at the end of the contents line that names the heading, or -1.
int listed_page(const std::string& contents_page, const std::string& heading) {
  for (std::string line : split(contents_page, '\n')) {
    if (line.find(heading) == std::string::npos) continue;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::size_t digits = line.size();
    while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9') --digits;
    if (digits < line.size()) return std::stoi(line.substr(digits));
  }
  return -1;
}

TEST(LibreOfficeContents, ContentsPageListsTheHeadingsWithTheirPages) {
  if (!libreoffice_available() || !test::find_program("pdftotext")) GTEST_SKIP() << "LibreOffice or pdftotext missing";
  test::TempDir dir;
  const std::vector<Heading> headings = {
      {"Общие положения", 1, 2}, {"Исходные данные", 2, 2}, {"Результаты расчетов", 1, 4}, {"Заключение", 1, 5}};
  const auto note = dir / "Записка.docx";
  write_note(note, headings);
  const std::string docx_before = test::read_file(note);

  const auto pdf = libreoffice_to_pdf(note, dir / "Записка.pdf");
  const auto text = test::program_output({"pdftotext", "-layout", text::path_text(pdf), "-"}, std::chrono::seconds(60));
  ASSERT_TRUE(text);
  const std::vector<std::string> pages = split(*text, '\f');
  ASSERT_GE(pages.size(), 5u) << *text;
  EXPECT_EQ(text->find(kPlaceholder), std::string::npos) << "the field was not updated";
  for (const Heading& heading : headings) {
    EXPECT_EQ(listed_page(pages[0], heading.text), heading.page) << heading.text << "\n" << pages[0];
    EXPECT_NE(pages[heading.page - 1].find(heading.text), std::string::npos) << heading.text;
  }
  EXPECT_EQ(test::read_file(note), docx_before) << "the .docx keeps its field for Word";

  test::render_first_page(pdf, "libreoffice_contents_page", 60);
}

}  // namespace
}  // namespace velto
