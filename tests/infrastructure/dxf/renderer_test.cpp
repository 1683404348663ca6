// Drawing entities into SVG: canvas size, common line width, each renderer's elements, clipping and
// the crop at saving; the worked example against its golden file.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/dxf/converter.h"
#include "infrastructure/dxf/entity_renderers.h"
#include "infrastructure/dxf/renderer.h"
#include "infrastructure/dxf/svg_document.h"
#include "support/log_capture.h"
#include "support/test_artifacts.h"
#include "support/temp_dir.h"

namespace velto::dxf {
namespace {

std::filesystem::path renderer_fixtures() { return velto::test::source_root() / "tests" / "infrastructure" / "dxf" / "fixtures"; }

DxfEntity line(double x1, double y1, double x2, double y2) {
  DxfEntity e;
  e.type = "LINE";
  e.start = {x1, y1};
  e.end = {x2, y2};
  return e;
}

// The insertion point is fixed at (50, 50), which the default area of Rendering maps to pixel
// (305.5, 295); the rotation is in degrees counterclockwise, as DXF counts it.
DxfEntity text_entity(const char* type, double height, const std::string& text, double rotation = 0) {
  DxfEntity e;
  e.type = type;
  e.insert = {50, 50};
  e.height = height;
  e.text = text;
  e.rotation = rotation;
  return e;
}

DxfEntity polyline(std::vector<DxfPoint> points, const char* type = "LWPOLYLINE") {
  DxfEntity e;
  e.type = type;
  e.points = std::move(points);
  return e;
}

// The group of one rendering of the entities in the area on a 100 × 100 mm canvas at 300 dpi.
class Rendering {
 public:
  Rendering(std::vector<DxfEntity> entities, const Bounds& area = Bounds(0, 0, 200, 100), double text_scale = 1.0)
      : document_(std::make_shared<DxfDocument>()) {
    // The entities must be in their final place before the loop takes their addresses: the list
    // holds bare pointers into this vector, and growing it afterwards could leave them dangling.
    document_->entities = std::move(entities);
    EntityList list{document_, {}};
    for (const auto& e : document_->entities) list.entities.push_back(&e);
    // With no height given it follows from the area's proportions: 200 × 100 units at 100 mm wide
    // give 50 mm, so 1181 × 590 px. Inside margins of 10 px the scale is the smaller of 1161/200
    // and 570/100, that is 5.7. The drawing is centred, so x becomes 20.5 + 5.7·x and y becomes 10
    // + 5.7·(100 − y); the pixel values expected below come from this.
    renderer_ = std::make_unique<SVGRenderer>(dir_ / "x.svg", area, 100, std::nullopt, 300, 1.0, text_scale);
    renderer_->render_entities(list);
    xml_.load_string(renderer_->document().to_string().c_str());
  }
  // The nodes returned here and by elements() are handles into xml_, so they are valid only while
  // the Rendering lives.
  pugi::xml_node group() const { return xml_.child("svg").child("g"); }
  std::vector<pugi::xml_node> elements() const {
    std::vector<pugi::xml_node> out;
    for (auto n : group().children()) out.push_back(n);
    return out;
  }
  SVGRenderer& renderer() { return *renderer_; }

