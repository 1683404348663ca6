/*
 * Checks how the text of a grid object's name is turned into voltages, a short name, a full name
 * and, for lines, end points, taps and a circuit number. Table-driven tests build name objects
 * from raw text and compare their public fields. The equality test builds on that parsing, because
 * names with different raw text can still be equal. The last two tests cover helpers that read
 * voltage lists and find the part several names share.
 */
#include "domain/grid/energy_object_name.h"

#include <gtest/gtest.h>

#include "domain/grid/common_substring.h"
#include "domain/grid/voltage_text.h"

namespace velto::grid {
namespace {

struct NameCase {
  const char* name;
  std::set<double> u_all;
  double u_max;
  const char* short_name;
};

TEST(EnergyObjectName, ParsesVoltagesAndShortName) {
  // With a voltage present, the short name is the text after it, so "ПС Южная 110/10 кВ" leaves
  // nothing. When two voltages stand apart, as in the line from А to Б, the later one wins and
  // only 110 is kept. Without a recognised voltage, the ПС prefix stays in the short name.
  const NameCase cases[] = {
      {"ПС 110/10 Рулонная", {110, 10}, 110, "Рулонная"},
      {"ПС 35/6 кВ Лесная", {35, 6}, 35, "Лесная"},
      {"ПС 220 кВ Северная", {220}, 220, "Северная"},
      {"ПС Южная 110/10 кВ", {110, 10}, 110, ""},
      {"Южная-330", {}, 0, "Южная"},
      {"ПС Южная", {}, 0, "ПС Южная"},
      {"Южная ТЭЦ-2", {}, 0, "Южная ТЭЦ-2"},
      {"ПС 110 кВ №106", {110}, 110, "№"},
      {"ТП 10/0,4 кВ №16", {}, 0, "ТП /0,4 кВ №1"},
      {"ВЛ 220 кВ А - 110 кВ Б", {110}, 110, "Б"},
      {"  ПС   35  кВ   Озёрная  ", {35}, 35, "Озёрная"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EnergyObjectName name(c.name);
    EXPECT_EQ(name.u_all, c.u_all);
    EXPECT_EQ(name.u_max, c.u_max);
    EXPECT_EQ(name.short_name, c.short_name);
  }
  // Runs of spaces shrink to one and the ends are trimmed before the name is stored.
  EXPECT_EQ(EnergyObjectName("  ПС   35  кВ   Озёрная  ").init_name, "ПС 35 кВ Озёрная");
}

TEST(EnergyObjectName, FullNameByKind) {
  // Of the pair 110/10 only the higher voltage goes into the full name. The next case has an empty
  // short name, which leaves a trailing space.
  EXPECT_EQ(SubstationName("ПС 110/10 Рулонная").full_name, "ПС 110 кВ Рулонная");
  EXPECT_EQ(SubstationName("ПС Южная 110/10 кВ").full_name, "ПС 110 кВ ");
  EXPECT_EQ(SubstationName("Лесная").full_name, "Лесная");
  EXPECT_EQ(StationName("Южная ТЭЦ-2 220 кВ").full_name, "Южная ТЭЦ-2 220 кВ");
  EXPECT_EQ(PowerLinesName("ВЛ 110 кВ А - Б").str(), "ВЛ 110 кВ А - Б");
}

TEST(EnergyObjectName, StationFilterRejectsHeatPlants) {
  EXPECT_FALSE(StationName::filter_name("Южная РТС"));
  EXPECT_FALSE(StationName::filter_name("Котельная №2"));
  EXPECT_TRUE(StationName::filter_name("Южная ГРЭС"));
  EXPECT_TRUE(SubstationName::filter_name("Котельная"));
}

// The two line ends come first in ends and taps follow them; chains is 0 when the name gives no
// circuit number.
struct LineCase {
  const char* name;
  std::vector<std::string> ends;
  int chains;
};

TEST(PowerLinesName, EndsTapsAndCircuit) {
  // The split is made at the first dash, so "А-Б-В" gives "А" and "Б-В". A name without a dash
  // still yields two ends, both empty.
  const LineCase cases[] = {
      {"ВЛ 110 кВ Южная - Северная II цепь", {"Южная", "Северная"}, 2},
      {"ВЛ 110 кВ Южная - Северная № 10", {"Южная", "Северная"}, 10},
      {"ВЛ 110 кВ Южная - Северная III цепь", {"Южная", "Северная"}, 3},
      {"ВЛ 110 кВ Южная - Северная с отпайкой на ПС Лесная", {"Южная", "Северная", "ПС Лесная"}, 0},
      {"ВЛ 110 кВ Южная – Северная (ВЛ-1)", {"Южная", "Северная"}, 0},
      {"КВЛ 220 кВ А-Б-В", {"А", "Б-В"}, 0},
      {"ВЛ Южная", {"", ""}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PowerLinesName name(c.name, false);
    EXPECT_EQ(name.name_adjacent_object, c.ends);
    EXPECT_EQ(name.number_chains, c.chains);
  }
}

TEST(EnergyObjectName, Equality) {
  EXPECT_EQ(SubstationName("ПС 110 кВ Лесная"), SubstationName("Лесная"));
  EXPECT_EQ(SubstationName("ПС 110 кВ Лесная-2"), SubstationName("Лесная"));  // one inside the other
  EXPECT_NE(SubstationName("ПС 110 кВ Лесная"), SubstationName("ПС 110 кВ Озёрная"));
  EXPECT_NE(SubstationName("ПС Лесная"), StationName("ПС Лесная"));  // kinds never compare
  EXPECT_NE(EnergyObjectName("Лесная"), EnergyObjectName("Лесная"));

  EXPECT_EQ(PowerLinesName("ВЛ 110 кВ Южная - Северная", false), PowerLinesName("ВЛ 110 кВ Южная-Северная", false));
  // The order of the ends counts, so a reversed line is a different one.
  EXPECT_NE(PowerLinesName("ВЛ 110 кВ Южная - Северная", false), PowerLinesName("ВЛ 110 кВ Северная - Южная", false));
  EXPECT_NE(PowerLinesName("ВЛ Южная", false), PowerLinesName("ВЛ Южная", false));
  // The tap list is compared only as far as the shorter list goes.
  EXPECT_EQ(PowerLinesName("ВЛ 110 кВ Южная - Северная с отпайкой на ПС Лесная", false),
            PowerLinesName("ВЛ 110 кВ Южная - Северная", false));
}

TEST(ParsingUStr, VoltageLists) {
  // Large values are taken as volts and divided by 1000, while 500 stays as it is. In "6,3; 10,5"
  // the semicolon separates and the comma is a decimal mark. A slash is no separator, and the
  // unreadable "x" is skipped.
  const std::pair<const char*, std::set<double>> cases[] = {
      {"110, 35, 10", {110, 35, 10}}, {"110000;10000", {110, 10}}, {"500", {500}}, {"35000", {35}},
      {"110/10", {}},                 {"", {}},                     {"6,3; 10,5", {6.3, 10.5}},
      {"(110); x; 35", {110, 35}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParsingUStr::get_u_nom(std::string_view(text)), expected);
  }
  // The flag set to true forces the division, 110 / 1000 = 0.11; in the next call the last flag
  // set to false switches it off.
  EXPECT_EQ(ParsingUStr::get_u_nom(std::string_view("110"), true), (std::set<double>{0.11}));
  EXPECT_EQ(ParsingUStr::get_u_nom(std::string_view("110000"), false, false), (std::set<double>{110000}));
  EXPECT_EQ(ParsingUStr::find_sep("a; b"), "; ");
  EXPECT_EQ(ParsingUStr::find_sep("a b"), " ");
}

TEST(LongestCommonSubstring, Examples) {
  // On a tie the match that starts earliest in the first text wins: "ab" and "ba" share "a" and
  // "b", and "a" is returned.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"ПС Лесная Т1", "ПС Лесная Т2"}, "ПС Лесная Т"},
      {{"Южная 110", "Южная 10", "Южная-6"}, "Южная"},
      {{"Южная", "ПС Южная-1"}, "Южная"},
      {{"ПС Южная-1", "Южная"}, "ПС Южная-1"},
      {{"ab", "ba"}, "a"},
      {{"Южная", ""}, ""},
      {{"Одна"}, "Одна"},
      {{}, ""},
  };
  for (const auto& [texts, expected] : cases) {
    EXPECT_EQ(find_longest_common_substring(texts), expected);
  }
}

}  // namespace
}  // namespace velto::grid
