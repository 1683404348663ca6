/*
 * Checks the grid objects themselves: how constructor arguments and the parsed name fill their
 * fields, how two objects are judged similar, and how one is merged into another. Two helpers
 * build substations and lines with only the fields a test needs, and the tests then compare, merge
 * or inspect the results. Later tests cover what the objects lean on: region keys, coordinates,
 * colours, line lengths, bounding boxes and tag text. Zero voltage or zero coordinates count as
 * unknown in the comparison and merge tests.
 */
#include "domain/grid/energy_objects.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/grid/bbox.h"
#include "domain/grid/line_wires.h"
#include "domain/grid/object_registry.h"
#include "domain/grid/osm_tags.h"
#include "domain/grid/voltage_colors.h"
#include "vocabulary/grid/regions.h"

namespace velto::grid {
namespace {

// Builds a substation that has a region even when the test gives no position. The default 0, 0
// then counts as no coordinates, which leaves the region to decide the comparison.
std::unique_ptr<Substation> substation(const std::string& name, double u_nom, const std::string& region,
                                       double lon = 0, double lat = 0, int accuracy = 1) {
  ObjectArgs args;
  args.type_ = "Подстанция";
  args.name = name;
  args.u_nom = u_nom;
  args.print_ = false;
  auto object = std::make_unique<Substation>(args);
  object->geo.emplace(lon, lat, RegionFields{region}, accuracy);
  return object;
}

std::unique_ptr<PowerLines> line(const std::string& name, double u_nom, const std::vector<std::string>& regions) {
  ObjectArgs args;
  args.type_ = "ЛЭП";
  args.name = name;
  args.u_nom = u_nom;
  args.print_ = false;
  auto object = std::make_unique<PowerLines>(args);
  // A line holds a list of located pieces, not one point. Each region adds a piece without
  // coordinates, so an empty region list gives a line with no geography at all.
  for (const auto& region : regions) object->all_geo.emplace_back(std::nullopt, RegionFields{region});
  return object;
}

TEST(EnergyObjects, ConstructionTakesVoltagesKindAndNumbers) {
  ObjectArgs args;
  args.type_ = "Подстанция";
  args.name = "ПС 110/10 Рулонная";
  // The voltage may be given as text. It overrides the highest voltage read from the name, so
  // u_max becomes 35, while the full name and the set of all voltages keep 110 and 10 from the
  // name.
  args.u_nom = std::string("35");
  args.id = std::string("A-17");
  // Spaces are trimmed and the decimal comma is accepted, giving 12.5.
  args.power = std::string(" 12,5 ");
  args.year_montage = std::int64_t{2027};
  args.print_ = false;
  const Substation object(args);
  EXPECT_EQ(object.u_nom, 35);
  EXPECT_EQ(object.name->u_max, 35);
  EXPECT_EQ(object.name->full_name, "ПС 110 кВ Рулонная");
  EXPECT_EQ(object.all_u_nom, (std::set<double>{110, 10}));
  EXPECT_EQ(object.id, "A-17");
  EXPECT_EQ(object.power, 12.5);
  EXPECT_EQ(object.year_montage, 2027);
  EXPECT_EQ(object.kind, "ПС");

  ObjectArgs classes;
  classes.type_ = "Подстанция";
  classes.name = "Лесная";
  // The list is in volts and is turned into 110 and 35 kV before the highest is picked.
  classes.all_u_nom = std::string("110000;35000");
  classes.print_ = false;
  const Substation from_classes(classes);
  EXPECT_EQ(from_classes.u_nom, 110);  // the highest class when no voltage is given

  ObjectArgs bad = classes;
  bad.power = std::string("много");
  // Text that is no number makes the constructor throw, so no half-filled object comes into being.
  EXPECT_THROW(Substation{bad}, ValueError);
}

TEST(EnergyObjects, StationKindWordAndGeneratedIds) {
  ObjectArgs args;
  args.type_ = "Станция";
  args.name = "Южная ГРЭС-2";
  // This kind is only a fallback. A kind word found in the name replaces it, as ГРЭС does here,
  // while "Северная" has none and keeps ТЭС.
  args.kind = "ТЭС";
  args.print_ = false;
  const Station grs(args);
  EXPECT_EQ(grs.kind, "ГРЭС");
  args.name = "Северная";
  const Station plain(args);
  EXPECT_EQ(plain.kind, "ТЭС");
  // Ids without a source id follow each other across kinds.
  ObjectArgs line_args;
  line_args.type_ = "ЛЭП";
  line_args.name = "ВЛ А - Б";
  line_args.print_ = false;
  const PowerLines next(line_args);
  // The comparison depends on construction order: grs, plain, then next. Another object built
  // without an id in between would take a number and break the step of 1.
  EXPECT_EQ(std::stoll(next.id), std::stoll(plain.id) + 1);
  EXPECT_EQ(std::stoll(plain.id), std::stoll(grs.id) + 1);
}

TEST(EnergyObjects, TypeByName) {
  // "ПС Вл" is a substation although it contains the letters вл, so the ПС mark outranks the line
  // mark. A name with no known mark, such as "Котельная", falls back to a substation.
  const std::pair<const char*, const char*> cases[] = {
      {"ПС 110 кВ Лесная", "Подстанция"}, {"Южная ГЭС", "Станция"}, {"ВЛ 110 кВ А - Б", "ЛЭП"},
      {"Котельная", "Подстанция"},         {"ПС Вл", "Подстанция"},  {"Свлово", "ЛЭП"}};
  for (const auto& [name, type] : cases) EXPECT_EQ(get_type_by_name(name), type) << name;
  // The type is left out of the arguments, so the factory has to choose the class from the name
  // alone.
  const auto object = object_energy_by_name("ВЛ 110 кВ А - Б", ObjectArgs{.print_ = false});
  EXPECT_NE(dynamic_cast<PowerLines*>(object.get()), nullptr);
}

TEST(EnergyObjects, PointSimilarity) {
  const auto lesnaya = substation("ПС 110 кВ Лесная", 110, "Томская область");
  // An unknown voltage of 0 does not conflict with 110, but a known 35 does, and so does another
  // region.
  EXPECT_TRUE(lesnaya->is_similar_to(*substation("Лесная", 0, "Томская область")));
  EXPECT_FALSE(lesnaya->is_similar_to(*substation("Лесная", 35, "Томская область")));
  EXPECT_FALSE(lesnaya->is_similar_to(*substation("Лесная", 110, "Омская область")));

  const auto placed = substation("ПС 110 кВ Лесная", 110, "Томская область", 85.0, 56.5);
  // At accuracy 1 the limit lies between 0.004 and 0.006 degrees of longitude here. An accuracy of
  // 30 on just one of the two objects widens it to somewhere between 0.1 and 0.2 degrees.
  EXPECT_TRUE(placed->is_similar_to(*substation("Лесная", 110, "Томская область", 85.004, 56.5)));
  EXPECT_FALSE(placed->is_similar_to(*substation("Лесная", 110, "Томская область", 85.006, 56.5)));
  EXPECT_TRUE(placed->is_similar_to(*substation("Лесная", 110, "Томская область", 85.1, 56.5, 30)));
  EXPECT_FALSE(placed->is_similar_to(*substation("Лесная", 110, "Томская область", 85.2, 56.5, 30)));
}

TEST(EnergyObjects, LineSimilarityAndMerge) {
  auto with_region = line("ВЛ 110 кВ Южная - Северная", 110, {"Томская область"});
  EXPECT_TRUE(with_region->is_similar_to(*line("ВЛ 110 кВ Южная - Северная", 110, {})));
  EXPECT_FALSE(with_region->is_similar_to(*line("ВЛ 110 кВ Южная - Северная", 110, {"Томская область"})));
  EXPECT_TRUE(with_region->is_similar_to(*line("ВЛ 110 кВ Южная - Северная", 110, {"Омская область"})));

  const auto other = line("ВЛ 110 кВ Южная - Северная", 0, {"Омская область"});
  other->source = {"osm"};
  other->power = 7;
  // Merging appends the lists, so 1 + 1 pieces and 2 + 2 ends remain. The missing power is taken
  // from the other line, while its unknown voltage of 0 must not overwrite 110.
  with_region->merge(*other);
  EXPECT_EQ(with_region->all_geo.size(), 2u);
  EXPECT_EQ(with_region->adjacent_object.size(), 4u);
  EXPECT_EQ(with_region->power, 7);
  EXPECT_EQ(with_region->u_nom, 110);
}

TEST(EnergyObjects, PointMergeTakesEmptyFields) {
  auto target = substation("ПС 110 кВ Лесная", 110, "Томская область");
  auto source = substation("Лесная", 110, "Томская область", 85, 56.5);
  source->geo->RES = "Северный РЭС";
  source->source = {"portal_tp"};
  source->all_u_nom = {10};
  // Only gaps are filled from the source: the position and the RES value are copied, but the
  // target keeps its own name. The sets of voltages are united, and the new source is added after
  // the empty one already there.
  target->merge(*source);
  EXPECT_EQ(target->source, (std::vector<std::string>{"", "portal_tp"}));
  EXPECT_EQ(target->geo->lon, 85);
  EXPECT_EQ(target->geo->lat, 56.5);
  EXPECT_EQ(target->geo->RES, "Северный РЭС");
  EXPECT_EQ(target->all_u_nom, (std::set<double>{110, 10}));
  EXPECT_EQ(target->name->init_name, "ПС 110 кВ Лесная");
}

TEST(Geography, ShortRegionNamesAreDistinct) {
  const std::pair<const char*, const char*> cases[] = {
      {"Республика Саха (Якутия)", "саха"},
      {"Ханты-Мансийский автономный округ - Югра", "ханты-мансийский"},
      {"Ненецкий АО", "ненецкий"},
      {"Кемеровская область", "кемеровская"},
      {"Донецкая Народная Республика", "донецкая народная"},
      {"", ""}};
  for (const auto& [region, key] : cases) EXPECT_EQ(BaseGeo::get_short_region_name(region), key);
  // A set drops duplicates, so if two regions were shortened to the same key it would hold fewer
  // than 89 entries and the last check would fail.
  std::set<std::string> keys;
  for (const auto& region : ALL_REGION_NAME()) keys.insert(BaseGeo::get_short_region_name(region));
  EXPECT_EQ(ALL_REGION_NAME().size(), 89u);
  EXPECT_EQ(keys.size(), 89u);
}

TEST(Geography, CoordinatesAndTransform) {
  // Arguments are longitude, then latitude. The point (10, 50) is out of range, yet a longitude of
  // 0 passes even with latitude 10. The accepted area also reaches across the 180th meridian to
  // -170.
  EXPECT_THROW(GeoPoint(10, 50), ValueError);
  EXPECT_NO_THROW(GeoPoint(0, 10));
  EXPECT_NO_THROW(GeoPoint(-170, 65));
  EXPECT_EQ(GeoPoint(84.123456, 56.5).lon, 84.1235);
  // Pairs are written latitude first and separated by semicolons; blank pieces are skipped. Empty
  // text gives no value instead of an empty list, and a piece with three numbers throws.
  const auto pairs = BaseGeo::coordinates_from_str("56.1, 84.2; ; 56.3,84.4 ");
  ASSERT_TRUE(pairs);
  EXPECT_EQ(*pairs, (std::vector<LatLon>{{56.1, 84.2}, {56.3, 84.4}}));
  EXPECT_FALSE(BaseGeo::coordinates_from_str(""));
  EXPECT_THROW(BaseGeo::coordinates_from_str("56.1, 84.2, 3"), ValueError);
  EXPECT_EQ(BaseGeo::center(*pairs), (std::pair<double, double>{56.2, 84.3}));

  // This call takes longitude first, whereas the list version below takes latitude first, hence
  // the swapped 60 and 30. The result is in Web Mercator metres: 30 / 180 * 20037508.34 =
  // 3339584.72.
  const auto [x, y] = BaseGeo::transform_coordinates(30, 60);
  EXPECT_NEAR(x, 3339584.72, 0.1);
  EXPECT_NEAR(y, 8399737.89, 0.1);
  const auto line_points = BaseGeo::list_transform_coordinates({{60, 30}});
  EXPECT_NEAR(line_points[0].first, 3339584.72, 0.1);
}

TEST(GridHelpers, ColoursLengthsBoxesTags) {
  EXPECT_EQ(get_color_for_u(110), "#0099FF");
  EXPECT_EQ(get_color_for_u(11), "#6600CC");
  EXPECT_EQ(get_color_for_u(0.38), "#7F7F7F");
  EXPECT_EQ(hex_to_rgb("#0099FF"), std::make_tuple(0, 153, 255));
  EXPECT_THROW(hex_to_rgb("#09F"), ValueError);

  // A value of 41 at 110 gives 41 / 0.41 = 100. For 10 the result is 0, not an error.
  EXPECT_NEAR(calculate_lep_length(41, 110), 100, 1e-9);
  EXPECT_EQ(calculate_lep_length(41, 10), 0);
  // The third argument is the floor of the scale: 0.3 + 0.7 * 250 / 500 = 0.65.
  EXPECT_DOUBLE_EQ(calculate_voltage_coefficient(250, 500, 0.3), 0.65);

  EXPECT_EQ(bbox_from_str("[30.1, 59.8, 30.6, 60.1]"), (BBox{30.1, 59.8, 30.6, 60.1}));
  // A box is given as west, south, east, north. Text with west greater than east is refused, as is
  // one with fewer than four numbers.
  EXPECT_THROW(bbox_from_str("30.6,59.8,30.1,60.1"), ValueError);
  EXPECT_THROW(bbox_from_str("30.6,59.8"), ValueError);
  // The point is passed latitude first, although the box starts with longitude.
  EXPECT_TRUE(is_in_bbox(60, 30.3, {30.1, 59.8, 30.6, 60.1}));
  EXPECT_FALSE(is_in_bbox(60.2, 30.3, {30.1, 59.8, 30.6, 60.1}));
  EXPECT_TRUE(is_in_bbox(65, -175, {170, 60, -170, 70}));  // across the 180th meridian

  // A tag needs the double equals sign; a single one throws. The semicolon inside a value is kept
  // as text for later splitting.
  const auto tags = OsmTags::in_dict("[ power == line ][ voltage == 110000;35000 ][ circuits == 2 ]");
  EXPECT_EQ(tags, (std::map<std::string, std::string>{{"power", "line"}, {"voltage", "110000;35000"}, {"circuits", "2"}}));
  EXPECT_TRUE(OsmTags::in_dict("[]").empty());
  EXPECT_THROW(OsmTags::in_dict("[ power = line ]"), ValueError);
}

}  // namespace
}  // namespace velto::grid