 private:
  velto::test::TempDir dir_;
  std::shared_ptr<DxfDocument> document_;
  std::unique_ptr<SVGRenderer> renderer_;
  pugi::xml_document xml_;
};

TEST(SvgRenderer, WorkedExampleMatchesItsGoldenFile) {
  velto::test::TempDir dir;
  const auto svg = dir / "пример.svg";
  DXFConverter::convert_to_svg(renderer_fixtures() / "worked_example.dxf", svg, Bounds(0, 0, 200, 100), 100);
  const std::string written = velto::test::read_file(svg);
  const auto golden = renderer_fixtures() / "worked_example.svg";
  // The comparison is byte for byte, and an absent golden file counts as a difference, so a first
  // run also leaves its picture among the artifacts.
  const bool same = std::filesystem::exists(golden) && written == velto::test::read_file(golden);
  if (!same) velto::test::write_file(velto::test::artifacts_dir() / "worked_example.actual.svg", written);
  EXPECT_TRUE(same) << "differs from the golden file; the picture written is in test-artifacts";
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(written.c_str()));
  const auto root = xml.child("svg");
  // The area drawn is 1140 × 570 px at scale 5.7, and the crop leaves 2 px on each side: 1144 ×
  // 574. The shift brings its corner (20.5, 10) to (2, 2), hence −18.5 and −8.
  EXPECT_STREQ(root.attribute("width").value(), "1144.0");
  EXPECT_STREQ(root.attribute("height").value(), "574.0");
  EXPECT_STREQ(root.attribute("viewBox").value(), "0 0 1144.0 574.0");
  EXPECT_STREQ(root.child("g").attribute("transform").value(), "translate(-18.5, -8.0)");
  EXPECT_STREQ(root.child("g").attribute("stroke-width").value(), "0.57");
  EXPECT_STREQ(root.child("rect").attribute("fill").value(), "white");
}

TEST(SvgRenderer, CanvasFromMillimetresAndDotsPerInch) {
  velto::test::TempDir dir;
  SVGRenderer r(dir / "a.svg", Bounds(0, 0, 200, 100));
  // Pixels are cut down, not rounded: 100 / 25.4 · 300 = 1181.1 gives 1181, and 50 mm, 590.55 px,
  // gives 590.
  EXPECT_EQ(r.width_px(), 1181);
  EXPECT_EQ(r.height_px(), 590);
  EXPECT_DOUBLE_EQ(r.actual_height_mm(), 50);
  velto::test::LogCapture log;
  // A height of zero is raised to 1 mm, which is 11 px; two margins of 10 px would leave no room
  // in it, so the margin shrinks to 5. Both corrections are logged, and the capture has to exist
  // before the renderer is constructed.
  SVGRenderer flat(dir / "b.svg", Bounds(0, 0, 200, 100), 100, 0.0);
  EXPECT_DOUBLE_EQ(flat.actual_height_mm(), 1);
  EXPECT_EQ(flat.height_px(), 11);
  EXPECT_TRUE(log.contains("Получена неположительная высота 0.0 мм, будет использована минимальная высота 1 мм", "warning"));
  EXPECT_TRUE(log.contains("Отступ 10 px слишком велик для размеров 1181x11 px, уменьшаю до 5 px", "warning"));
  EXPECT_EQ(flat.transformer().margin(), 5);
  EXPECT_THROW(SVGRenderer(dir / "c.svg", Bounds(0, 0, 0, 0), 0), ValueError) << "0 mm gives no canvas";
  SVGRenderer point(dir / "d.svg", Bounds(5, 5, 5, 5), 10);
  EXPECT_DOUBLE_EQ(point.actual_height_mm(), 10) << "an area without sides takes the width";
}

TEST(SvgRenderer, LinesAreClippedToTheArea) {
  // The second line crosses the whole area and is cut at x = 0 and x = 200, giving pixels 20.5 and
  // 1160.5; y = 50 lands at 295.
  Rendering r({line(300, 300, 400, 400), line(-100, 50, 300, 50)});
  const auto e = r.elements();
  ASSERT_EQ(e.size(), 1u) << "the line outside adds nothing";
  EXPECT_STREQ(e[0].name(), "line");
  EXPECT_STREQ(e[0].attribute("x1").value(), "20.5");
  EXPECT_STREQ(e[0].attribute("x2").value(), "1160.5");
  EXPECT_STREQ(e[0].attribute("y1").value(), "295.0");
  EXPECT_STREQ(e[0].attribute("stroke").value(), "#000000");
  EXPECT_TRUE(e[0].attribute("stroke-dasharray").empty());
}

TEST(SvgRenderer, CirclesArcsAndTexts) {
  DxfEntity tiny;
  tiny.type = "CIRCLE";
  tiny.center = {10, 10};
  tiny.radius = 0.01;
  DxfEntity arc;
  arc.type = "ARC";
  arc.center = {100, 50};
  arc.radius = 10;
  arc.start_angle = 0;
  arc.end_angle = 270;
  Rendering r({tiny, arc, text_entity("TEXT", 2, "Узел"), text_entity("TEXT", 2, "Повёрнут", 90),
               text_entity("MTEXT", 2, "Раз\\PДва\\PТри")});
  // One circle, one arc, two single texts and three lines of the MTEXT, each line being a text
  // element of its own.
  const auto e = r.elements();
  ASSERT_EQ(e.size(), 7u);
  // The radius would be 0.01 · 5.7 = 0.057 px, so the lower limit of 0.5 applies and the point
  // stays visible.
  EXPECT_STREQ(e[0].attribute("r").value(), "0.5");
  // The arc runs from (110, 50) to (100, 40) in drawing units with a radius of 10 · 5.7 = 57. Its
  // 270 degrees exceed a half turn, so the large-arc flag is 1; the sweep flag is 0 because a DXF
  // arc runs counterclockwise, also as seen on the flipped y axis.
  EXPECT_STREQ(e[1].attribute("d").value(), "M 647.50 295.00 A 57.00 57.00 0 1 0 590.50 352.00");
  EXPECT_STREQ(e[2].attribute("font-size").value(), "11.4");
  EXPECT_STREQ(e[2].attribute("fill").value(), "#000000");
  EXPECT_TRUE(e[2].attribute("stroke").empty());
  EXPECT_TRUE(e[2].attribute("transform").empty()) << "no rotation, no transform";
  EXPECT_STREQ(e[2].text().get(), "Узел");
  // SVG turns clockwise for positive angles, so the sign of the DXF rotation is reversed, and the
  // turn is about the text's own start.
  EXPECT_STREQ(e[3].attribute("transform").value(), "rotate(-90.00 305.5 295.0)");
  EXPECT_STREQ(e[4].text().get(), "Раз");
  EXPECT_STREQ(e[5].text().get(), "Два");
  EXPECT_NEAR(e[5].attribute("y").as_double() - e[4].attribute("y").as_double(), 11.4, 1e-9);
  EXPECT_NEAR(e[6].attribute("y").as_double() - e[5].attribute("y").as_double(), 11.4, 1e-9);
}

TEST(SvgRenderer, FontSizeHasAFloorScaledWithTheText) {
  // The size is height · 5.7 · text scale, but at least 6 · text scale: 0.1 would give 0.57 and is
  // raised to 6, or to 9 at scale 1.5, while 2 at scale 1.5 gives 17.1.
  const std::vector<std::tuple<double, double, const char*>> cases = {
      {0.1, 1.0, "6.0"}, {0.1, 1.5, "9.0"}, {10, 1.0, "57.0"}, {2, 1.5, "17.1"}};
  for (const auto& [height, text_scale, expected] : cases) {
    Rendering r({text_entity("TEXT", height, "a")}, Bounds(0, 0, 200, 100), text_scale);  // scale 5.7
    EXPECT_STREQ(r.elements().at(0).attribute("font-size").value(), expected) << height << " × " << text_scale;
  }
}

TEST(SvgRenderer, PolylinesAreClippedIntoSubpaths) {
  // Leaves through the right edge and comes back through the top edge.
  Rendering r({polyline({{100, 50}, {300, 50}, {300, 200}, {150, 200}, {150, 60}}),
               polyline({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, "POLYLINE"), polyline({{10, 10}})});
  const auto e = r.elements();
  ASSERT_EQ(e.size(), 2u) << "a single vertex draws nothing";
  const std::string d = e[0].attribute("d").value();
  // The first edge stops at x = 200. The next two lie wholly outside, so the last one, entering at
  // y = 100, has to start with a new M; otherwise a false line would join the exit to the entry.
  EXPECT_EQ(d, "M 590.50,295.00 L 1160.50,295.00 M 875.50,10.00 L 875.50,238.00");
  const std::string closed = e[1].attribute("d").value();
  EXPECT_EQ(std::count(closed.begin(), closed.end(), 'L'), 3) << "the closing segment is not drawn: " << closed;

  // The repeated vertex (1, 1) adds no point of its own and does not split the piece.
  const auto pieces = PolylineRendererBase::clip_into_pieces({{1, 1}, {1, 1}, {2, 2}}, Bounds(0, 0, 10, 10));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].size(), 2u) << "a zero-length edge is skipped";
}

