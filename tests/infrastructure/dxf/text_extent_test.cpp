// The room of a text by its height, length, alignment and rotation, and pictures that take in whole
// the names written beside the nodes at the edge of their area.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/text/path_text.h"
#include "infrastructure/dxf/converter.h"
#include "infrastructure/dxf/dxf_reader.h"
#include "infrastructure/dxf/dxf_service.h"
#include "infrastructure/dxf/svg_picture.h"
#include "infrastructure/dxf/text_extent.h"
#include "infrastructure/dxf/dxf_text.h"
#include "support/temp_dir.h"

namespace velto::dxf {
namespace {

using test::DxfText;

void expect_near(const Bounds& got, const Bounds& want, const std::string& what) {
  EXPECT_NEAR(got.xmin(), want.xmin(), 1e-9) << what << ": " << got.to_string();
  EXPECT_NEAR(got.ymin(), want.ymin(), 1e-9) << what << ": " << got.to_string();
  EXPECT_NEAR(got.xmax(), want.xmax(), 1e-9) << what << ": " << got.to_string();
  EXPECT_NEAR(got.ymax(), want.ymax(), 1e-9) << what << ": " << got.to_string();
}

// «Абв», 2 high: 3.6 long, 2 above the baseline and 0.4 of descenders under it.
TEST(TextExtent, ByAlignmentAndRotation) {
  struct Case {
    const char* what;
    test::Pairs extra;
    Bounds want;
  };
  const Case cases[] = {
      {"left, on the baseline", {}, {10, -0.4, 13.6, 2}},
      {"centred at its alignment point", {{72, "1"}, {11, "20"}, {21, "0"}}, {18.2, -0.4, 21.8, 2}},
      {"right", {{72, "2"}, {11, "20"}, {21, "0"}}, {16.4, -0.4, 20, 2}},
      {"middle", {{72, "4"}, {11, "20"}, {21, "0"}}, {18.2, -1, 21.8, 1}},
      {"top", {{73, "3"}, {11, "20"}, {21, "0"}}, {20, -2, 23.6, 0}},
      {"turned upward", {{50, "90"}}, {8, 0, 10.4, 3.6}},
      {"upside down", {{50, "180"}}, {6.4, -2, 10, 0.4}},
  };
  for (const auto& c : cases) {
    DxfText dxf;
    dxf.text(10, 0, 2, "Абв", c.extra);
    const auto doc = DXFReader::read_bytes(dxf.cp1251(), "cp1251", "t.dxf");
    const auto extent = text_extent(doc->entities.at(0));
    ASSERT_TRUE(extent) << c.what;
    expect_near(*extent, c.want, c.what);
    expect_near(DXFReader::calculate_bounds(*doc), c.want, std::string("extents, ") + c.what);
  }
  DxfText twice;
  twice.text(0, 0, 1, "ab");
  const auto doc = DXFReader::read_bytes(twice.cp1251(), "cp1251", "t.dxf");
  expect_near(*text_extent(doc->entities.at(0), {2.0}), {0, -0.4, 2.4, 2}, "text scale 2");
  expect_near(*text_extent(doc->entities.at(0), {1.0, 3.0}), {0, -0.6, 3.6, 3}, "at the smallest font");
  EXPECT_FALSE(text_extent(DxfEntity{"LINE"}));
}

// An area of the nodes from (0, 0) to (100, 50), as the drawings take it: the long name of the
// rightmost node begins a unit right of it, the name of a bottom node a line under it.
DxfText nodes_with_names() {
  DxfText dxf;
  dxf.line(0, 50, 100, 50)
      .circle(100, 30, 0.5)
      .circle(20, 0, 0.5)
      .text(101, 30, 1.6, "ГЭС-3 генераторы")
      .text(21, -1.92, 1.6, "ПС Городская 110")
      .text(21, -3.84, 1.6, "112.4")
      .text(40, 25, 1.6, "ПС Центральная 220")
      .text(300, 300, 1.6, "далеко");
  return dxf;
}

TEST(TextExtent, PictureAreaTakesInWholeTheNamesAtItsRightAndBottomEdges) {
  velto::test::TempDir dir;
  const auto path = nodes_with_names().write(dir / "схема.dxf");
  const auto [area, entities] = DXFService::load_for_picture(path, Bounds(0, 0, 100, 50));
  EXPECT_NEAR(area.xmax(), 101 + 0.6 * 1.6 * 16, 1e-9) << "the whole right name";
  EXPECT_NEAR(area.ymin(), -3.84 - 0.2 * 1.6, 1e-9) << "both lines under the bottom node";
  EXPECT_EQ(area.xmin(), 0);
  EXPECT_EQ(area.ymax(), 50);
  std::set<std::string> texts;
  for (const auto* e : entities.entities)
    if (e->type == "TEXT") texts.insert(e->text);
  EXPECT_EQ(texts, (std::set<std::string>{"ГЭС-3 генераторы", "ПС Городская 110", "112.4", "ПС Центральная 220"}));
  // A scaled text takes more room.
  EXPECT_NEAR(DXFService::load_for_picture(path, Bounds(0, 0, 100, 50), {2.0}).first.xmax(), 101 + 0.6 * 3.2 * 16, 1e-9);

  // Drawn: every name in the picture, at the scale asked for the nodes' area (100 mm for 100 units
  // at 300 dpi), the canvas grown with the area.
  const auto svg = dir / "схема.svg";
  DXFConverter::convert_to_svg(path, svg, Bounds(0, 0, 100, 50), 100);
  const auto picture = test::read_svg(svg);
  ASSERT_TRUE(picture.parsed);
  const double px_per_unit = 300 / 25.4;
  EXPECT_GT(picture.width, 110 * px_per_unit);
  for (const char* name : {"ГЭС-3 генераторы", "ПС Городская 110", "112.4"}) EXPECT_TRUE(picture.has_text(name)) << name;
  EXPECT_FALSE(picture.has_text("далеко"));
}

TEST(TextExtent, WholeDrawingHoldsItsTextsAtTheirScale) {
  velto::test::TempDir dir;
  const auto path = nodes_with_names().write(dir / "схема.dxf");
  const auto [area, entities] = DXFService::load_for_picture(path, std::nullopt, {2.0});
  EXPECT_EQ(entities.size(), 8u);
  EXPECT_NEAR(area.xmax(), 300 + 0.6 * 3.2 * 6, 1e-9);
  EXPECT_NEAR(area.ymax(), 300 + 3.2, 1e-9);
}

}  // namespace
}  // namespace velto::dxf
