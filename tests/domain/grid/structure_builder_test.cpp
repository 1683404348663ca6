/*
 * Builds grid structures from small CIM, portal, energy-base and OSM files and checks how objects
 * are merged and how lines are tied to substations and stations. Readers first keep the rows of
 * the chosen regions; BuilderStructure then creates the structure from CIM rows and adds the other
 * sources to it, merging a row into an existing object or appending a new one. Tying comes last
 * because it links the objects present at that moment. The Tying tests skip the files and build
 * their objects directly in memory.
 */
#include "domain/grid/structure_builder.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "support/grid_sources.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::grid {
namespace {

using test::CimRow;

const std::string kTomsk = "Томская область";

// Five rows belong to Tomsk and one to Omsk, which the region filter should drop. The order
// matters: tests reach objects by index, so Южная is substations[0] and Северная is
// substations[1].
std::vector<CimRow> tomsk_cim() {
  return {{kTomsk, "ЛЭП", "ВЛ 110 кВ Южная - Северная", "L1", "110", "", "", "", ""},
          {kTomsk, "Подстанция", "ПС 110/10 Южная", "S1", "110", "110, 10", "", "2027", ""},
          {kTomsk, "Подстанция", "ПС 110 кВ Северная", "S2", "110", "110", "", "", ""},
          {kTomsk, "Станция", "Томская ТЭЦ-3", "G1", "110", "110", "140,5", "", ""},
          {"Омская область", "Подстанция", "ПС 110 кВ Омская", "S9", "110", "110", "", "", ""},
          {kTomsk, "ЛЭП", "ВЛ 35 кВ Южная - Лесная", "L2", "35", "", "", "", ""}};
}

class BuilderTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::filesystem::path cim_path = dir / "cim.csv";
  void SetUp() override { test::write_cim_csv(cim_path, tomsk_cim()); }
};

TEST_F(BuilderTest, CimReaderKeepsChosenRegionsAndFailsWithoutThem) {
  const Cim reader(cim_path, {kTomsk});
  ASSERT_EQ(reader.gen_row().size(), 5u);
  EXPECT_EQ(cell_text(reader.gen_row()[0], "name"), "ВЛ 110 кВ Южная - Северная");
  EXPECT_EQ(cell_text(reader.gen_row()[0], "region_name"), kTomsk);
  EXPECT_EQ(reader.gen_row()[0].count("Владелец"), 0u);

  // An empty region list is refused; it does not mean every region.
  EXPECT_THROW(Cim(cim_path, {}), ValueError);
  try {
    // Only Omsk has rows here. The reader throws only when none of the chosen regions has any.
    Cim(cim_path, {"Омская область", "Республика Тыва"});
  } catch (...) {
    FAIL() << "one region with rows is enough";
  }
  try {
    Cim(cim_path, {"Республика Тыва"});
    FAIL();
  } catch (const ValueError& error) {
    EXPECT_EQ(std::string(error.what()), "Данные по ['Республика Тыва'] в " + cim_path.string() + " не найдены");
  }
}