TEST(SvgRenderer, OtherTypesAreCountedAndLeftOut) {
  DxfEntity insert;
  insert.type = "INSERT";
  Rendering r({insert, insert, line(0, 0, 10, 10)});
  EXPECT_EQ(r.elements().size(), 1u);
  const auto stats = r.renderer().statistics();
  // The total takes in the unsupported entities, and they are also counted under their own type as
  // processed; only the drawn line gets a rendered counter.
  EXPECT_EQ(stats.at("total"), 3);
  EXPECT_EQ(stats.at("unsupported"), 2);
  EXPECT_EQ(stats.at("processed_INSERT"), 2);
  EXPECT_EQ(stats.at("rendered_LINE"), 1);
  EXPECT_EQ(RendererFactory::supported_types().size(), 7u);
  // An unknown type gives a null pointer rather than an exception, so callers have to check the
  // result.
  EXPECT_EQ(RendererFactory::create_renderer("HATCH", r.renderer().transformer(), Bounds(0, 0, 1, 1)), nullptr);
}

TEST(SvgRenderer, TextsCannotBreakTheXml) {
  Rendering r({text_entity("TEXT", 2, "a\x01<b>&\"c\"")});
  // The control character is dropped, since XML 1.0 cannot hold it even escaped; the markup
  // characters come back unchanged after parsing, which shows that they were written escaped.
  EXPECT_STREQ(r.elements().at(0).text().get(), "a<b>&\"c\"");
}

}  // namespace
}  // namespace velto::dxf
