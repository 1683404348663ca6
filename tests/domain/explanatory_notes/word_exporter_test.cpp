/*
 * Exports content trees through the Word exporter, reopens the saved docx and checks it at two
 * levels: the outline for the order of paragraphs, tables, breaks and page sections, and the raw
 * XML or styles for numbering, alignment and fonts. The builders give complete sections and items
 * in which a test overrides only the keys it is about. Numbering ids are chosen during export, so
 * tests compare them with the exporter's own ids or with other paragraphs, not with constants.
 * Faulty input, such as a missing image or template or broken numbering, is expected to give a
 * warning and still a document.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/export/word/word_exporter.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"
#include "written_docx.h"

namespace velto::notes {
namespace {

using test::WrittenDocx;

// Keys in extra are set last, so they replace the empty defaults, as with "paragraphs" or
// "subsections", or add optional ones such as "heading_number_value".
Node section(const std::string& title, int level, Node::Map extra = {}) {
  Node s = Node::map({{"title", title},
                      {"heading_level", level},
                      {"paragraphs", Node::list()},
                      {"tables", Node::list()},
                      {"images", Node::list()},
                      {"subsections", Node::list()}});
  for (auto& [key, value] : extra) s.set(key, value);
  return s;
}

Node item(const std::string& text, Node::Map extra = {}) {
  Node p = Node::map({{"text", text}, {"bold", false}, {"italic", false}});
  for (auto& [key, value] : extra) p.set(key, value);
  return p;
}

// One exporter serves all writes of a test, and each write overwrites the same file. Tests read
// the numbering ids from the exporter after the write that set them.
class WordExporterTest : public ::testing::Test {
 protected:
  WrittenDocx write(const Node& content) {
    const auto path = dir / "записка.docx";
    EXPECT_EQ(exporter.export_(content, path), path);
    return WrittenDocx(path);
  }

  velto::test::TempDir dir;
  WordExporter exporter;
};

TEST_F(WordExporterTest, TitleBlockAndTableOfContents) {
  WrittenDocx out = write(Node::map({{"metadata", Node::map({{"title", "Записка"},
                                                              {"project", "Проект X"},
                                                              {"region", "не пишется"},
                                                              {"author", "Иванов"},
                                                              {"date", "2025"}})},
                                     {"sections", Node::list()}}));
  // The region is in the metadata but not in the document. Author and date share one paragraph,
  // joined by " | ", and a page break closes the title block before the contents.
  EXPECT_EQ(out.outline(), (std::vector<std::string>{"p:Записка", "p:Проект: Проект X", "p:Автор: Иванов | Дата: 2025",
                                                     "break", "p:Содержание", "p:" + std::string(kTocPlaceholder),
                                                     "break"}));
  EXPECT_EQ(out.paragraph("Записка").style_id(), "VeltoHeading0");
  EXPECT_EQ(out.paragraph("Проект: Проект X").format().alignment(), docx::Alignment::center);
  docx::Paragraph contents = out.paragraph("Содержание");
  EXPECT_EQ(contents.style_id(), "Заголовок1");
  EXPECT_EQ(contents.format().alignment(), docx::Alignment::center);
  EXPECT_EQ(WrittenDocx::num_id(contents), -1) << "the contents heading has no number";

  // The field: one run holding begin, instruction, separator, placeholder, end.
  pugi::xml_node run = out.paragraph(kTocPlaceholder).node().child("w:r");
  std::vector<std::string> names;
  for (pugi::xml_node child : run.children()) names.emplace_back(child.name());
  // The test looks at the first run only, so the order of its children proves that the whole field
  // sits in that single run. The placeholder between separator and end is what a reader sees until
  // Word updates the field.
  EXPECT_EQ(names, (std::vector<std::string>{"w:fldChar", "w:instrText", "w:fldChar", "w:t", "w:fldChar"}));
  // The range "1-3" limits the table of contents to heading levels 1 to 3.
  EXPECT_STREQ(run.child("w:instrText").text().get(), R"(TOC \o "1-3" \h \z \u)");
  EXPECT_STREQ(run.first_child().attribute("w:fldCharType").value(), "begin");
  EXPECT_STREQ(run.last_child().attribute("w:fldCharType").value(), "end");
}

TEST_F(WordExporterTest, TitleBlockVariants) {
  EXPECT_EQ(write(Node::map({{"sections", Node::list()}})).outline().front(), "p:Содержание");
  // Metadata that has only unprinted keys still counts as a title block: it writes no text, but
  // its page break comes first. Without metadata the document starts directly with the contents.
  EXPECT_EQ(write(Node::map({{"metadata", Node::map({{"region", "Р"}})}})).outline().front(), "break");
  // An empty date drops its label and the separator too, not just the value.
  EXPECT_EQ(write(Node::map({{"metadata", Node::map({{"author", "Петров"}, {"date", ""}})}})).outline().front(),
            "p:Автор: Петров");
}

// The result is at least 1 for all input. Numbers are cut to their whole part and raised to 1
// silently; text must be a whole number, with spaces around it allowed; anything else gives 1.
TEST(WordExporterHeadingStart, ReadsWholeNumbersOfAtLeastOne) {
  auto start = [](Node value) { return read_heading_start(Node::map({{"metadata", Node::map({{"heading_start", value}})}})); };
  {
    // The inner scope ends this capture before the invalid values are tried, so the absence of a
    // warning is checked for the valid numbers alone.
    velto::test::LogCapture log;
    EXPECT_EQ(start(0), 1);
    EXPECT_EQ(start(-2), 1);
    EXPECT_EQ(start(3.7), 3);
    EXPECT_FALSE(log.contains("heading_start")) << "values below 1 are raised without a warning";
  }
  velto::test::LogCapture log;
  EXPECT_EQ(start(5), 5);
  EXPECT_EQ(start(" 4 "), 4);
  // Text and numbers differ here: the number 3.7 is cut to 3, but the text "3.5" is not a whole
  // number and falls back to 1.
  EXPECT_EQ(start("3.5"), 1);
  EXPECT_EQ(start(nullptr), 1);
  EXPECT_EQ(start("три"), 1);
  EXPECT_EQ(read_heading_start(Node::map()), 1);
  // A root that is not a map is accepted and gives the default instead of an exception.
  EXPECT_EQ(read_heading_start(Node("не словарь")), 1);
  EXPECT_TRUE(log.contains("Некорректное значение heading_start, используется 1", "warning"));
}

// Follows which list instance each level-1 heading joins. The base list starts at 2, so "Первый"
// shows 2. The value 4 opens another instance, which "Пятый" continues as 5. The value 12 gets no
// instance of its own and goes to the base list. An unnumbered heading clears the current
// instance, so "Снова" returns to the base list instead of continuing from 4.
TEST_F(WordExporterTest, SectionNumberingInstances) {
  WrittenDocx out = write(Node::map(
      {{"metadata", Node::map({{"heading_start", 2}})},
       {"sections", Node::list({section("Первый", 1), section("Четвёртый", 1, {{"heading_number_value", 4}}),
                                section("Пятый", 1), section("Двенадцатый", 1, {{"heading_number_value", 12}}),
                                section("Без номера", 1, {{"heading_no_numbering", true}}), section("Снова", 1),
                                section("Подраздел", 2, {{"heading_alignment", "center"}}),
                                section("Третий уровень", 3), section("Пятый уровень", 5)})}}));
  const int base = exporter.heading_num_id().value();
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("Первый")), base);
  const int four = WrittenDocx::num_id(out.paragraph("Четвёртый"));
  EXPECT_NE(four, base);
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("Пятый")), four) << "continues the list of start value 4";
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("Двенадцатый")), base);
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("Без номера")), -1);
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("Снова")), base) << "no current instance after an unnumbered one";
  // w:ilvl counts from zero, so heading level 2 is stored as 1 and level 3 as 2.
  EXPECT_EQ(WrittenDocx::num_level(out.paragraph("Подраздел")), 1);
  EXPECT_EQ(out.paragraph("Подраздел").style_id(), "Заголовок2");
  EXPECT_EQ(out.paragraph("Подраздел").format().alignment(), docx::Alignment::center);
  // Level 3 is numbered but has the body style, while level 5 has a heading style and no number:
  // style and numbering are chosen separately.
  EXPECT_EQ(out.paragraph("Третий уровень").style_id(), "Обычный");
  EXPECT_EQ(WrittenDocx::num_level(out.paragraph("Третий уровень")), 2);
  EXPECT_EQ(out.paragraph("Пятый уровень").style_id(), "Заголовок5");
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("Пятый уровень")), -1);

  // The base list starts at the metadata's heading start.
  pugi::xml_node base_num = out.numbering().find_child_by_attribute("w:num", "w:numId", std::to_string(base).c_str());
  const std::string abstract_id = base_num.child("w:abstractNumId").attribute("w:val").value();
  pugi::xml_node abstract = out.numbering().find_child_by_attribute("w:abstractNum", "w:abstractNumId", abstract_id.c_str());
  EXPECT_STREQ(abstract.child("w:lvl").child("w:start").attribute("w:val").value(), "2");
}

// Page keys work only on a subsection that names an orientation. The break without orientation and
// the keys on a level-1 section change nothing, which is why the last two headings in the outline
// follow each other directly.
TEST_F(WordExporterTest, LandscapeSubsectionsAndIgnoredPageKeys) {
  Node wide = Node::map({{"caption", "Широкая"}, {"headers", Node::list({"a"})}, {"rows", Node::list()}});
  // The empty title writes no heading, so the landscape page begins with the table's caption.
  Node landscape = section("", 5, {{"page_break_before", true}, {"orientation", "landscape"},
                                   {"orientation_after", "portrait"}, {"tables", Node::list({wide})}});
  Node no_orientation = section("Без ориентации", 3, {{"page_break_before", true}});
  WrittenDocx out = write(Node::map(
      {{"sections", Node::list({section("Раздел", 1, {{"subsections", Node::list({landscape, no_orientation})}}),
                                section("Ключи раздела", 1, {{"page_break_before", true}, {"orientation", "landscape"}})})}}));
  auto sections = out.document.sections();
  ASSERT_EQ(sections.size(), 3u) << "one landscape section between two portrait ones";
  // Word keeps real page sizes per section, so turning the page swaps width and height: 21.0 by
  // 29.7 cm becomes 29.7 by 21.0 cm.
  EXPECT_EQ(sections[0].page_width().twips(), docx::Length::cm(21.0).twips());
  EXPECT_EQ(sections[1].page_width().twips(), docx::Length::cm(29.7).twips());
  EXPECT_EQ(sections[1].page_height().twips(), docx::Length::cm(21.0).twips());
  EXPECT_EQ(sections[1].margins().left.twips(), docx::Length::mm(30).twips());
  EXPECT_EQ(sections[2].page_width().twips(), docx::Length::cm(21.0).twips());
  // Each "sect" is a paragraph whose properties close the section before it. The last section is
  // described at the end of the body, outside any paragraph, so three sections show only two
  // marks.
  EXPECT_EQ(out.outline(), (std::vector<std::string>{"p:Содержание", "p:" + std::string(kTocPlaceholder), "break",
                                                     "p:Раздел", "sect", "p:Широкая", "tbl", "p:", "sect",
                                                     "p:Без ориентации", "p:Ключи раздела"}));
  // A subsection heading takes the parent's instance.
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("Без ориентации")), WrittenDocx::num_id(out.paragraph("Раздел")));
}

// Covers how one list of items becomes paragraphs: a bare string is body text, and keys turn an
// item into a heading, a caption or a list entry. Heading levels are held within 1 to 5, so 7 is
// written as 5 and 0 as 1.
TEST_F(WordExporterTest, ParagraphItems) {
  Node items = Node::list({"просто текст", item("жирный", {{"bold", true}}),
                           item("уровень 7", {{"heading_level", 7}}), item("уровень 0", {{"heading_level", 0}}),
                           item("уровень 4", {{"heading_level", 4}}),
                           item("подпись", {{"caption_style", true}, {"bold", true}}),
                           item("без номера", {{"heading_level", 2}, {"heading_no_numbering", true}}),
                           item("с отступом", {{"heading_level", 2}, {"heading_indent_like_paragraph", true}}),
                           item("пункт", {{"list_number", true}}), item("продолжение", {{"list_continue", true}}),
                           item("")});
  WrittenDocx out = write(Node::map({{"sections", Node::list({section("Раздел", 1, {{"paragraphs", items}})})}}));

  docx::Paragraph plain = out.paragraph("просто текст");
  EXPECT_EQ(plain.format().first_line_indent()->twips(), 680);
  EXPECT_EQ(plain.format().alignment(), docx::Alignment::justify);
  // The format value is optional: comparing with false passes only if bold is written as off, not
  // if it is merely absent and left to the style.
  EXPECT_EQ(plain.runs()[0].format().bold(), false) << "explicitly not bold";
  EXPECT_EQ(out.paragraph("жирный").runs()[0].format().bold(), true);

  EXPECT_EQ(out.paragraph("уровень 7").style_id(), "Заголовок5");
  EXPECT_EQ(out.paragraph("уровень 0").style_id(), "Заголовок1");
  const int section_id = WrittenDocx::num_id(out.paragraph("Раздел"));
  // A heading inside the paragraphs continues the numbering of its section instead of starting its
  // own list.
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("уровень 0")), section_id);
  docx::Paragraph four = out.paragraph("уровень 4");
  // Level 4 is the exception among the levels: it keeps the style id "Heading4", has no number,
  // and gets its font on the run itself.
  EXPECT_EQ(four.style_id(), "Heading4") << "built-in level-4 style kept";
  EXPECT_EQ(WrittenDocx::num_id(four), -1);
  EXPECT_EQ(four.runs()[0].format().size(), 12);
  EXPECT_EQ(four.runs()[0].format().bold(), true) << "font of heading2";

  docx::Paragraph caption = out.paragraph("подпись");
  // The caption shares the style of level 5, but is centred and unnumbered.
  EXPECT_EQ(caption.style_id(), "Заголовок5");
  EXPECT_EQ(caption.format().alignment(), docx::Alignment::center);
  EXPECT_EQ(caption.runs()[0].format().bold(), true);
  EXPECT_EQ(WrittenDocx::num_id(caption), -1);
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("без номера")), -1);
  // The body indent is added to the heading without taking it out of the numbering.
  EXPECT_EQ(out.paragraph("с отступом").format().first_line_indent()->twips(), 680);
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("с отступом")), section_id);

  docx::Paragraph entry = out.paragraph("пункт");
  EXPECT_EQ(WrittenDocx::num_id(entry), exporter.body_list_num_id().value());
  // The indent must be absent, not zero: a value on the paragraph would override the one defined
  // by the list level.
  EXPECT_FALSE(entry.format().first_line_indent()) << "the list level's indent applies";
  // Being the first child means that no style reference stands before it, so the entry uses the
  // default paragraph style.
  EXPECT_STREQ(entry.node().child("w:pPr").first_child().name(), "w:numPr");
  // A continuation has an explicit zero indent, unlike a list entry, which has none set.
  EXPECT_EQ(out.paragraph("продолжение").format().first_line_indent()->twips(), 0);
  // The empty item is the last content of the only section, so its paragraph is the last one in
  // the document.
  EXPECT_TRUE(out.paragraphs().back().runs().empty()) << "an empty item gives an empty paragraph";
}

TEST_F(WordExporterTest, NumberingThatCannotBeSetUpLeavesPlainParagraphs) {
  // A template whose numbering part is broken: the export goes on without numbers.
  docx::Document broken;
  broken.numbering();
  // The part is cut off in the middle of its root tag, so it cannot be parsed as XML, and both the
  // heading list and the body list fail to be set up.
  broken.package().put_bytes("word/numbering.xml", "<w:numbering");
  velto::test::write_file(dir / "шаблон.docx", broken.to_bytes());
  exporter.set_template(dir / "шаблон.docx");
  velto::test::LogCapture log;
  WrittenDocx out = write(Node::map(
      {{"sections", Node::list({section("Раздел", 1, {{"paragraphs", Node::list({item("пункт", {{"list_number", true}})})}})})}}));
  // After such an export both ids are empty, so callers must test them before taking value().
  EXPECT_FALSE(exporter.heading_num_id());
  EXPECT_FALSE(exporter.body_list_num_id());
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("Раздел")), -1);
  EXPECT_EQ(WrittenDocx::num_id(out.paragraph("пункт")), -1);
  // Without a list the entry falls back to the body indent of 680 twips, which a numbered entry
  // does not carry.
  EXPECT_EQ(out.paragraph("пункт").format().first_line_indent()->twips(), 680);
  EXPECT_TRUE(log.contains("Не удалось настроить нумерацию заголовков: ", "warning"));
  // The two lists are set up and reported separately: the first failure does not stop the attempt
  // at the second.
  EXPECT_TRUE(log.contains("Не удалось настроить нумерацию списка: ", "warning"));
}

TEST_F(WordExporterTest, ImagesWithCaptionsBelowAndMissingFilesSkipped) {
  velto::test::write_file(dir / "схема.png", velto::test::make_png(40, 20, [](int, int) { return velto::test::Rgb{}; }));
  // The usable image stands between one whose file is missing and one with no path at all, so the
  // export has to go on after a failure and also write nothing for the entry that follows.
  Node images = Node::list({Node::map({{"path", velto::text::path_text(dir / "нет.png")}, {"caption", "Пропущен"}}),
                            Node::map({{"path", velto::text::path_text(dir / "схема.png")}, {"caption", "Рисунок 1"}, {"width", 2}}),
                            Node::map({{"caption", "Без пути"}})});
  velto::test::LogCapture log;
  WrittenDocx out = write(Node::map({{"sections", Node::list({section("Раздел", 1, {{"images", images}})})}}));
  const auto outline = out.outline();
  // The picture is a paragraph without text, and its caption comes after it. A caption from the
  // third entry would follow these two and break the comparison.
  EXPECT_EQ(std::vector<std::string>(outline.end() - 2, outline.end()), (std::vector<std::string>{"p:", "p:Рисунок 1"}));
  const auto extents = out.body().select_nodes("//wp:extent");
  ASSERT_EQ(extents.size(), 1u);
  // The width is in inches and the height keeps the proportions: 40 by 20 pixels at 2 inches wide
  // gives 1 inch high.
  EXPECT_EQ(extents[0].node().attribute("cx").as_llong(), 2 * docx::Length::kEmuPerInch);
  EXPECT_EQ(extents[0].node().attribute("cy").as_llong(), docx::Length::kEmuPerInch);
  EXPECT_EQ(out.paragraph("Рисунок 1").style_id(), "Заголовок5");
  EXPECT_TRUE(log.contains("Image not found: " + velto::text::path_text(dir / "нет.png"), "warning"));
  // An entry without a path goes through the same warning, with "None" in place of the file name.
  EXPECT_TRUE(log.contains("Image not found: None", "warning"));
}

TEST_F(WordExporterTest, TemplateThatDoesNotExistGivesABlankDocument) {
  velto::test::LogCapture log;
  // The warning comes when the template is set, not at export, and the path is still kept, as
  // template_path() shows.
  exporter.set_template(dir / "нет.docx");
  EXPECT_TRUE(log.contains("Template not found: " + velto::text::path_text(dir / "нет.docx"), "warning"));
  EXPECT_EQ(exporter.template_path(), dir / "нет.docx");
  WrittenDocx out = write(Node::map({{"sections", Node::list({section("Раздел", 1)})}}));
  // The blank document must still define the heading styles that the exporter refers to. This
  // lookup is by the style's name, with a space, while paragraphs hold the id "Заголовок1".
  EXPECT_TRUE(out.document.style("Заголовок 1"));
}

}  // namespace
}  // namespace velto::notes