TEST_F(BuilderTest, BuildsTiesAndMergesPortalPoints) {
  const Cim cim(cim_path, {kTomsk});
  Structure structure = BuilderStructure::build_from_cim_rows(cim, false);
  ASSERT_EQ(structure.power_lines.size(), 2u);
  ASSERT_EQ(structure.substations.size(), 2u);
  // The source text is "140,5": a decimal comma is accepted.
  EXPECT_EQ(structure.stations[0]->power, 140.5);
  EXPECT_EQ(structure.substations[0]->year_montage, 2027);
  EXPECT_EQ(structure.substations[0]->source, (std::vector<std::string>{"cim_co"}));

  // Of three rows, "ПС Южная" merges into the CIM substation "ПС 110/10 Южная", "ПС 110 кВ Новая"
  // is appended and the Omsk row is filtered out, so two substations become three. Coordinates are
  // written longitude first.
  test::write_portal_workbook(dir / "portal.xlsx",
                              {{"ПС Южная", "84.95 56.45", kTomsk, "Южный РЭС", "ТРК", "Томский", "Томск", "Томск"},
                               {"ПС 110 кВ Новая", "85.1 56.6", kTomsk},
                               {"ПС Омская", "73.3 55.0", "Омская область"}});
  const PortalTp portal(dir / "portal.xlsx", {kTomsk});
  ASSERT_EQ(portal.gen_row().size(), 2u);
  BuilderStructure::add_from_portal_tp_rows(structure, portal, false);
  ASSERT_EQ(structure.substations.size(), 3u);
  const Substation& south = *structure.substations[0];
  // A merge adds the new source after the old one instead of replacing it.
  EXPECT_EQ(south.source, (std::vector<std::string>{"cim_co", "portal_tp"}));
  EXPECT_EQ(south.geo->lon, 84.95);
  EXPECT_EQ(south.geo->lat, 56.45);
  EXPECT_EQ(south.geo->RES, "Южный РЭС");
  EXPECT_EQ(south.geo->city, "Томск");

  BuilderStructure::tie_all_objects(structure, false);
  const PowerLines& line = *structure.power_lines[0];
  // Slots follow the order of the ends in the line's name: Южная is 0 and Северная is 1.
  EXPECT_EQ(line.adjacent_object[0], structure.substations[0].get());
  EXPECT_EQ(line.adjacent_object[1], structure.substations[1].get());
  // The link is kept on both sides; the point lists its lines by voltage.
  EXPECT_EQ(south.u_adjacent_object.at(110), (std::vector<PowerLines*>{structure.power_lines[0].get()}));
  // The 35 kV line is never tied to a 110/10 substation.
  EXPECT_EQ(structure.power_lines[1]->adjacent_object, (std::vector<PointObject*>{nullptr, nullptr}));
}

TEST_F(BuilderTest, EnergyBaseAndOsmRows) {
  const Cim cim(cim_path, {kTomsk});
  Structure structure = BuilderStructure::build_from_cim_rows(cim, false);
  // Puts the CIM station 0.1 degree west of its workbook row at 85.0, 56.4; the two are still
  // merged.
  structure.stations[0]->geo->lon = 84.9;
  structure.stations[0]->geo->lat = 56.4;
  test::write_energy_base_workbook(dir / "gen.xlsx", {{"Томская ТЭЦ-3", "ТЭЦ", 85.0, 56.4, kTomsk},
                                                      {"Южная РТС", "РТС", 85.0, 56.4, kTomsk},
                                                      {"Северская ГРЭС", "ГРЭС", 84.5, 56.6, kTomsk}});
  const EnergyBase plants(dir / "gen.xlsx", {kTomsk});
  BuilderStructure::add_from_energy_base_rows(structure, plants, "Станция", false);
  // Томская ТЭЦ-3 merges into the CIM station, the РТС row adds nothing and the ГРЭС row is
  // appended, so one station becomes two.
  ASSERT_EQ(structure.stations.size(), 2u);
  EXPECT_EQ(structure.stations[0]->source, (std::vector<std::string>{"cim_co", "energy_base"}));
  EXPECT_EQ(structure.stations[1]->kind, "ГРЭС");
  EXPECT_EQ(structure.stations[1]->geo->level_accuracy, 30);

  // OSM rows give voltage in volts and points as latitude, longitude, the reverse of the portal's
  // order.
  test::write_osm_workbook(
      dir / "osm.xlsx",
      {{"ЛЭП", "ВЛ 220 кВ Альфа - Бета", "220000", "[ power == line ][ circuits == 2 ]", "", "56.1, 84.2; 56.2, 84.3",
        kTomsk},
       {"ЛЭП", "ВЛ 220 кВ Гамма - Дельта", "220000", "", "", "", kTomsk},
       {"Подстанция", "", "", "", "", "56.1, 84.2", kTomsk},
       {"Подстанция", "ПС Бета", "220000;10000", "", "ПС-7", "56.2, 84.3; 56.4, 84.5", kTomsk}});
  const OsmParsing osm(dir / "osm.xlsx", {kTomsk});
  BuilderStructure::add_from_osm_rows(structure, osm, false);
  // Both OSM lines are added to the two from CIM, even the one without coordinates.
  ASSERT_EQ(structure.power_lines.size(), 4u);
  const PowerLines& osm_line = *structure.power_lines[2];
  EXPECT_EQ(osm_line.u_nom, 220);
  ASSERT_EQ(osm_line.all_geo.size(), 1u);
  EXPECT_EQ(osm_line.all_geo[0].tags_osm->at("circuits"), "2");
  EXPECT_TRUE(structure.power_lines[3]->all_geo.empty());
  // The substation row with neither name nor voltage is dropped; only Бета joins the two from CIM.
  ASSERT_EQ(structure.substations.size(), 3u);
  const Substation& beta = *structure.substations[2];
  EXPECT_EQ(beta.name->code_name, "ПС-7");
  // Two points collapse to their middle: (56.2 + 56.4) / 2 = 56.3 and (84.3 + 84.5) / 2 = 84.4.
  EXPECT_EQ(beta.geo->lat, 56.3);
  EXPECT_EQ(beta.geo->lon, 84.4);
  // "220000;10000" is split at the semicolon and turned into kilovolts.
  EXPECT_EQ(beta.all_u_nom, (std::set<double>{220, 10}));
}

