/*
 * Builds tables from Node descriptions in an in-memory document and inspects the resulting XML.
 * Two input forms are covered: plain `headers` with `rows`, and `header_rows` with merges,
 * vertical text and repetition on each page. The fixture sets up the document first, then each
 * test calls `add_table` and compares the order of body elements and the properties of cells and
 * rows. Elements pile up in the one document during a test, so later outlines include what earlier
 * calls added.
 */
#include <gtest/gtest.h>

#include "core/docx/document.h"
#include "core/error/error.h"
#include "domain/explanatory_notes/export/word/components/document_setup.h"
#include "domain/explanatory_notes/export/word/components/table_builder.h"

namespace velto::notes {
namespace {

class TableBuilderTest : public ::testing::Test {
 protected:
  // Runs the document set-up before any table is added, so the styles that the tables and captions
  // refer to are in place.
  TableBuilderTest() : applier(doc), builder(doc, settings, applier) { DocumentSetup(doc, settings).setup(); }

  // Body elements after set-up: "cap:<text>", "tbl", "p" (an empty paragraph).
  std::vector<std::string> body_outline() {
    std::vector<std::string> out;
    for (pugi::xml_node child : doc.body().children()) {
      const std::string name = child.name();
      // Only tables and paragraphs are listed; any other child of the body is skipped.
      if (name == "w:tbl") out.push_back("tbl");
      if (name == "w:p") {
        const std::string text = docx::Paragraph(doc, child).text();
        out.push_back(text.empty() ? "p" : "cap:" + text);
      }
    }
    return out;
  }

