/*
 * Checks the DXF text that R2010Document produces. A test adds layers, entities or images, turns
 * the document into text and splits it into pairs of group code and value, from which the items of
 * one section are picked. Much of the checking concerns handles, the ids in group 5 by which items
 * refer to each other: they must be unique, and each reference must lead to the item it belongs
 * to.
 */
#include "core/dxf/r2010_document.h"

#include <gtest/gtest.h>

#include <set>

#include "support/dxf_groups.h"

namespace velto::dxf {
namespace {

using velto::test::dxf_groups;
using velto::test::dxf_section_items;
using velto::test::dxf_value;

// Finds the first item whose leading group names the type. No match gives an empty list, so a test
// has to check for that before it trusts the values.
std::vector<velto::test::DxfGroup> items_of(const std::vector<std::vector<velto::test::DxfGroup>>& items, std::string_view type) {
  for (const auto& item : items) {
    if (item.front().second == type) return item;
  }
  return {};
}

TEST(R2010Document, LayersCarryTrueColourAndTransparency) {
  R2010Document doc;
  doc.add_layer("ЛЭП 110 кВ", {7, 0x0099FF, std::nullopt});
  doc.add_layer("Подложка", {7, std::nullopt, 0.5});
  // Replaces the 0.5 given at creation. The file stores opacity out of 255: 0.7 × 255 = 178.5, cut
  // to 178.
  doc.set_layer_transparency("Подложка", 0.3);
  const auto groups = dxf_groups(doc.to_text());
  // The first two groups open the header section, so the version variable starts at index 2.
  // AC1024 is the code of the R2010 format.
  EXPECT_EQ(groups[2], (velto::test::DxfGroup{9, "$ACADVER"}));
  EXPECT_EQ(groups[3], (velto::test::DxfGroup{1, "AC1024"}));

  std::map<std::string, std::vector<velto::test::DxfGroup>> layers;
  for (const auto& item : dxf_section_items(groups, "TABLES")) {
    if (item.front().second == "LAYER") layers[dxf_value(item, 2)] = item;
  }
  // Two layers were added; the third is layer "0", which is there without being asked for.
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(dxf_value(layers["ЛЭП 110 кВ"], 420), std::to_string(0x0099FF));
  // This layer was given no transparency, and the empty value means that no extended data was
  // written for it.
  EXPECT_EQ(dxf_value(layers["ЛЭП 110 кВ"], 1001), "");
  EXPECT_EQ(dxf_value(layers["Подложка"], 1001), "AcCmTransparency");
  // 70 % opaque: alpha 178 with the "set" flag.
  EXPECT_EQ(dxf_value(layers["Подложка"], 1071), std::to_string(0x02000000 | 178));
  EXPECT_THROW(doc.set_layer_transparency("нет", 0.1), std::exception);
}

TEST(R2010Document, EntitiesHaveUniqueHandlesTheirLayerAndModelSpaceOwner) {
  R2010Document doc;
  doc.add_lwpolyline({{0, 0}, {10, 0}, {10, 5}}, "A", true, 2.5);
  doc.add_circle({1, 2}, 3, "B");
  doc.add_solid_hatch({ArcEdge{{1, 2}, 3, 0, 360}}, "B");
  // The boundary is a line there and back, enough to form a path of two edges. The last argument
  // is the colour index found in group 62.
  doc.add_solid_hatch({LineEdge{{0, 0}, {1, 0}}, LineEdge{{1, 0}, {0, 0}}}, "A", 7);
  doc.add_mtext({"ПС 110 кВ", {5, 6}, 2, Attachment::middle_left, 30}, "C");
  EXPECT_EQ(doc.entity_count(), 5u);
  const auto groups = dxf_groups(doc.to_text());
  const auto entities = dxf_section_items(groups, "ENTITIES");
  ASSERT_EQ(entities.size(), 5u);
  std::set<std::string> handles;
  // Handles from the tables go into the set first, so an entity that reuses one of them is caught
  // as well as two entities sharing one.
  for (const auto& item : dxf_section_items(groups, "TABLES")) handles.insert(dxf_value(item, 5));
  std::string model_space;
  // The record of the model space is found by its name, because its handle is assigned by the
  // document and not known beforehand.
  for (const auto& item : dxf_section_items(groups, "TABLES")) {
    if (dxf_value(item, 2) == "*Model_Space") model_space = dxf_value(item, 5);
  }
  ASSERT_FALSE(model_space.empty());
  for (const auto& item : entities) {
    EXPECT_TRUE(handles.insert(dxf_value(item, 5)).second) << dxf_value(item, 5);
    EXPECT_EQ(dxf_value(item, 330), model_space);
  }
  EXPECT_EQ(dxf_value(entities[0], 43), "2.5");
  // Group 70 is the closed flag of the polyline, and group 90 its number of vertices.
  EXPECT_EQ(dxf_value(entities[0], 70), "1");
  EXPECT_EQ(dxf_value(entities[0], 90), "3");
  EXPECT_EQ(dxf_value(entities[2], 72), "2");  // arc edge
  EXPECT_EQ(dxf_value(entities[3], 62), "7");
  // The path of the hatch announces its number of edges before listing them, so this has to agree
  // with the two lines passed in.
  EXPECT_EQ(dxf_value(entities[3], 93), "2");
  // Attachment points are numbered by rows from the top left, which makes middle left number 4.
  EXPECT_EQ(dxf_value(entities[4], 71), "4");
  EXPECT_EQ(dxf_value(entities[4], 50), "30.0");
  EXPECT_EQ(dxf_value(entities[4], 1), "ПС 110 кВ");
  // Layers named by entities only are added to the table.
  EXPECT_EQ(doc.layer_names(), (std::vector<std::string>{"0", "A", "B", "C"}));
}

TEST(R2010Document, LongTextsAreChunkedOnCharacterBoundariesAndEscaped) {
  R2010Document doc;
  std::string text;
  for (int i = 0; i < 300; ++i) text += "Щ";  // 600 bytes
  text += "\n{a}\\";
  doc.add_mtext({text, {}, 1}, "0");
  const auto entity = dxf_section_items(dxf_groups(doc.to_text()), "ENTITIES").at(0);
  std::string joined;
  int chunks = 0;
  for (const auto& [code, value] : entity) {
    // Long text is spread over groups with code 3, and the remainder follows in code 1. Joining
    // them in file order restores the whole.
    if (code == 3 || code == 1) {
      EXPECT_LE(value.size(), 250u);
      joined += value;
      chunks += code == 3;
    }
  }
  // The escaped text has 600 + 9 = 609 bytes. With 250 bytes to a piece that is two full pieces
  // and a rest of 109; each letter takes two bytes, so 250 falls between letters.
  EXPECT_EQ(chunks, 2);
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += "Щ";
  // The line break turns into \P, and the braces and the backslash get a backslash in front, since
  // MTEXT would otherwise read them as formatting.
  EXPECT_EQ(joined, expected + "\\P\\{a\\}\\\\");
}

TEST(R2010Document, ImagesLinkTheirDefinitionAndReactor) {
  R2010Document doc;
  // The returned text is the handle of the definition, which is what ties an image to its file.
  const std::string definition = doc.add_image_definition("карта z12.jpg", 512, 256);
  doc.add_image(definition, {100, 200}, 1024, 512, "Подложка");
  // An unknown handle is refused, since the image would point to a definition that does not exist.
  EXPECT_THROW(doc.add_image("FFFF", {}, 1, 1, "0"), std::exception);
  const auto groups = dxf_groups(doc.to_text());
  const auto image = items_of(dxf_section_items(groups, "ENTITIES"), "IMAGE");
  const auto objects = dxf_section_items(groups, "OBJECTS");
  const auto imagedef = items_of(objects, "IMAGEDEF");
  const auto reactor = items_of(objects, "IMAGEDEF_REACTOR");
  ASSERT_FALSE(image.empty());
  ASSERT_FALSE(imagedef.empty());
  ASSERT_FALSE(reactor.empty());
  EXPECT_FALSE(items_of(objects, "RASTERVARIABLES").empty());
  // The three items form a chain of references: the image names its definition and its reactor,
  // and the reactor names the image in return. All three links have to agree with the handles
  // actually written.
  EXPECT_EQ(dxf_value(image, 340), dxf_value(imagedef, 5));
  EXPECT_EQ(dxf_value(image, 360), dxf_value(reactor, 5));
  EXPECT_EQ(dxf_value(reactor, 330), dxf_value(image, 5));
  EXPECT_EQ(dxf_value(imagedef, 1), "карта z12.jpg");
  // 1024 units across 512 pixels.
  EXPECT_EQ(dxf_value(image, 11), "2.0");  // one pixel is 2 units wide
  // Group 13 holds the size in pixels, not the size in drawing units, which is 1024.
  EXPECT_EQ(dxf_value(image, 13), "512.0");
}

}  // namespace
}  // namespace velto::dxf