TEST_F(BuilderTest, RegionFilterUsesOtherSpellingsAndMissingOsmIsEmpty) {
  test::write_energy_base_workbook(dir / "sub.xlsx", {{"ПС Якутская", "", 129.7, 62.0, "Якутия"},
                                                      {"ПС Томская", "", 85.0, 56.4, kTomsk}});
  test::LogCapture log;
  // Sakha is found under "Якутия" and logged as such. The other two regions have no rows, yet the
  // reader does not throw; Altai gets a warning and Tyva does not.
  const EnergyBase sakha(dir / "sub.xlsx", {"Республика Саха (Якутия)", "Республика Тыва", "Республика Алтай"});
  ASSERT_EQ(sakha.gen_row().size(), 1u);
  EXPECT_EQ(cell_text(sakha.gen_row()[0], "clusterCaption"), "ПС Якутская");
  EXPECT_TRUE(log.contains("Найдено по альтернативному имени региона Республика Саха (Якутия)", "info"));
  EXPECT_TRUE(log.contains("Данные по Республика Алтай в", "warning"));
  EXPECT_FALSE(log.contains("Данные по Республика Тыва"));

  // An absent OSM workbook gives a reader that tests false and a warning, not an exception.
  const OsmParsing missing(dir / "нет.xlsx", {kTomsk});
  EXPECT_FALSE(missing);
  EXPECT_TRUE(log.contains("не найден", "warning"));
}

TEST_F(BuilderTest, BadNumberEndsTheBuilding) {
  // The word "много" stands in the power column. Reading the file accepts it; the error comes only
  // when the builder needs a number.
  test::write_cim_csv(cim_path, {{kTomsk, "Подстанция", "ПС 110 кВ Лесная", "S1", "110", "", "много", "", ""}});
  const Cim cim(cim_path, {kTomsk});
  EXPECT_THROW(BuilderStructure::build_from_cim_rows(cim, false), ValueError);
}

}  // namespace
}  // namespace velto::grid

