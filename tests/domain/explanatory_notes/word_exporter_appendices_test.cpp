/*
 * Exports small content trees with appendices to a temporary docx, reads the file back and
 * compares the order of its body blocks, the formatting and the log. The fixture adds one ordinary
 * section ahead of the appendices, so each expected outline begins with that section once the
 * contents block is cut off. Content items of an appendix point by index into its lists of tables,
 * figures and subsections, and the tests follow such references when they are valid, out of range
 * or unreadable. The exporter belongs to the fixture, so its numbering ids can be compared with
 * the written file after the export.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/export/word/word_exporter_with_appendices.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"
#include "written_docx.h"

namespace velto::notes {
namespace {

using test::WrittenDocx;

// Gives an appendix with all its lists empty. Entries of lists are set last and replace the empty
// ones under the same key.
Node appendix(const std::string& title, Node content, Node::Map lists = {}) {
  Node a = Node::map({{"letter", ""}, {"title", title}, {"type", "tables"}, {"content", std::move(content)},
                      {"tables", Node::list()}, {"figures", Node::list()}, {"subsections", Node::list()},
                      {"metadata", Node::map()}});
  for (auto& [key, value] : lists) a.set(key, value);
  return a;
}

// Needs an outline of at least three entries, which holds here because the exporter writes the
// contents block even without a title block.
std::vector<std::string> after_contents(WrittenDocx& out) {
  auto outline = out.outline();
  return std::vector<std::string>(outline.begin() + 3, outline.end());  // contents heading, field, break
}

class AppendicesTest : public ::testing::Test {
 protected:
  WrittenDocx write(Node appendices) {
    Node content = Node::map({{"sections", Node::list({Node::map({{"title", "Раздел"}, {"heading_level", 1}})})}});
    // A null node leaves the "appendices" key out altogether; an empty list still sets it.
    if (!appendices.is_null()) content.set("appendices", std::move(appendices));
    exporter.export_(content, dir / "note.docx");
    return WrittenDocx(dir / "note.docx");
  }
  velto::test::TempDir dir;
  WordExporterWithAppendices exporter;
};

TEST_F(AppendicesTest, EmptyListAddsNothingAndEachAppendixEndsWithABreak) {
  WrittenDocx none = write(Node::list());
  EXPECT_EQ(after_contents(none), (std::vector<std::string>{"p:Раздел"}));

  WrittenDocx two = write(Node::list({appendix("Приложение А Первое", Node::list({Node::map({{"type", "paragraph"}, {"text", "текст"}})})),
                                      appendix("Приложение Б Второе", Node::list())}));
  // One break separates the body from the first appendix, and each appendix then closes with its
  // own, so there is a single break between neighbours. An appendix without content is just its
  // heading and the break.
  EXPECT_EQ(after_contents(two), (std::vector<std::string>{"p:Раздел", "break", "p:Приложение А Первое", "p:текст",
                                                           "break", "p:Приложение Б Второе", "break"}));
  docx::Paragraph heading = two.paragraph("Приложение А Первое");
  EXPECT_EQ(heading.style_id(), "Заголовок1");
  EXPECT_EQ(heading.format().alignment(), docx::Alignment::center);
  // The heading shares the style of numbered level-1 sections but carries no number of its own,
  // since its title already contains the letter.
  EXPECT_EQ(WrittenDocx::num_id(heading), -1);
  EXPECT_EQ(two.paragraph("текст").format().first_line_indent()->twips(), 680);

  // A plain exporter writes no appendices.
  WordExporter plain;
  plain.export_(Node::map({{"appendices", Node::list({appendix("Приложение А", Node::list())})}}), dir / "plain.docx");
  // Only the contents heading, the field and the break remain: the base exporter ignores the
  // "appendices" key.
  EXPECT_EQ(WrittenDocx(dir / "plain.docx").outline().size(), 3u);
}

TEST_F(AppendicesTest, ContentItemsPickTheirEntriesByIndex) {
  velto::test::write_file(dir / "рис.png", velto::test::make_png(20, 10, [](int, int) { return velto::test::Rgb{}; }));
  velto::test::write_file(dir / "битый.png", "не рисунок");
  Node table = Node::map({{"caption", ""}, {"headers", Node::list({"a"})}, {"rows", Node::list({Node::list({1})})}});
  // Table index 1 is past the end of a one-entry list and the last item has an unknown type; both
  // are skipped without output. Figure 0 is readable, figure 1 has no file and figure 2 has a file
  // that is not an image, which gives three different outcomes.
  Node content = Node::list({Node::map({{"type", "table"}, {"index", 0}}), Node::map({{"type", "table"}, {"index", 1}}),
                             Node::map({{"type", "figure"}, {"index", 0}}), Node::map({{"type", "figure"}, {"index", 1}}),
                             Node::map({{"type", "figure"}, {"index", 2}}), Node::map({{"type", "subsection"}, {"index", 0}}),
                             Node::map({{"type", "неизвестный"}, {"index", 0}})});
  Node a = appendix("Приложение В Таблицы", content,
                    {{"tables", Node::list({Node::map({{"number", 1}, {"caption", "Таблица В.1 -- Итоги"}, {"table", table}})})},
                     {"figures", Node::list({Node::map({{"number", 1}, {"caption", "Рисунок В.1 -- Есть"},
                                                        {"path", velto::text::path_text(dir / "рис.png")}}),
                                             Node::map({{"number", 2}, {"caption", "Рисунок В.2 -- Нет"},
                                                        {"path", velto::text::path_text(dir / "нет.png")}}),
                                             Node::map({{"number", 3}, {"caption", "Рисунок В.3 -- Битый"},
                                                        {"path", velto::text::path_text(dir / "битый.png")}})})},
                     {"subsections", Node::list({Node::map({{"title", "Пояснения"}, {"content", Node::list({"строка"})}})})}});
  velto::test::LogCapture log;
  WrittenDocx out = write(Node::list({a}));
  EXPECT_TRUE(log.contains("Figure not found: " + velto::text::path_text(dir / "нет.png"), "warning"));
  EXPECT_TRUE(log.contains("Failed to add figure: ", "error"));
  // The first "p:" is the empty paragraph after the table, the second holds the picture and has no
  // text. A missing file leaves only its caption in brackets, while a broken one leaves an error
  // line and then its normal caption.
  EXPECT_EQ(after_contents(out),
            (std::vector<std::string>{"p:Раздел", "break", "p:Приложение В Таблицы", "p:Таблица В.1 -- Итоги", "tbl",
                                      "p:", "p:", "p:Рисунок В.1 -- Есть", "p:[Рисунок В.2 -- Нет]",
                                      "p:[Ошибка загрузки рисунка: Рисунок В.3 -- Битый]", "p:Рисунок В.3 -- Битый",
                                      "p:Пояснения", "p:строка", "break"}));
  docx::Paragraph caption = out.paragraph("Таблица В.1 -- Итоги");
  EXPECT_EQ(caption.style_id(), "") << "the default style, not the caption style";
  EXPECT_EQ(caption.format().alignment(), docx::Alignment::center);
  EXPECT_EQ(caption.runs()[0].format().bold(), true);
  EXPECT_EQ(caption.runs()[0].format().size(), 12);
  EXPECT_EQ(out.paragraph("Рисунок В.1 -- Есть").runs()[0].format().size(), 11);
  // One extent means one embedded picture: neither failed figure leaves a drawing behind.
  EXPECT_EQ(out.body().select_nodes("//wp:extent").size(), 1u);
  // No width is given in the entry, so the default of 6 inches applies, whatever the pixel size of
  // the image.
  EXPECT_EQ(out.body().select_node("//wp:extent").node().attribute("cx").as_llong(), 6 * docx::Length::kEmuPerInch);
  docx::Paragraph sub = out.paragraph("Пояснения");
  EXPECT_EQ(sub.style_id(), "Обычный");
  // The subsection title looks like body text by its style, yet it joins the heading list. Levels
  // count from zero, so 2 is the third level.
  EXPECT_EQ(WrittenDocx::num_id(sub), exporter.heading_num_id().value());
  EXPECT_EQ(WrittenDocx::num_level(sub), 2);
}

TEST_F(AppendicesTest, AppendixWithoutTitleFailsAndNothingIsSaved) {
  Node untitled = Node::map({{"content", Node::list()}});
  EXPECT_THROW(write(Node::list({untitled})), KeyError);
  // The title is read while the document is being built, before saving, so the exception leaves no
  // partial file. The directory is new for each test, so an existing file could only come from
  // this export.
  EXPECT_FALSE(std::filesystem::exists(dir / "note.docx"));
}

}  // namespace
}  // namespace velto::notes