  // Declaration order matters: members are constructed from top to bottom, and `applier` and
  // `builder` are given the ones above them.
  docx::Document doc;
  StyleSettings settings;
  StyleApplier applier;
  TableBuilder builder;
};

TEST_F(TableBuilderTest, SimpleTableShapes) {
  EXPECT_FALSE(builder.add_table(Node::map({{"caption", "Пусто"}, {"headers", Node::list()}, {"rows", Node::list()}})));
  EXPECT_TRUE(body_outline().empty()) << "nothing at all, not even the caption";

  // One empty row is not the same as no rows: the caption is written, but with no columns there is
  // no table to follow it.
  EXPECT_FALSE(builder.add_table(Node::map({{"caption", "Только подпись"}, {"rows", Node::list({Node::list()})}})));
  EXPECT_EQ(body_outline(), (std::vector<std::string>{"cap:Только подпись"}));

  // The two headers fix the column count, so "лишнее" is dropped. The second row has a single
  // null, and both of its cells stay empty.
  auto table = builder.add_table(Node::map(
      {{"caption", ""}, {"headers", Node::list({"A", "B"})}, {"rows", Node::list({Node::list({1, 2.5, "лишнее"}), Node::list({nullptr})})}}));
  ASSERT_TRUE(table);
  // The empty caption adds no paragraph; the "p" is the blank one placed after the table.
  EXPECT_EQ(body_outline(), (std::vector<std::string>{"cap:Только подпись", "tbl", "p"}));
  EXPECT_EQ(table->column_count(), 2);
  EXPECT_EQ(table->row_count(), 3);
  EXPECT_EQ(table->cell(1, 0).text(), "1");
  EXPECT_EQ(table->cell(1, 1).text(), "2.5");
  EXPECT_EQ(table->cell(2, 0).text(), "");
  EXPECT_EQ(table->cell(2, 1).text(), "") << "missing values leave the cell empty";
  EXPECT_EQ(table->style_id(), "TableGrid");
  EXPECT_STREQ(table->node().child("w:tblPr").child("w:jc").attribute("w:val").value(), "center");
  // Plain headers don't repeat on the next page, unlike `header_rows`, which do so unless told
  // otherwise.
  EXPECT_FALSE(table->row(0).repeats_as_header());

  docx::TableCell header = table->cell(0, 0);
  EXPECT_STREQ(header.node().child("w:tcPr").child("w:vAlign").attribute("w:val").value(), "center");
  docx::Run header_run = header.paragraphs()[0].runs()[0];
  EXPECT_EQ(header_run.format().bold(), true);
  EXPECT_EQ(header_run.format().size(), 11);
  EXPECT_EQ(table->cell(1, 0).paragraphs()[0].runs()[0].format().bold(), false);
  EXPECT_EQ(table->cell(1, 0).paragraphs()[0].format().alignment(), docx::Alignment::center);
}

TEST_F(TableBuilderTest, HeaderRowsTableWithMergesVerticalTextAndRepetition) {
  // Runs of blanks in the caption shrink to one, while the tab is kept.
  Node item = Node::map({{"caption", "Таблица  1   -\tданные"},
                         {"header_rows", Node::list({Node::list({"Узел", "Напряжение", "", "Длинный текст"}),
                                                     Node::list({"никогда", "U", "δ", "ещё"})})},
                         {"rows", Node::list({Node::list({"Узел 1", 110, 0.5, "x", "лишнее"})})},
                         {"merge_ranges", Node::list({Node::list({0, 0, 1, 0}), Node::list({0, 1, 0, 2})})},
                         {"vertical_text_columns", Node::list({3})}});
  auto table = builder.add_table(item);
  ASSERT_TRUE(table);
  EXPECT_EQ(body_outline(), (std::vector<std::string>{"cap:Таблица 1 -\tданные", "tbl", "p"}));
  pugi::xml_node caption = doc.body().child("w:p");
  EXPECT_STREQ(caption.child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Заголовок5");
  EXPECT_STREQ(caption.child("w:pPr").child("w:jc").attribute("w:val").value(), "left");
  // The caption uses a heading style but must not carry list numbering, since its number is
  // already part of the text.
  EXPECT_FALSE(caption.child("w:pPr").child("w:numPr"));

  EXPECT_EQ(table->row_count(), 3);
  // Each position covered by a merge leads to the same XML node as its top left cell, so comparing
  // nodes proves the merge.
  EXPECT_EQ(table->cell(1, 0).node(), table->cell(0, 0).node());
  EXPECT_EQ(table->cell(0, 0).text(), "Узел") << "the covered value is never written";
  EXPECT_EQ(table->cell(0, 2).node(), table->cell(0, 1).node());
  EXPECT_EQ(table->cell(2, 1).text(), "110");
  EXPECT_EQ(table->cell(2, 3).text(), "x");
  EXPECT_STREQ(table->cell(0, 3).node().child("w:tcPr").child("w:textDirection").attribute("w:val").value(), "btLr");
  // Vertical text applies to header rows only; data in the same column stays horizontal.
  EXPECT_FALSE(table->cell(2, 3).node().child("w:tcPr").child("w:textDirection"));
  EXPECT_TRUE(table->row(0).repeats_as_header());
  EXPECT_TRUE(table->row(1).repeats_as_header());
  EXPECT_FALSE(table->row(2).repeats_as_header());
  // "Длинный текст" has 13 characters: max(2, 0.2 * 13 + 0.5) / 2 = 1.55 cm; "ещё" 3 characters: 1 cm.
  EXPECT_EQ(table->row(0).node().child("w:trPr").child("w:trHeight").attribute("w:val").as_int(),
            docx::Length::cm(1.55).twips());
  EXPECT_EQ(table->row(1).node().child("w:trPr").child("w:trHeight").attribute("w:val").as_int(),
            docx::Length::cm(1.0).twips());
  // Data rows get no fixed height and can grow with their content.
  EXPECT_FALSE(table->row(2).node().child("w:trPr").child("w:trHeight"));
}

TEST_F(TableBuilderTest, HeaderRowsOptions) {
  // An empty header list adds nothing, and the caption is left out as well.
  EXPECT_FALSE(builder.add_table(Node::map({{"caption", "нет"}, {"header_rows", Node::list()}})));
  EXPECT_TRUE(body_outline().empty());

  auto no_repeat = builder.add_table(Node::map({{"header_rows", Node::list({Node::list({"a", "b"})})},
                                                {"repeat_header_rows", false},
                                                {"vertical_text_columns", Node::list({1})}}));
  ASSERT_TRUE(no_repeat);
  EXPECT_FALSE(no_repeat->row(0).repeats_as_header());
  // A vertical column whose header is blank gives no text to measure, so the row gets no height at
  // all.
  auto empty_vertical = builder.add_table(Node::map(
      {{"header_rows", Node::list({Node::list({"a", ""})})}, {"vertical_text_columns", Node::list({1})}}));
  EXPECT_FALSE(empty_vertical->row(0).node().child("w:trPr").child("w:trHeight"));
  // Ten characters exceed the minimum: 0.2 * 10 + 0.5 = 2.5, halved to 1.25 cm.
  auto ten = builder.add_table(Node::map(
      {{"header_rows", Node::list({Node::list({"a", "0123456789"})})}, {"vertical_text_columns", Node::list({1})}}));
  EXPECT_EQ(ten->row(0).node().child("w:trPr").child("w:trHeight").attribute("w:val").as_int(),
            docx::Length::cm(1.25).twips());

  // The range ends in row 1, but the table has only row 0.
  EXPECT_THROW(builder.add_table(Node::map({{"header_rows", Node::list({Node::list({"a", "b"})})},
                                            {"merge_ranges", Node::list({Node::list({0, 0, 1, 0})})}})),
               IndexError);
  // Both ranges claim cell (0, 1); overlapping merges are refused.
  EXPECT_THROW(builder.add_table(Node::map({{"header_rows", Node::list({Node::list({"a", "b", "c"})})},
                                            {"merge_ranges", Node::list({Node::list({0, 0, 0, 1}),
                                                                         Node::list({0, 1, 0, 2})})}})),
               ValueError);
}

}  // namespace
}  // namespace velto::notes
