/*
 * Exercises the object container of a grid: objects are appended, picked by type selector, looked
 * up by name and voltage, merged with a similar one and sorted. The container owns what it is
 * given, and the tests keep raw pointers to tell which object came back. Substations go in through
 * one helper, so they share a region and differ in name and voltage.
 */
#include "domain/grid/structure.h"

#include <gtest/gtest.h>

namespace velto::grid {
namespace {

// Hands ownership to the structure and returns a borrowed pointer, valid while the structure keeps
// the object. The cast holds because the appended object was built here as a Substation.
Substation* add_substation(Structure& structure, const std::string& name, double u_nom) {
  ObjectArgs args;
  args.type_ = "Подстанция";
  args.name = name;
  args.u_nom = u_nom;
  args.print_ = false;
  auto object = std::make_unique<Substation>(args);
  object->geo.emplace(0, 0, RegionFields{"Томская область"});
  return static_cast<Substation*>(structure.append(std::move(object)));
}

TEST(Structure, SelectorsAndStringForm) {
  Structure structure;
  EXPECT_EQ(structure.str(), "Сеть: 0 ЛЭП, 0 станций, 0 ПС");
  add_substation(structure, "ПС 110 кВ Лесная", 110);
  ObjectArgs station;
  station.type_ = "Станция";
  station.name = "Южная ГЭС";
  station.print_ = false;
  structure.append(std::make_unique<Station>(station));
  ObjectArgs line;
  line.type_ = "ЛЭП";
  line.name = "ВЛ 110 кВ Южная - Лесная";
  line.print_ = false;
  structure.append(std::make_unique<PowerLines>(line));
  // "Point" covers stations and substations. The station comes first although the substation was
  // appended before it.
  const auto points = structure.get_objects("Point");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]->type_, "Станция");
  EXPECT_EQ(structure.get_objects().size(), 3u);
  EXPECT_EQ(structure.get_objects("PowerLine").front()->type_, "ЛЭП");
  // An unknown selector gives an empty list instead of an error.
  EXPECT_TRUE(structure.get_objects("Lines").empty());
  EXPECT_EQ(structure.str(), "Сеть: 1 ЛЭП, 1 станций, 1 ПС");
}

TEST(Structure, BestObjectByName) {
  Structure structure;
  auto* low = add_substation(structure, "ПС 35 кВ Южная", 35);
  auto* high = add_substation(structure, "ПС 110 кВ Южная-2", 110);
  auto* zero = add_substation(structure, "Южная", 0);
  // 35 kV scores 100 − 30 = 70, which does not exceed 70; the 110 kV one wins with less.
  EXPECT_EQ(structure.get_best_objects_by_info("Substation", "Южная", 110.0), high);
  EXPECT_EQ(structure.get_best_objects_by_info("Substation", "Южная", 35.0), low);  // first of equals
  EXPECT_EQ(structure.get_best_objects_by_info("Substation", "Южная", 220.0, std::nullopt, 100), zero);
  // Blank text matches nothing, so the result is null and not the first substation.
  EXPECT_EQ(structure.get_best_objects_by_info("Substation", "  "), nullptr);
  EXPECT_EQ(structure.get_best_objects_by_info("Station", "Южная"), nullptr);

  // A line is scored on its full name, a point on its short name.
  ObjectArgs line_args;
  line_args.type_ = "ЛЭП";
  line_args.name = "ВЛ 110 кВ Южная - Северная";
  line_args.print_ = false;
  auto* line = structure.append(std::make_unique<PowerLines>(line_args));
  EXPECT_EQ(structure.get_best_objects_by_info("PowerLine", "ВЛ 110 кВ Южная - Северная"), line);
  // Every word of the text is in the line's full name: 100, and lines come first in "All".
  EXPECT_EQ(structure.get_best_objects_by_info("All", "Южная", 110.0), line);

  Structure only_low;
  add_substation(only_low, "ПС 35 кВ Южная", 35);
  // The score is 100 − 30 = 70 in both calls. The limit must be exceeded, so the default of 70
  // rejects it and 69 lets it through.
  EXPECT_EQ(only_low.get_best_objects_by_info("Substation", "Южная", 110.0), nullptr);
  EXPECT_NE(only_low.get_best_objects_by_info("Substation", "Южная", 110.0, 69.0), nullptr);
}

TEST(Structure, InsertMergesIntoFirstSimilarAndSortIsStable) {
  Structure structure;
  auto* first = add_substation(structure, "ПС 110 кВ Лесная", 110);
  add_substation(structure, "ПС 110 кВ Лесная", 110);
  ObjectArgs args;
  args.type_ = "Подстанция";
  args.name = "Лесная";
  args.source = "portal_tp";
  args.print_ = false;
  auto incoming = std::make_unique<Substation>(args);
  incoming->geo.emplace(0, 0, RegionFields{"Томская область"});
  // Both stored substations fit the incoming one, which has no voltage in its name. The earlier
  // one takes it, so its source list grows to two and the second keeps one.
  EXPECT_EQ(structure.insert_or_merge(std::move(incoming)), first);
  EXPECT_EQ(structure.substations.size(), 2u);
  EXPECT_EQ(first->source.size(), 2u);
  EXPECT_EQ(structure.substations[1]->source.size(), 1u);

  auto* zero = add_substation(structure, "Ясная", 0);
  auto* six_b = add_substation(structure, "ПС 6 кВ Б", 6);
  auto* six_a = add_substation(structure, "ПС 6 кВ А", 6);
  // Voltage decides first, then name: 0, 6 А, 6 Б, 110, 110. The saved pointers stay valid because
  // sorting moves the owning pointers, not the objects.
  structure.sort();
  EXPECT_EQ(structure.substations[0].get(), zero);
  EXPECT_EQ(structure.substations[1].get(), six_a);
  EXPECT_EQ(structure.substations[2].get(), six_b);
  EXPECT_EQ(structure.substations[3].get(), first);  // equal keys keep their order
}

}  // namespace
}  // namespace velto::grid