namespace velto::grid {
namespace {

// The piece has no coordinates but carries the region, which tying compares; without a piece the
// line could not be tied.
std::unique_ptr<PowerLines> tomsk_line(const std::string& name) {
  ObjectArgs args;
  args.type_ = "ЛЭП";
  args.name = name;
  args.u_nom = 110.0;
  args.print_ = false;
  auto line = std::make_unique<PowerLines>(args);
  line->all_geo.emplace_back(std::nullopt, RegionFields{"Томская область"});
  return line;
}

// Makes a substation or station with voltages 110 and 10. The coordinates are plain zeros because
// the tying tests need only the region.
template <class Point>
std::unique_ptr<Point> tomsk_point(const std::string& type, const std::string& name, const std::string& region) {
  ObjectArgs args;
  args.type_ = type;
  args.name = name;
  args.all_u_nom = std::string("110, 10");
  args.print_ = false;
  auto point = std::make_unique<Point>(args);
  point->geo.emplace(0, 0, RegionFields{region});
  return point;
}

TEST(Tying, LastMatchHoldsTheSlotAndEveryMatchListsTheLine) {
  Structure structure;
  // append takes ownership and returns a pointer to the stored object, so these pointers stay
  // usable as long as structure lives.
  auto* line = static_cast<PowerLines*>(structure.append(tomsk_line("ВЛ 110 кВ Южная - Северная")));
  auto* self = static_cast<PowerLines*>(structure.append(tomsk_line("ВЛ 110 кВ Лесная - Лесная")));
  auto* station = static_cast<Station*>(structure.append(tomsk_point<Station>("Станция", "Южная", "Томская область")));
  auto* south = static_cast<Substation*>(
      structure.append(tomsk_point<Substation>("Подстанция", "ПС 110/10 Южная", "Томская область")));
  auto* forest = static_cast<Substation*>(
      structure.append(tomsk_point<Substation>("Подстанция", "ПС Лесная", "Томская область")));
  auto* elsewhere = static_cast<Substation*>(
      structure.append(tomsk_point<Substation>("Подстанция", "ПС Северная", "Омская область")));
  BuilderStructure::tie_all_objects(structure, false);

  // The station and the substation both match "Южная". The substation comes later and takes slot
  // 0, while slot 1 stays empty because the only Северная is in another region.
  EXPECT_EQ(line->adjacent_object, (std::vector<PointObject*>{south, nullptr}));  // stations are walked first
  // The station lost the slot but still lists the line.
  EXPECT_EQ(station->u_adjacent_object.at(110), std::vector<PowerLines*>{line});
  EXPECT_EQ(south->u_adjacent_object.at(110), std::vector<PowerLines*>{line});
  EXPECT_EQ(self->adjacent_object, (std::vector<PointObject*>{forest, forest}));
  // Both ends of "Лесная - Лесная" match the same substation, so it lists the line twice;
  // duplicates are not removed.
  EXPECT_EQ(forest->u_adjacent_object.at(110), (std::vector<PowerLines*>{self, self}));
  EXPECT_TRUE(elsewhere->u_adjacent_object.empty()) << "another region is never tied";

  // A line without pieces is tied to nothing.
  auto bare = tomsk_line("ВЛ 110 кВ Южная - Северная");
  bare->all_geo.clear();
  // Called directly because bare was never appended to the structure.
  BuilderStructure::tie_objects(*bare, *south, false);
  EXPECT_EQ(bare->adjacent_object, (std::vector<PointObject*>{nullptr, nullptr}));
}

TEST(Tying, LoggedWalkTiesAsTheQuietOne) {
  Structure structure;
  auto* line = static_cast<PowerLines*>(structure.append(tomsk_line("ВЛ 110 кВ Южная - Северная с отпайкой на Лесная")));
  auto* forest = static_cast<Substation*>(
      structure.append(tomsk_point<Substation>("Подстанция", "ПС Лесная", "Томская область")));
  test::LogCapture log;
  BuilderStructure::tie_all_objects(structure, true);
  // The tap named after "с отпайкой на" takes slot 2, after the two ends. Those stay empty since
  // neither substation exists here.
  EXPECT_EQ(line->adjacent_object, (std::vector<PointObject*>{nullptr, nullptr, forest}));
  EXPECT_TRUE(log.contains("Сравнить: ВЛ 110 кВ Южная - Северная с отпайкой на Лесная и ПС Лесная", "info"));
  EXPECT_TRUE(log.contains("\tСовпадение [100.0%]: Лесная", "info"));
}

}  // namespace
}  // namespace velto::grid
