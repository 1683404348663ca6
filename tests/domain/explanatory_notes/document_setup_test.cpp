/*
 * Applies style settings to an empty document and reads the result back from its styles, last
 * section and numbering part. One setup call writes the page, the fonts, the heading styles and
 * the lists; the list ids can be asked for afterwards. Headings get a base list plus one list for
 * each start value from 2 to 9, and body text gets a list of its own. Ids already present in the
 * numbering part push the new ones up.
 */
#include <gtest/gtest.h>

#include "core/docx/document.h"
#include "core/error/error.h"
#include "domain/explanatory_notes/export/word/components/document_setup.h"
#include "support/temp_dir.h"

namespace velto::notes {
namespace {

// Lists an attribute of the direct children in document order. An element without the attribute
// would show up as 0.
std::vector<int> ids(pugi::xml_node numbering, const char* element, const char* attribute) {
  std::vector<int> out;
  for (pugi::xml_node node : numbering.children(element)) out.push_back(node.attribute(attribute).as_int());
  return out;
}

TEST(DocumentSetup, StylesPageAndDefaultFont) {
  docx::Document doc;
  StyleSettings settings;
  // Gives a page 420 mm wide, the long side of A3, so the sheet lies on its side.
  settings.page.set_format_and_orientation(3, 1);
  // Written in lower case on purpose: the style must return it as 1A2B3C.
  settings.heading2.font.color = "1a2b3c";
  DocumentSetup(doc, settings).setup();

  EXPECT_EQ(doc.last_section().page_width().twips(), docx::Length::mm(420).twips());
  EXPECT_EQ(doc.last_section().margins().left.twips(), docx::Length::mm(30).twips());
  EXPECT_EQ(doc.style("Normal")->font().font(), "Times New Roman");
  EXPECT_EQ(doc.style("Normal")->font().size(), 12);

  struct Expect {
    const char* name;
    const char* base_id;
    // An empty value means that the style has no outline level.
    std::optional<int> outline;
    double size;
  };
  // The displayed names run one behind the base styles: "Заголовок 1" rests on Heading2 and has
  // outline level 1, because the top level belongs to "Velto Heading 0". The last entry rests on
  // Heading5 and has no outline level.
  for (const Expect e : {Expect{"Velto Heading 0", "Heading1", 0, 18}, Expect{"Заголовок 1", "Heading2", 1, 13},
                         Expect{"Заголовок 2", "Heading3", 2, 12}, Expect{"Обычный", "Heading4", 3, 12},
                         Expect{"Заголовок 5", "Heading5", std::nullopt, 12}}) {
    auto style = doc.style(e.name);
    ASSERT_TRUE(style) << e.name;
    EXPECT_EQ(style->base_style_id(), e.base_id) << e.name;
    EXPECT_EQ(style->paragraph_format().outline_level(), e.outline) << e.name;
    EXPECT_EQ(style->font().size(), e.size) << e.name;
    EXPECT_TRUE(style->is_quick_style()) << e.name;
  }
  EXPECT_EQ(doc.style("Заголовок 5")->font().bold(), false);
  EXPECT_EQ(doc.style("Заголовок 2")->font().color(), "1A2B3C");
  // 360 twips are 18 points, at 20 twips to the point.
  EXPECT_EQ(doc.style("Заголовок 1")->paragraph_format().space_before()->twips(), 360);
}

TEST(DocumentSetup, HeadingListsPerStartValueAndTheBodyList) {
  docx::Document doc;
  DocumentSetup setup(doc, StyleSettings{});
  // The argument is the start value of the base heading list. Ten lists result: the base as 1, the
  // start values 2 to 9 under ids 2 to 9, and the body list as 10.
  setup.setup(3);
  pugi::xml_node numbering = doc.numbering();
  EXPECT_EQ(ids(numbering, "w:abstractNum", "w:abstractNumId"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(ids(numbering, "w:num", "w:numId"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(setup.heading_num_id(), 1);
  EXPECT_EQ(setup.heading_num_id_start_3(), 3);
  EXPECT_EQ(setup.get_heading_num_id_for_start(9), 9);
  // No value, 1 and a value past 9 have no list of their own and fall back to the base list.
  for (std::optional<int> other : {std::optional<int>(), std::optional<int>(1), std::optional<int>(10)})
    EXPECT_EQ(setup.get_heading_num_id_for_start(other), 1);
  EXPECT_EQ(setup.body_list_num_id(), 10);

  // All abstract definitions precede all instances.
  bool seen_num = false;
  // The WordprocessingML schema wants this order, so one abstract definition after an instance
  // would make the numbering part invalid.
  for (pugi::xml_node child : numbering.children()) {
    if (std::string_view(child.name()) == "w:num") seen_num = true;
    if (std::string_view(child.name()) == "w:abstractNum") { EXPECT_FALSE(seen_num); }
  }

  // The base list starts at 3 and is its own list beside the list of start value 3.
  pugi::xml_node base = numbering.find_child_by_attribute("w:abstractNum", "w:abstractNumId", "1");
  pugi::xml_node level0 = base.child("w:lvl");
  std::vector<std::string> names;
  for (pugi::xml_node child : level0.children()) names.emplace_back(child.name());
  // The order of these elements is fixed by the schema too, so it is compared and not only their
  // presence.
  EXPECT_EQ(names, (std::vector<std::string>{"w:start", "w:numFmt", "w:suff", "w:lvlText", "w:lvlJc", "w:rPr"}));
  EXPECT_STREQ(level0.child("w:start").attribute("w:val").value(), "3");
  EXPECT_STREQ(level0.child("w:suff").attribute("w:val").value(), "space");
  // Word stores font sizes in half points: 26 is the 13 points of "Заголовок 1".
  EXPECT_STREQ(level0.child("w:rPr").child("w:sz").attribute("w:val").value(), "26");
  EXPECT_STREQ(level0.child("w:rPr").child("w:b").attribute("w:val").value(), "1");
  EXPECT_STREQ(level0.child("w:rPr").child("w:rFonts").attribute("w:cs").value(), "Times New Roman");
  EXPECT_STREQ(level0.next_sibling("w:lvl").child("w:lvlText").attribute("w:val").value(), "%1.%2.");
  EXPECT_STREQ(base.last_child().child("w:lvlText").attribute("w:val").value(), "%1.%2.%3.");
  // The heading levels carry no paragraph properties, so the list sets no indents of its own.
  EXPECT_FALSE(base.select_node(".//w:pPr"));
  EXPECT_FALSE(base.select_node(".//w:lvlRestart"));

  pugi::xml_node body = numbering.find_child_by_attribute("w:abstractNum", "w:abstractNumId", "10");
  // 680 twips are 12 mm, rounded down from 680.3.
  EXPECT_STREQ(body.child("w:lvl").child("w:pPr").child("w:ind").attribute("w:firstLine").value(), "680");
  pugi::xml_node body_num = numbering.find_child_by_attribute("w:num", "w:numId", "10");
  // The override makes the body list begin at 1 for its instance.
  EXPECT_STREQ(body_num.child("w:lvlOverride").child("w:startOverride").attribute("w:val").value(), "1");
}

TEST(DocumentSetup, NewIdsFollowThoseAlreadyInTheNumberingPart) {
  docx::Document doc;
  pugi::xml_node numbering = doc.numbering();
  // Four abstract ids but only three instance ids are taken, so the two sequences must be
  // continued apart: the first new instance is 4 and refers to abstract definition 5.
  for (int id = 1; id <= 4; ++id)
    numbering.append_child("w:abstractNum").append_attribute("w:abstractNumId") = id;
  for (int id = 1; id <= 3; ++id) numbering.append_child("w:num").append_attribute("w:numId") = id;
  numbering.append_child("w:num");  // no id: ignored
  StyleSettings settings;
  settings.normal.first_line_indent = 15;
  DocumentSetup setup(doc, settings);
  setup.setup();
  EXPECT_EQ(setup.heading_num_id(), 4);
  // The base list is 4 and the start values 2 to 9 follow as 5 to 12, so start value 9 has id 12
  // and the body list 13.
  EXPECT_EQ(setup.get_heading_num_id_for_start(9), 12);
  EXPECT_EQ(setup.body_list_num_id(), 13);
  pugi::xml_node base = numbering.find_child_by_attribute("w:num", "w:numId", "4");
  EXPECT_STREQ(base.child("w:abstractNumId").attribute("w:val").value(), "5");
  pugi::xml_node body = numbering.find_child_by_attribute("w:abstractNum", "w:abstractNumId", "14");
  // The indent is given in millimetres: 15 mm are 850.4 twips, stored as 850.
  EXPECT_STREQ(body.child("w:lvl").child("w:pPr").child("w:ind").attribute("w:firstLine").value(), "850");
}

TEST(DocumentSetup, BadColourOrMissingNormalStyleFails) {
  docx::Document doc;
  StyleSettings settings;
  // Colours are taken as hexadecimal digits; a colour name is refused.
  settings.heading3.font.color = "red";
  EXPECT_THROW(DocumentSetup(doc, settings).setup(), ValueError);

  docx::Document without_normal;
  // The style is removed from the XML itself, so that setup looks for Normal and does not find it.
  pugi::xml_node normal = without_normal.styles_root().find_child_by_attribute("w:style", "w:styleId", "Normal");
  normal.parent().remove_child(normal);
  EXPECT_THROW(DocumentSetup(without_normal, StyleSettings{}).setup(), KeyError);
}

}  // namespace
}  // namespace velto::notes
