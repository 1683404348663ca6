/*
 * Converts a small tied structure to JSON and back and checks that nothing is lost on the way.
 * small_structure supplies the objects, structure_to_dict writes links as ids, and
 * dict_to_structure turns the ids back into pointers between the new objects. The second test
 * edits the JSON before reading it, to show which defects are tolerated and which end in
 * ValueError.
 */
#include "domain/grid/structure_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/error/error.h"
#include "domain/grid/structure_builder.h"

namespace velto::grid {
namespace {

using OrderedJson = nlohmann::ordered_json;

ObjectArgs args_of(const std::string& type, const std::string& name, const std::string& id, double u) {
  ObjectArgs args;
  args.type_ = type;
  args.name = name;
  args.id = id;
  args.u_nom = u;
  args.print_ = false;
  return args;
}

// Covers the optional parts: a line piece with coordinates and tags and one without, a substation
// with a full location, one with only a region, and a station with no location at all.
Structure small_structure() {
  Structure structure;
  auto line = std::make_unique<PowerLines>(args_of("ЛЭП", "ВЛ 110 кВ Южная - Северная", "L1", 110));
  line->all_geo.emplace_back(std::vector<LatLon>{{56.1, 84.2}, {56.2, 84.3}}, RegionFields{"Томская область"},
                             "[ circuits == 2 ]");
  line->all_geo.emplace_back(std::nullopt, RegionFields{"Томская область", "РЭС"});
  structure.append(std::move(line));
  auto south = std::make_unique<Substation>(args_of("Подстанция", "ПС 110/10 Южная", "S1", 110));
  south->geo.emplace(84.2, 56.1, RegionFields{"Томская область", "Южный РЭС"}, 30);
  // No source was given in the arguments, so the list already holds an empty string and this
  // becomes the second entry.
  south->source.push_back("portal_tp");
  south->name->code_name = "ПС-1";
  structure.append(std::move(south));
  auto north = std::make_unique<Substation>(args_of("Подстанция", "ПС 110 кВ Северная", "S2", 110));
  north->geo.emplace(0, 0, RegionFields{"Томская область"});
  structure.append(std::move(north));
  auto plant = std::make_unique<Station>(args_of("Станция", "Томская ТЭЦ-3", "G1", 0));
  structure.append(std::move(plant));
  // Ties before the empty slot is added, so Южная and Северная hold slots 0 and 1.
  BuilderStructure::tie_all_objects(structure, false);
  // Index 5 lies past the end, yet only one slot is added: the ids come out as S1, S2, null.
  structure.power_lines[0]->add_adjacent_object(5, nullptr);  // an empty tap slot survives the trip
  return structure;
}

TEST(StructureFile, KeysInOrderAndRoundTrip) {
  const Structure structure = small_structure();
  const OrderedJson data = structure_to_dict(structure);
  std::vector<std::string> top;
  for (const auto& item : data.items()) top.push_back(item.key());
  EXPECT_EQ(top, (std::vector<std::string>{"version", "built_at", "power_lines", "stations", "substations"}));
  EXPECT_NE(data["built_at"].get<std::string>().find("+00:00"), std::string::npos);
  std::vector<std::string> keys;
  for (const auto& item : data["substations"][0].items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"type_", "id", "name", "name_code", "u_nom", "all_u_nom", "source", "kind",
                                            "tags", "power", "year_montage", "year_dismantling", "geo",
                                            "u_adjacent_ids"}));
  // Voltages become text keys with a decimal part, so 110 is written as "110.0".
  EXPECT_EQ(data["substations"][0]["u_adjacent_ids"].dump(), R"({"110.0":["L1"]})");
  EXPECT_EQ(data["power_lines"][0]["adjacent_ids"].dump(), R"(["S1","S2",null])");

  // Goes through text, so the check covers what a file would hold and not just the JSON object in
  // memory.
  const Structure back = dict_to_structure(OrderedJson::parse(data.dump()));
  ASSERT_EQ(back.power_lines.size(), 1u);
  ASSERT_EQ(back.substations.size(), 2u);
  ASSERT_EQ(back.stations.size(), 1u);
  const PowerLines& line = *back.power_lines[0];
  // Links must point at the objects inside back, not at those of the first structure.
  EXPECT_EQ(line.adjacent_object,
            (std::vector<PointObject*>{back.substations[0].get(), back.substations[1].get(), nullptr}));
  EXPECT_EQ(line.all_geo[0].coordinates, structure.power_lines[0]->all_geo[0].coordinates);
  EXPECT_EQ(line.all_geo[0].tags_osm->at("circuits"), "2");
  EXPECT_FALSE(line.all_geo[1].coordinates);
  EXPECT_FALSE(line.all_geo[1].tags_osm);
  const Substation& south = *back.substations[0];
  EXPECT_EQ(south.id, "S1");
  EXPECT_EQ(south.source, (std::vector<std::string>{"", "portal_tp"}));
  EXPECT_EQ(south.all_u_nom, (std::set<double>{110, 10}));
  EXPECT_EQ(south.name->code_name, "ПС-1");
  EXPECT_EQ(south.geo->RES, "Южный РЭС");
  EXPECT_EQ(south.geo->level_accuracy, 30);
  EXPECT_EQ(south.u_adjacent_object.at(110), (std::vector<PowerLines*>{back.power_lines[0].get()}));
  EXPECT_FALSE(back.stations[0]->geo);
  // Writing the restored lines again must give the same text, key order included.
  EXPECT_EQ(structure_to_dict(back)["power_lines"].dump(), data["power_lines"].dump());
}

TEST(StructureFile, ReadingEdgeCases) {
  OrderedJson data = structure_to_dict(small_structure());
  // An unknown id leaves an empty slot here, which keeps the positions of the ends. In the voltage
  // lists below it is simply left out, so two ids give one line.
  data["power_lines"][0]["adjacent_ids"] = OrderedJson::array({"S1", "nobody"});
  data["substations"][0]["u_adjacent_ids"] = OrderedJson::object({{"110.0", OrderedJson::array({"nobody", "L1"})}});
  // A stored zero does not survive reading: the voltage comes back as 110, the figure in the name.
  data["substations"][1]["u_nom"] = 0;
  data["substations"][1]["name"] = "ПС 110 кВ Лесная";
  const Structure back = dict_to_structure(data);
  EXPECT_EQ(back.power_lines[0]->adjacent_object[1], nullptr);
  EXPECT_EQ(back.substations[0]->u_adjacent_object.at(110).size(), 1u);
  EXPECT_EQ(back.substations[1]->u_nom, 110);

  OrderedJson outside = data;
  // This point lies far from Tomsk, and the whole structure is refused instead of dropping the
  // location.
  outside["substations"][0]["geo"]["lon"] = 10.0;
  outside["substations"][0]["geo"]["lat"] = 50.0;
  EXPECT_THROW(dict_to_structure(outside), ValueError);
  OrderedJson missing = data;
  // A missing key is an error even for a field that may be empty; no default is filled in.
  missing["stations"][0].erase("kind");
  EXPECT_THROW(dict_to_structure(missing), ValueError);
  EXPECT_THROW(dict_to_structure(OrderedJson::object({{"stations", OrderedJson::array()}})), ValueError);
}

}  // namespace
}  // namespace velto::grid
