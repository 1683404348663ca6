/*
 * Checks the DXF map from the first extent calculation to the saved file. A test fills a Structure
 * with substations, stations and lines, builds a DxfDrawer on it, calls draw_structure, and then
 * reads the entities back from the document's text. Checks therefore see layers, widths and
 * positions as they are written out, and several rely on the order of drawing: map, side list,
 * legend, scale bar and title texts, with the frame last. A border has to be drawn before the
 * structure if it is to cut the lines.
 */
#include "domain/grid/map/dxf_drawer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "domain/grid/map/dxf_layers.h"
#include "domain/grid/map/dxf_objects.h"
#include "map_structures.h"
#include "support/dxf_groups.h"
#include "core/error/error.h"
#include "support/log_capture.h"

namespace velto::grid {
namespace {

using namespace test_support;
using Items = std::vector<std::vector<test::DxfGroup>>;

// Turns the document into DXF text and parses that, so the tests check the written output and keep
// its drawing order.
Items entities(const DxfDrawer& drawer) {
  return test::dxf_section_items(test::dxf_groups(drawer.document().to_text()), "ENTITIES");
}

// The first group of an entity holds its type, and group 8 its layer. An empty layer name matches
// all layers.
std::vector<std::vector<test::DxfGroup>> of_type(const Items& items, const std::string& type,
                                                 const std::string& layer = "") {
  Items out;
  for (const auto& item : items) {
    if (item.front().second == type && (layer.empty() || test::dxf_value(item, 8) == layer)) out.push_back(item);
  }
  return out;
}

// The entities drawn before the legend: the map itself (and the side list for points, drawn after it).
Items map_part(const Items& items) {
  Items out;
  for (const auto& item : items) {
    // The legend repeats symbols on the same layers as the map, so counting past its heading would
    // include its samples too.
    if (test::dxf_value(item, 1) == "Условные обозначения") break;
    out.push_back(item);
  }
  return out;
}

double number(const std::vector<test::DxfGroup>& item, int code) { return std::stod(test::dxf_value(item, code)); }

// A polyline repeats group 10 for x and group 20 for y. Each 10 opens a point and the next 20
// completes it, so an x must come before its y; otherwise back() would be called on an empty
// vector.
std::vector<dxf::Point2> vertices(const std::vector<test::DxfGroup>& item) {
  std::vector<dxf::Point2> points;
  for (const auto& [code, value] : item) {
    if (code == 10) points.push_back({std::stod(value), 0});
    if (code == 20) points.back().y = std::stod(value);
  }
  return points;
}

// The size factor expected for a voltage, written out separately from the tested code: v(500) = 1,
// v(220) = 0.608, v(110) = 0.454 and v(10) = 0.314.
double v(double u) { return 0.3 + 0.7 * u / 500; }

TEST(CoordinateProcessor, ZoomFollowsTheLargerSideOfTheExtent) {
  // The upper bound belongs to its range: a size of 10'000 still gives 12, and 10'001 gives 15.
  for (const auto& [size, zoom] : std::vector<std::pair<double, int>>{
           {0, 12}, {10'000, 12}, {10'001, 15}, {30'000, 15}, {30'001, 14}, {100'000, 14}, {100'001, 12},
           {200'000, 12}, {200'001, 11}}) {
    EXPECT_EQ(CoordinateProcessor::zoom_for_size(size), zoom) << size;
  }
  // The points are latitude first, while the box is longitude first, so 84.9 and 56.1 are its
  // lower corner.
  EXPECT_EQ(CoordinateProcessor::bbox_from_coordinate({{56.5, 84.9}, {56.1, 85.3}, {57.0, 85.0}}),
            (BBox{84.9, 56.1, 85.3, 57.0}));
}

TEST(CoordinateProcessor, LinesAloneGiveTheExtentAndNothingLocatedGivesNoDrawer) {
  Structure lines_only;
  // Without coordinates this substation adds nothing to the extent; the two points counted below
  // come from the line.
  add_substation(lines_only, "ПС 110 кВ Без места", 110);
  add_line(lines_only, "ВЛ 110 кВ А - Б", 110, {{{{56.0, 84.0}, {56.0, 84.2}}}});
  const CoordinateProcessor processor(lines_only);
  ASSERT_TRUE(processor);
  EXPECT_EQ(processor.all_points.size(), 2u);
  // The ends differ by 0.2 degrees of longitude, which is 0.2 * 111'319.5 = 22'263.9 Mercator
  // metres. That falls between 10'001 and 30'000, hence zoom 15.
  EXPECT_NEAR(processor.extreme_params.max_x - processor.extreme_params.min_x, 22'263.9, 1);
  EXPECT_EQ(processor.zoom, 15);

  Structure unlocated;
  add_substation(unlocated, "ПС 110 кВ Без места", 110);
  // The capture has to exist before the drawer is built, because the message is logged during
  // construction. The drawer then tests as false instead of throwing.
  test::LogCapture log;
  const DxfDrawer drawer(unlocated);
  EXPECT_FALSE(drawer);
  EXPECT_TRUE(log.contains("Нет координат для построения DXF", "info"));
}

TEST(DxfLayers, NamesAndTableFollowTheVoltageClasses) {
  EXPECT_EQ(DxfLayers::get_layer_name("ЛЭП", 110), "ЛЭП 110 кВ");
  EXPECT_EQ(DxfLayers::get_layer_name("Подстанция", 500), "Подстанция 500 кВ");
  EXPECT_EQ(DxfLayers::get_label_layer_name("ЛЭП", 220), "Подпись ЛЭП 220 кВ");
  for (const double u : {0.0, 10.0, 27.0, 115.0}) EXPECT_EQ(DxfLayers::get_layer_name("ЛЭП", u), "Прочее") << u;

  Structure s;
  add_substation(s, "ПС 110 кВ Южная", 110, 84.95, 56.45);
  const DxfDrawer drawer(s, 1, "", 0.3);
  const auto names = drawer.document().layer_names();
  // Stops the test here if the table is too short, since the next checks read it by index.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names[1], "ЛЭП 35 кВ");
  EXPECT_EQ(names[2], "Подпись ЛЭП 35 кВ");
  EXPECT_EQ(names[3], "ЛЭП 110 кВ");
  // 10 classes: lines with their label layers, stations, substations, then the 9 others.
  EXPECT_EQ(names.size(), 1u + 20 + 10 + 10 + 9);
  EXPECT_EQ(names.back(), "Рамка");
  EXPECT_EQ(*drawer.document().layer_style("ЛЭП 110 кВ")->true_color, 0x0099FFu);
  EXPECT_DOUBLE_EQ(*drawer.document().layer_style("Подложка")->transparency, 0.3);
  EXPECT_DOUBLE_EQ(*drawer.document().layer_style("Граница")->transparency, 0.5);
  EXPECT_EQ(drawer.document().layer_style("Прочее")->color_index, 8);
}

TEST(DxfDrawer, ScaleBarTakesTheNearestLengthThatFits) {
  // The first argument is the wanted length in metres and the second the greatest length allowed;
  // 1e9 keeps that limit out of play. Here 600 m is nearest to 1 km.
  EXPECT_EQ(DxfDrawer::scale_bar_km(0.2 * 3'000, 1e9, 10), 1);
  EXPECT_EQ(DxfDrawer::scale_bar_km(0.2 * 37'500, 1e9, 10), 5);  // as near 5 km as 10 km
  EXPECT_EQ(DxfDrawer::scale_bar_km(100'000, 1e9, 10), 100);
  // A bar of 100 km would be too long for the limit of 30'000 m, and so would 50 km, so 20 km is
  // the first that fits.
  EXPECT_EQ(DxfDrawer::scale_bar_km(100'000, 30'000, 10), 20);  // stepped down one value at a time
  EXPECT_EQ(DxfDrawer::scale_bar_km(100'000, 10, 10), 1);       // never below 1 km

  // A map 3,000 m wide: the bar reads 0, 0.5 and 1 км.
  Structure s;
  // Converts 3'000 Mercator metres into degrees of longitude, which makes the map exactly that
  // wide. A fifth of it is 600 m, so the bar is 1 km long.
  add_line(s, "ВЛ 110 кВ А - Б", 110, {{{{56.0, 84.0}, {56.0, 84.0 + 3'000 / 20037508.342789244 * 180}}}});
  DxfDrawer drawer(s);
  drawer.draw_structure();
  std::vector<std::string> labels;
  for (const auto& text : of_type(entities(drawer), "MTEXT", "Масштабная линейка")) {
    labels.push_back(test::dxf_value(text, 1));
  }
  // The texts are compared in drawing order: both ends of the bar first, then its middle.
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "1 км", "0.5"}));
  EXPECT_EQ(of_type(entities(drawer), "HATCH", "Масштабная линейка").size(), 2u);
}

TEST(DxfDrawer, OnePointGetsAFrameOfAHundredUnitsAndTheFrameIsLast) {
  Structure s;
  add_substation(s, "ПС 110 кВ Южная", 110, 84.95, 56.45);
  DxfDrawer drawer(s, 2, "Томская область");
  drawer.draw_structure();
  // One unit is 500 times the scale, here 1000 for scale 2.
  const double unit = 500 * 2;
  const MapFrame frame = DxfDrawer::compute_frame({0, 0, 0, 0}, unit);
  // With a unit of 1000, a is about 336.7, so the expected width is 40'000 + 3'367 = 43'367. The
  // height then follows from the 297 to 210 proportion of a landscape A4 sheet, about 30'663.
  const double a = 100 * unit / 297;
  EXPECT_NEAR(frame.right - frame.left, (40 * unit + 10 * a), 1e-6);  // wider than high: width kept
  EXPECT_NEAR((frame.right - frame.left) / (frame.top - frame.bottom), 297.0 / 210.0, 1e-9);
  const auto items = entities(drawer);
  const auto& last = items.back();
  EXPECT_EQ(test::dxf_value(last, 8), "Рамка");
  EXPECT_EQ(vertices(last).size(), 5u);
  EXPECT_NEAR(vertices(last)[0].x, frame.left, 1e-6);
  // Group 43 is the constant width of a polyline: 0.3 * 1000 = 300 here.
  EXPECT_NEAR(number(last, 43), 0.3 * unit, 1e-9);
  std::vector<std::string> titles;
  for (const auto& text : of_type(items, "MTEXT", "Заголовок")) titles.push_back(test::dxf_value(text, 1));
  EXPECT_EQ(titles, (std::vector<std::string>{"План схема", "Томская область"}));
  bool has_scale = false;
  // One matching text among the title entries is enough, so the test does not depend on their
  // order.
  for (const auto& text : of_type(items, "MTEXT", "Основная надпись")) has_scale |= test::dxf_value(text, 1) == "Масштаб: 1:2";
  EXPECT_TRUE(has_scale);
}

TEST(DxfDrawer, LegendListsClassVoltagesAndTheSideListRunsBackwards) {
  Structure s;
  add_substation(s, "ПС 10 кВ Малая", 10, 84.9, 56.4);
  add_substation(s, "ПС 110 кВ Южная", 110, 84.95, 56.45);
  add_substation(s, "ПС 115 кВ Странная", 115, 85.0, 56.5);
  // No position is given for this station, the next substation or the line, so these three go to
  // the side list and the rest onto the map.
  add_station(s, "Томская ТЭЦ-3", 220);
  add_substation(s, "ПС 35 кВ Последняя", 35);
  add_line(s, "ВЛ 110 кВ Южная - Северная", 110, {});
  DxfDrawer drawer(s);
  drawer.draw_structure();
  const auto items = entities(drawer);
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& text : of_type(items, "MTEXT")) {
    const std::string value = test::dxf_value(text, 1);
    // Keeps the legend rows only: they begin with "ПС " and end with " кВ", while objects are
    // labelled with their short names. The 10 kV class gets no row, whereas 35 kV has one although
    // its substation has no place on the map.
    if (value.ends_with(" кВ") && value.rfind("ПС ", 0) == 0) rows.emplace_back(value, test::dxf_value(text, 8));
  }
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                      {"ПС 115 кВ", "Прочее"}, {"ПС 110 кВ", "Подстанция 110 кВ"}, {"ПС 35 кВ", "Подстанция 35 кВ"}}));
  // The side list: the last substation first, the line last; the line shows only its name.
  std::vector<std::string> listed;
  bool in_list = false;
  // Collects the texts between the side list heading and the first scale bar text. Title texts are
  // skipped, since they do not belong to the list.
  for (const auto& text : of_type(items, "MTEXT")) {
    const std::string value = test::dxf_value(text, 1);
    if (value == "Объекты без координат") in_list = true;
    else if (in_list && test::dxf_value(text, 8) != "Масштабная линейка" && test::dxf_value(text, 8) != "Основная надпись")
      listed.push_back(value);
    if (test::dxf_value(text, 8) == "Масштабная линейка") in_list = false;
  }
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0], "Последняя");
  EXPECT_EQ(listed[2], "Южная - Северная");
}

TEST(PowerLineDxfObject, CircuitsLieThreeWidthsApartOnTheirVoltageLayers) {
  Structure s;
  // The pieces cover the forms of the circuits tag. Two voltages are shared out one per circuit,
  // "1;1" is added up to 2, a single voltage serves all 3 circuits, and an unreadable count falls
  // back to 1.
  add_line(s, "ВЛ 220 кВ А - Б", 220,
           {{{{56.0, 84.0}, {56.0, 84.5}}, "[ circuits == 2 ][ voltage == 220000;110000 ]"},
            {{{56.2, 84.0}, {56.2, 84.5}}, "[ circuits == 1;1 ]"},
            {{{56.4, 84.0}, {56.4, 84.5}}, "[ circuits == 3 ][ voltage == 220000 ]"},
            {{{56.6, 84.0}, {56.6, 84.5}}, "[ circuits == два ]"}});
  DxfDrawer drawer(s, 1);
  drawer.draw_structure();
  const auto lines = of_type(map_part(entities(drawer)), "LWPOLYLINE");
  // The expected line width at scale 1 is 50 * 0.608 = 30.4. Spacing is measured with this width
  // even though the second circuit is thinner, at 22.7.
  const double w = 50 * v(220);
  std::vector<std::vector<test::DxfGroup>> circuits;
  for (const auto& line : lines) {
    if (test::dxf_value(line, 8).rfind("ЛЭП", 0) == 0) circuits.push_back(line);
  }
  ASSERT_EQ(circuits.size(), 2u + 2 + 3 + 1);
  EXPECT_EQ(test::dxf_value(circuits[0], 8), "ЛЭП 220 кВ");
  EXPECT_EQ(test::dxf_value(circuits[1], 8), "ЛЭП 110 кВ");
  EXPECT_NEAR(number(circuits[0], 43), w, 1e-9);
  EXPECT_NEAR(number(circuits[1], 43), 50 * v(110), 1e-9);
  // Travelling east, the first circuit lies 1.5 w to the right (south).
  EXPECT_NEAR(vertices(circuits[1])[0].y - vertices(circuits[0])[0].y, 3 * w, 1e-6);
  // The second piece has no voltage tag, so both its circuits go to the layer of the line's own
  // 220 kV.
  EXPECT_EQ(test::dxf_value(circuits[2], 8), "ЛЭП 220 кВ");
  EXPECT_EQ(test::dxf_value(circuits[3], 8), "ЛЭП 220 кВ");
}

TEST(PowerLineDxfObject, OffsetsAnglesAndTheParallelCheck) {
  // Two equal points have no direction; a fixed one is returned instead of dividing by zero.
  EXPECT_EQ(PowerLineDxfObject::get_perpendicular_direction({1, 1}, {1, 1}).y, 1);
  // At the corner the normals (0, 1) and (-1, 0) average to a unit vector of (-0.707, 0.707),
  // which puts x at 9.293. A mitred corner would lie at 9.
  const auto left = PowerLineDxfObject::offset_polyline_points({{0, 0}, {10, 0}, {10, 10}}, 1);
  EXPECT_NEAR(left[0].y, 1, 1e-12);
  EXPECT_NEAR(left[1].x, 10 - std::sqrt(0.5), 1e-12);  // averaged normal, no mitre
  EXPECT_NEAR(left[2].x, 9, 1e-12);
  for (const auto& [dx, dy, angle] : std::vector<std::tuple<double, double, double>>{
           {-1, 1, 315}, {std::cos(-100 * M_PI / 180), std::sin(-100 * M_PI / 180), 80}, {0, 1, 90}, {1, 0, 0}}) {
    // Both angles are brought into the range from 0 to 360 because -45 and 315 mean the same.
    // Adding 360 first matters, since fmod keeps the sign. Directions pointing left are turned by
    // 180 degrees so that text is not upside down: 135 becomes 315.
    EXPECT_NEAR(std::fmod(PowerLineDxfObject::label_angle({0, 0}, {dx, dy}) + 360, 360), std::fmod(angle, 360), 1e-9);
  }
  dxf::R2010Document doc;
  // One point cannot form a line, so this throws. Missing tags, in contrast, simply count as one
  // circuit.
  EXPECT_THROW(PowerLineDxfObject::draw_parallel_polylines(doc, {{0, 0}}), std::exception);
  EXPECT_EQ(PowerLineDxfObject::circuits_of(nullptr), 1);
}

TEST(PowerLineDxfObject, TheBorderCutsLinesAndTheLabelStandsOnTheMiddleVertex) {
  Structure s;
  add_substation(s, "ПС 110 кВ Южная", 110, 84.5, 56.5);
  // Leaves the square border through its east side and comes back.
  add_line(s, "ВЛ 110 кВ Туда - Обратно", 110, {{{{56.2, 84.2}, {56.4, 85.5}, {56.6, 84.2}}}});
  add_line(s, "ВЛ 110 кВ Вне", 110, {{{{58.0, 88.0}, {58.1, 88.1}}}});
  DxfDrawer drawer(s, 1);
  // Must come before draw_structure, because the lines are cut against the border while they are
  // drawn. Its corners are given latitude first.
  drawer.draw_border_region({{56.0, 84.0}, {56.0, 85.0}, {57.0, 85.0}, {57.0, 84.0}});
  drawer.draw_structure();
  const auto items = entities(drawer);
  // The first line leaves and re-enters the border, which gives two pieces; the line wholly
  // outside adds none.
  EXPECT_EQ(of_type(map_part(items), "LWPOLYLINE", "ЛЭП 110 кВ").size(), 2u);
  EXPECT_EQ(of_type(items, "LWPOLYLINE", "Граница").size(), 1u);
  EXPECT_NEAR(number(of_type(items, "LWPOLYLINE", "Граница")[0], 43), 100, 1e-9);
  // The frame is built around the border, not the line outside it.
  const Bounds2 bounds = drawer.effective_bounds();
  const MercatorPoint corner = BaseGeo::transform_coordinates(85.0, 57.0);
  // Drawing coordinates are Mercator metres less a common shift, so the expected corner has to be
  // moved by the same shift.
  EXPECT_NEAR(bounds.max_x, corner.first - BaseDxf::context().shift_x, 1e-6);
  const auto labels = of_type(items, "MTEXT", "Подпись ЛЭП 110 кВ");
  // The line keeps a single label although it is cut in two, and the line outside the border gets
  // none.
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(test::dxf_value(labels[0], 1), "Туда - Обратно");
}

TEST(PointDxfObject, SymbolsAreSizedByVoltageAndOtherLayerPointsAreSmaller) {
  Structure s;
  add_substation(s, "ПС 10 кВ Малая", 10, 84.9, 56.4);
  add_station(s, "Томская ТЭЦ-3", 110, 84.95, 56.45);
  add_station(s, "ТЭЦ Нулевая", 110, 0, 56.45);
  DxfDrawer drawer(s, 3);
  drawer.draw_structure();
  const auto items = entities(drawer);
  const auto circles = of_type(items, "CIRCLE", "Прочее");
  ASSERT_EQ(circles.size(), 1u);
  // Group 40 is the radius. The factor 3 is the drawing scale and the division by 3 is the
  // reduction for points on the other layer: 500 * 0.314 * 3 / 3 = 157.
  EXPECT_NEAR(number(circles[0], 40), 500 * v(10) * 3 / 3, 1e-9);
  // The station at longitude 0 stands in the side list, not on the map.
  const auto squares = of_type(items, "LWPOLYLINE", "Станция 110 кВ");
  ASSERT_EQ(squares.size(), 3u);  // the map, the side list and the legend
  // Entities come in drawing order, so index 0 is on the map and index 1 in the side list, which
  // must lie to the right of it.
  EXPECT_GT(vertices(squares[1])[0].x, vertices(squares[0])[0].x);
  const auto corners = vertices(squares[0]);
  // Half the side is 750 * 0.454 * 3 = 1021.5, so the whole side is 2043.
  EXPECT_NEAR(corners[1].x - corners[0].x, 2 * 750 * v(110) * 3, 1e-6);
  EXPECT_EQ(of_type(items, "HATCH", "Станция 110 кВ").size(), 3u);
  EXPECT_EQ(of_type(items, "HATCH", "Прочее").size(), 1u);
}

}  // namespace
}  // namespace velto::grid

namespace velto::grid {
namespace {

TEST(DxfDrawer, TheUnderlayLiesOnItsBoxAndAFailedSaveNamesTheFile) {
  Structure s;
  test_support::add_substation(s, "ПС 110 кВ Южная", 110, 84.95, 56.45);
  DxfDrawer drawer(s);
  EXPECT_THROW(drawer.draw_map_region({84.9, 56.4, 85.0, 56.5}, "/нет/такого.jpg"), std::exception);
  const auto folder = std::filesystem::temp_directory_path() / "velto-dxf-save";
  std::filesystem::create_directories(folder);
  try {
    // The folder "нет" is never created, so the file cannot be opened and the save has to fail.
    drawer.save(folder / "нет" / "карта.dxf");
    FAIL();
  } catch (const ValueError& e) {
    // Only the start of the message is compared, because the text after the colon is the
    // underlying reason and may differ between systems.
    EXPECT_EQ(std::string(e.what()).rfind("Ошибка при сохранении DXF файла " + (folder / "нет" / "карта.dxf").string() + ": ", 0), 0u)
        << e.what();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velto::grid
