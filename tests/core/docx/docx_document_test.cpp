/*
 * Builds documents through the Document interface and checks the XML that results, either on the
 * live nodes or in the parts of a written file. For the second way, Written writes the document to
 * a temporary folder and reads the package back, so the checks see what a reader of the file would
 * get. Template tests take the zip entries of a blank document, alter or extend them, zip them
 * again and open the outcome. The last tests cover failing opens and what saving leaves in the
 * folder.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/docx/document.h"
#include "core/docx/zip_io.h"
#include "core/error/error.h"
#include "support/temp_dir.h"

namespace velto::docx {
namespace {

// The parts of a written document, read back from its file.
struct Written {
  // The entries are read back before the temporary folder goes out of scope, so the package does
  // not need the file afterwards.
  explicit Written(const Document& doc) : package(read_zip_entries(doc)) {}
  static ZipEntries read_zip_entries(const Document& doc) {
    test::TempDir dir;
    doc.write_to(dir / "out.docx");
    return read_zip_file(dir / "out.docx");
  }
  // A pugixml node is only a handle into a tree owned elsewhere, here by the package. The Written
  // object must therefore outlive every node taken from it.
  pugi::xml_node root(const std::string& part) { return package.xml(part).document_element(); }
  pugi::xml_node body() { return root("word/document.xml").child("w:body"); }
  Package package;
};

// Gives the parts of a blank document as a list of names and bytes that a test can change. It
// leaves blank.docx in the caller's folder.
ZipEntries read_zip_entries_of_blank(const std::filesystem::path& dir) {
  Document blank;
  blank.write_to(dir / "blank.docx");
  return read_zip_file(dir / "blank.docx");
}

// Keeps the order of the direct children, because WordprocessingML fixes the sequence of property
// elements and the tests compare whole sequences.
std::vector<std::string> child_names(pugi::xml_node node) {
  std::vector<std::string> names;
  for (pugi::xml_node child : node.children()) names.emplace_back(child.name());
  return names;
}

TEST(DocxDocument, BlankDocumentProvidesTheRequiredStyles) {
  Document doc;
  for (const char* name : {"Normal", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5"})
    EXPECT_TRUE(doc.style(name).has_value()) << name;
  EXPECT_TRUE(doc.style("Table Grid", StyleType::table).has_value());
  EXPECT_FALSE(doc.style("Table Grid").has_value()) << "a table style is not a paragraph style";
  EXPECT_EQ(doc.style("Heading 3")->name(), "Heading 3");
  // Outline levels count from 0, so the third heading has level 2.
  EXPECT_EQ(doc.style("Heading 3")->paragraph_format().outline_level(), 2);
  EXPECT_FALSE(doc.has_numbering_part());

  // The written file opens again as a document with the same styles and an A4 portrait page.
  test::TempDir dir;
  doc.save(dir / "blank.docx");
  Document again(dir / "blank.docx");
  EXPECT_TRUE(again.style("Heading 5").has_value());
  // A twip is 1/1440 inch: 21.0 cm / 2.54 × 1440 = 11905.5, rounded to 11906, and 29.7 cm gives
  // 16838.
  EXPECT_EQ(again.last_section().page_width().twips(), 11906);
  EXPECT_EQ(again.last_section().page_height().twips(), 16838);
}

TEST(DocxDocument, RunAndParagraphFormattingIsWrittenInSchemaOrder) {
  Document doc;
  Paragraph p = doc.add_paragraph();
  // The spaces at both ends, the tab and the line break each need their own treatment in XML; the
  // checks on the run below follow this text.
  docx::Run run = p.add_run(" отступ\tи\nперенос ");
  // The setters run in another order than the schema wants, so the right sequence in the file has
  // to come from where each setter inserts its element.
  run.format().set_size(13);
  run.format().set_color("1F2E3D");
  run.format().set_bold(true);
  run.format().set_italic(false);
  run.format().set_font("Times New Roman");
  p.format().set_alignment(Alignment::justify);
  p.format().set_first_line_indent(Length::cm(1.2));
  p.format().set_line_spacing(1.5);
  p.format().set_space_after(Length::pt(6));
  p.format().set_space_before(Length::pt(12));
  p.set_style("Heading 2");
  p.format().set_numbering(7, 1);
  EXPECT_EQ(p.text(), " отступ\tи\nперенос ");
  // A failed set_style must leave the earlier style in place: the file is still expected to name
  // Heading2.
  EXPECT_THROW(p.set_style("Нет такого"), KeyError);

  Written out(doc);
  pugi::xml_node wp = out.body().child("w:p");
  EXPECT_EQ(child_names(wp.child("w:pPr")),
            (std::vector<std::string>{"w:pStyle", "w:numPr", "w:spacing", "w:ind", "w:jc"}));
  // The paragraph refers to the style by its id "Heading2", not by the name "Heading 2" that was
  // passed in.
  EXPECT_STREQ(wp.child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Heading2");
  // 1.2 cm / 2.54 × 1440 = 680.3 twips, written as 680.
  EXPECT_STREQ(wp.child("w:pPr").child("w:ind").attribute("w:firstLine").value(), "680");
  pugi::xml_node spacing = wp.child("w:pPr").child("w:spacing");
  // A point is 20 twips, so 12 pt before gives 240 and 6 pt after gives 120. Line spacing counts
  // in 240ths of a line: 1.5 × 240 = 360.
  EXPECT_STREQ(spacing.attribute("w:before").value(), "240");
  EXPECT_STREQ(spacing.attribute("w:after").value(), "120");
  EXPECT_STREQ(spacing.attribute("w:line").value(), "360");
  EXPECT_STREQ(wp.child("w:pPr").child("w:numPr").child("w:numId").attribute("w:val").value(), "7");
  EXPECT_STREQ(wp.child("w:pPr").child("w:jc").attribute("w:val").value(), "both");

  pugi::xml_node wr = wp.child("w:r");
  EXPECT_EQ(child_names(wr.child("w:rPr")),
            (std::vector<std::string>{"w:rFonts", "w:b", "w:i", "w:color", "w:sz", "w:szCs"}));
  // Setting italic to false writes an explicit 0 instead of leaving the element out. Without the
  // element the run would take italic from its style.
  EXPECT_STREQ(wr.child("w:rPr").child("w:i").attribute("w:val").value(), "0");
  // Font sizes are stored in half-points, so 13 pt becomes 26.
  EXPECT_STREQ(wr.child("w:rPr").child("w:sz").attribute("w:val").value(), "26");
  // The text is cut at the tab and at the line break, which become elements of their own between
  // three pieces of text.
  EXPECT_EQ(child_names(wr), (std::vector<std::string>{"w:rPr", "w:t", "w:tab", "w:t", "w:br", "w:t"}));
  // Without this attribute a word processor may drop the space at the start of the piece.
  EXPECT_STREQ(wr.child("w:t").attribute("xml:space").value(), "preserve");
}

TEST(DocxDocument, NumberingReplacesAnEarlierOneAndStaysAfterTheStyle) {
  Document doc;
  Paragraph p = doc.add_paragraph("x");
  p.format().set_alignment(Alignment::center);
  p.format().set_numbering(1, 0);
  // The second call has to replace the first. A leftover w:numPr would show up twice in the list
  // of children.
  p.format().set_numbering(2, 2);
  // The style is set last but must still become the first child.
  p.set_style("Heading 1");
  pugi::xml_node ppr = p.node().child("w:pPr");
  EXPECT_EQ(child_names(ppr), (std::vector<std::string>{"w:pStyle", "w:numPr", "w:jc"}));
  EXPECT_STREQ(ppr.child("w:numPr").child("w:ilvl").attribute("w:val").value(), "2");
  // ppr is a handle into the live tree, so the removal is visible through it without fetching the
  // properties again.
  p.format().clear_numbering();
  EXPECT_FALSE(ppr.child("w:numPr"));
}

TEST(DocxDocument, CustomParagraphStyleWithBaseOutlineLevelAndQuickFlag) {
  Document doc;
  Style style = doc.add_paragraph_style("Заголовок 1");
  style.set_base_style(doc.style("Heading 2"));
  style.set_outline_level(1);
  style.set_quick_style(true);
  style.font().set_font("Times New Roman");
  style.font().set_size(13);
  style.paragraph_format().set_space_before(Length::pt(18));
  // The id is the name without its space. A second style of the same name gets the number 1
  // appended, which gives "Заголовок11".
  EXPECT_EQ(doc.style("Заголовок 1")->id(), "Заголовок1");
  EXPECT_EQ(doc.add_paragraph_style("Заголовок 1").id(), "Заголовок11") << "ids stay unique";

  Written out(doc);
  // Two styles now share the name, so the lookup goes by id to reach the one that was configured.
  pugi::xml_node node = out.root("word/styles.xml").find_child_by_attribute("w:style", "w:styleId", "Заголовок1");
  ASSERT_TRUE(node);
  EXPECT_STREQ(node.attribute("w:type").value(), "paragraph");
  EXPECT_EQ(child_names(node), (std::vector<std::string>{"w:name", "w:basedOn", "w:qFormat", "w:pPr", "w:rPr"}));
  EXPECT_STREQ(node.child("w:basedOn").attribute("w:val").value(), "Heading2");
  // The spacing was set after the outline level, yet it has to come before it.
  EXPECT_EQ(child_names(node.child("w:pPr")), (std::vector<std::string>{"w:spacing", "w:outlineLvl"}));
}

TEST(DocxDocument, SectionsCarryTheirOwnPageSizeAndMargins) {
  Document doc;
  doc.add_paragraph("книжная");
  // The new section holds what is added after this call; the paragraph above stays in the first
  // one.
  Section landscape = doc.add_section();
  landscape.set_page_size(Length::cm(29.7), Length::cm(21.0));
  // The third and fourth values are the left and right margins, as the widths checked below show.
  landscape.set_margins({Length::mm(20), Length::mm(20), Length::mm(30), Length::mm(15)});
  doc.add_paragraph("альбомная");
  Section portrait = doc.add_section();
  portrait.set_page_size(Length::cm(21.0), Length::cm(29.7));
  doc.add_paragraph("снова книжная");

  auto sections = doc.sections();
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].page_width().twips(), 11906);
  EXPECT_EQ(sections[1].page_width().twips(), 16838);
  EXPECT_EQ(sections[1].page_height().twips(), 11906);
  // 30 mm / 25.4 × 1440 = 1700.8 twips, rounded to 1701. The right margin of 15 mm gives 850,
  // which leaves 16838 - 1701 - 850 = 14287 for the text.
  EXPECT_EQ(sections[1].margins().left.twips(), 1701);
  EXPECT_EQ(sections[1].usable_width().twips(), 16838 - 1701 - 850);
  EXPECT_EQ(sections[2].page_width().twips(), 11906);
  EXPECT_EQ(sections[2].start(), SectionStart::new_page);

  Written out(doc);
  // The first two sections end in the properties of a paragraph; none writes an orientation.
  int in_paragraphs = 0;
  // In WordprocessingML a section ends at the paragraph that holds its w:sectPr, while the last
  // section keeps its properties at the end of the body. Three sections therefore give two such
  // paragraphs.
  for (pugi::xml_node p : out.body().children("w:p")) in_paragraphs += p.child("w:pPr").child("w:sectPr") ? 1 : 0;
  EXPECT_EQ(in_paragraphs, 2);
  EXPECT_STREQ(out.body().last_child().name(), "w:sectPr");
  EXPECT_TRUE(out.body().select_nodes("//w:pgSz[@w:orient]").empty());
}

TEST(DocxDocument, PageBreakAndComplexFieldPieces) {
  Document doc;
  docx::Run run = doc.add_paragraph().add_run();
  // A complex field is recognised by the order of its pieces: begin, instruction, separate, the
  // text shown until an update, end. All of them go into one run here, and the order of the calls
  // is the order in the file.
  run.add_field_char(FieldCharType::begin);
  run.add_instruction_text(R"(TOC \o "1-3" \h \z \u)");
  run.add_field_char(FieldCharType::separate);
  run.add_text(" подсказка ");
  run.add_field_char(FieldCharType::end);
  doc.add_page_break();

  Written out(doc);
  pugi::xml_node field_run = out.body().child("w:p").child("w:r");
  // No formatting was set, so the run must not get an empty w:rPr either.
  EXPECT_EQ(child_names(field_run),
            (std::vector<std::string>{"w:fldChar", "w:instrText", "w:fldChar", "w:t", "w:fldChar"}));
  EXPECT_STREQ(field_run.child("w:instrText").text().get(), R"(TOC \o "1-3" \h \z \u)");
  EXPECT_STREQ(field_run.child("w:instrText").attribute("xml:space").value(), "preserve");
  EXPECT_STREQ(field_run.child("w:t").text().get(), " подсказка ");
  EXPECT_TRUE(out.body().select_node("w:p/w:r/w:br[@w:type='page']"));
}

TEST(DocxDocument, NumberingPartIsCreatedOnceWithItsRelationshipAndContentType) {
  Document doc;
  // The first access creates the part. The later access must find this w:num again instead of
  // starting a fresh part.
  doc.numbering().append_child("w:num").append_attribute("w:numId") = "1";
  EXPECT_TRUE(doc.has_numbering_part());
  EXPECT_EQ(doc.numbering().children("w:num").begin()->attribute("w:numId").as_int(), 1) << "same part again";

  Written out(doc);
  EXPECT_TRUE(out.package.has_part("word/numbering.xml"));
  // The relationship target is relative to the word folder, while the content type names the part
  // by its absolute path. A reader needs both entries to find the part and know what it is.
  EXPECT_TRUE(out.root("word/_rels/document.xml.rels")
                  .find_child_by_attribute("Relationship", "Target", "numbering.xml"));
  EXPECT_TRUE(out.root("[Content_Types].xml")
                  .find_child_by_attribute("Override", "PartName", "/word/numbering.xml"));
}

TEST(DocxDocument, TemplateKeepsPartsTheWriterDoesNotTouch) {
  test::TempDir dir;
  ZipEntries entries;
  {
    Document blank;
    blank.add_paragraph("из шаблона");
    test::write_file(dir / "blank.docx", blank.to_bytes());
    entries = read_zip_file(dir / "blank.docx");
  }
  // The line breaks and the repeated spaces would not surely survive parsing and writing again, so
  // equal bytes show that the part was copied as it stood.
  const std::string custom = "<custom>\n  <keep   spacing=\"as is\"/>\n</custom>";
  entries.emplace_back("customXml/item1.xml", custom);
  test::write_file(dir / "template.docx", write_zip_bytes(entries));

  Document doc(dir / "template.docx");
  doc.add_paragraph("новый текст");
  // Opens the file from disk again: the added paragraph exists only in the memory of doc until it
  // is written.
  EXPECT_EQ(Document(dir / "template.docx").paragraphs().size(), 1u) << "the template itself is not changed";

  test::TempDir out_dir;
  doc.write_to(out_dir / "out.docx");
  // Counting catches a part that was lost as well as one that was written twice.
  int kept = 0;
  for (const auto& [name, bytes] : read_zip_file(out_dir / "out.docx"))
    if (name == "customXml/item1.xml") {
      EXPECT_EQ(bytes, custom);
      ++kept;
    }
  EXPECT_EQ(kept, 1);
  Document result(out_dir / "out.docx");
  ASSERT_EQ(result.paragraphs().size(), 2u);
  EXPECT_EQ(result.paragraphs()[1].text(), "новый текст");
}

TEST(DocxDocument, TemplatePartsAreInflatedOnlyWhenRead) {
  test::TempDir dir;
  ZipEntries entries = read_zip_entries_of_blank(dir.path());
  const std::string member = "word/media/unused.bin";
  // 1 MiB of one repeated character deflates to very little, which the size check further down
  // relies on.
  entries.emplace_back(member, std::string(1u << 20, 'x'));
  std::string bytes = write_zip_bytes(entries);
  // The checksum the central directory gives the unused member is wrong: inflating it would fail.
  const std::size_t local_name = bytes.find(member);
  // A zip archive holds each member name twice, in the local header before the data and in the
  // central directory at the end. The search for the second starts behind the first.
  const std::size_t central_name = bytes.find(member, local_name + member.size());
  ASSERT_NE(central_name, std::string::npos);
  // In a central directory record the name starts at byte 46 and the checksum at byte 16, so 30
  // bytes before the name is the first byte of the checksum. XOR with a non-zero value is certain
  // to change it.
  bytes[central_name - 30] = static_cast<char>(bytes[central_name - 30] ^ 0x5A);
  test::write_file(dir / "template.docx", bytes);
  // Reading all entries inflates the damaged member and fails, which proves that the damage took
  // hold. Opening the same file as a document below must not fail.
  EXPECT_THROW(read_zip_file(dir / "template.docx"), ValueError);

  Document doc(dir / "template.docx");
  doc.add_paragraph("текст");
  doc.write_to(dir / "out.docx");
  // The member goes into the result as it was stored, still unread.
  const std::string written = test::read_file(dir / "out.docx");
  EXPECT_NE(written.find(member), std::string::npos);
  // Inflated, the member alone would take 1024 KiB; a result below 64 KiB means that it was
  // carried over compressed.
  EXPECT_LT(written.size(), 64u << 10);
  Document result(dir / "out.docx");
  ASSERT_EQ(result.paragraphs().size(), 1u);
  EXPECT_EQ(result.paragraphs()[0].text(), "текст");
}

TEST(DocxDocument, TemplateWithoutSectionPropertiesGetsAnA4Page) {
  test::TempDir dir;
  ZipEntries entries;
  for (auto& [name, bytes] : read_zip_entries_of_blank(dir.path())) {
    // The replacement body has one empty paragraph and no w:sectPr, so the page size has to come
    // from a default.
    if (name == "word/document.xml")
      bytes = R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p/></w:body></w:document>)";
    entries.emplace_back(name, bytes);
  }
  test::write_file(dir / "bare.docx", write_zip_bytes(entries));
  Document doc(dir / "bare.docx");
  ASSERT_EQ(doc.sections().size(), 1u);
  EXPECT_EQ(doc.last_section().page_width().twips(), 11906);
  Table table = doc.add_table(1, 2);
  // Column widths are derived from the usable width of the page, so a missing section would leave
  // nothing to divide.
  EXPECT_GT(table.node().child("w:tblGrid").child("w:gridCol").attribute("w:w").as_int(), 0);
  // The table was added after the section properties were supplied and must still be placed in
  // front of them.
  EXPECT_STREQ(doc.body().last_child().name(), "w:sectPr");
  EXPECT_THROW(doc.add_table(0, 2), ValueError);
}

TEST(DocxDocument, OpeningSomethingElseFailsClearly) {
  test::TempDir dir;
  EXPECT_THROW(Document(dir / "missing.docx"), FileNotFoundError);
  test::write_file(dir / "not.docx", "plain text");
  EXPECT_THROW(Document(dir / "not.docx"), ValueError);
  // This is a valid zip archive, but it has none of the parts of a document, so it fails later
  // than the plain text above and with the same kind of error.
  test::write_file(dir / "empty-zip.docx", write_zip_bytes({{"a.txt", "x"}}));
  EXPECT_THROW(Document(dir / "empty-zip.docx"), ValueError);
}

TEST(DocxDocument, SaveReplacesTheTargetThroughATemporaryFile) {
  test::TempDir dir;
  const auto target = dir / "записка.docx";
  test::write_file(target, "old");
  Document doc;
  doc.add_paragraph("новое");
  doc.save(target);
  EXPECT_EQ(Document(target).paragraphs()[0].text(), "новое");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file remains";

  // A folder that does not exist: the failure names the target and nothing is left behind.
  EXPECT_THROW(doc.save(dir / "нет" / "x.docx"), FileNotFoundError);
  // The count would be 2 if saving had created the missing folder or left a temporary file beside
  // the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace velto::docx
