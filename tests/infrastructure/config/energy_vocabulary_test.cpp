/*
 * Pins the fixed vocabulary of the energy domain: the TypeSRS codes, the equipment names, the
 * keywords sought in model names and the RastrWin settings. The functions tested are lookups over
 * constant tables, so each test stands alone. Many strings hinge on Latin and Cyrillic letters
 * that look alike, so copy them rather than retype them.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "infrastructure/config/data_energy/energy_config.h"
#include "infrastructure/config/model/rastr_config.h"
#include "infrastructure/config/model/rm_name.h"

namespace velto {
namespace {

TEST(TypeSRS, CountsElementsOfTheCode) {
  EXPECT_EQ(type_srs_count_element("РРО"), 3);
  EXPECT_EQ(type_srs_count_element("РО"), 2);
  EXPECT_EQ(type_srs_count_element("О"), 1);
  EXPECT_EQ(type_srs_count_element("НР"), 0);
  try {
    // The right letters in the wrong order: "РО" is a code, "ОР" is not.
    type_srs_count_element("ОР");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Некорректный тип СРС 'ОР'. Допустимые значения: НР, О, Р, РО, РР, РРО");
  }
}

TEST(TypeSRS, CheckNameNamesEveryStrayElement) {
  EXPECT_NO_THROW(check_name_srs({}));
  EXPECT_NO_THROW(check_name_srs({"НР", "РРО"}));
  try {
    // The valid "Р" is not reported, and the repeated "X" is reported twice, so strays are listed
    // as they come, without removing duplicates.
    check_name_srs({"Р", "X", "X"});
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(),
                 "В списке присутствуют невалидные элементы TypeSRS: X, X. Допустимые значения: НР, О, Р, РО, РР, РРО");
  }
}

TEST(TypeSRS, DescriptionsAndDisturbanceTypes) {
  EXPECT_EQ(type_srs_description("РР"), "Двойная ремонтная схема электрической сети");
  EXPECT_EQ(type_srs_description("P"), "");  // Latin P is no code
  EXPECT_EQ(TYPE_SRS_VALUES[3], "РО");
  EXPECT_TRUE(is_disable_like_type_srs("РРО"));
  EXPECT_FALSE(is_disable_like_type_srs("РР"));
  EXPECT_FALSE(is_disable_like_type_srs("НР"));
}

TEST(NameTypeEquipment, FindsByAnyFormButGenitive) {
  EXPECT_EQ(name_type_equipment_by_name("ВЫКЛЮЧАТЕЛИ"), NameTypeEquipment::SWITCH);
  // The genitive plural finds nothing, while the plural in capitals on the line above does: case
  // is ignored, but not every word form is known.
  EXPECT_EQ(name_type_equipment_by_name("выключателей"), std::nullopt);
  EXPECT_EQ(name_type_equipment_by_name("тт"), NameTypeEquipment::TT);
  EXPECT_EQ(name_type_equipment_by_name("Оборудование"), NameTypeEquipment::ALL_EQUIPMENT);
  EXPECT_EQ(NAME_TYPE_EQUIPMENT_VALUES.size(), 6u);
  EXPECT_EQ(NAME_TYPE_EQUIPMENT_VALUES[1], "Разъединитель");
  static_assert(std::is_same_v<EnergyNames::EQUIPMENT, NameTypeEquipment>);
  // Compares addresses: ENERGY_CONFIG must refer to the one TEMPERATURE_RM object, not hold a copy
  // of it.
  EXPECT_EQ(&ENERGY_CONFIG.TEMPERATURE, &TEMPERATURE_RM);
  EXPECT_FALSE(ENERGY_CONFIG.TEMPERATURE.mu.has_value());
}

TEST(ModelNames, KeywordsAndParts) {
  EXPECT_TRUE(check_in_name("РМ 2025 МАКС зима", enum_value(CheckNameRM::MAX)));
  EXPECT_FALSE(check_in_name("летний", enum_value(CheckNameRM::EXTREME)));
  // Latin t followed by Cyrillic letters.
  EXPECT_EQ(enum_value(CheckNameRM::WINTER_MIDDLE)[0], "t\xd1\x81\xd1\x80");
  EXPECT_EQ(enum_value(CheckNameRM::WINTER_MIDDLE).size(), 1u);
  EXPECT_TRUE(check_in_name("2025 зим макс tЭКСТ", enum_value(CheckNameRM::EXTREME)));
  // Here the last word begins with a Cyrillic т, and that alone prevents the match.
  EXPECT_FALSE(check_in_name("2025 зим макс тэкст", enum_value(CheckNameRM::EXTREME)));
  EXPECT_TRUE(check_availability_in_str("season == 'зимний'"));
  // This check is case-sensitive, unlike check_in_name.
  EXPECT_FALSE(check_availability_in_str("SEASON == 'зимний'"));
}

TEST(RastrConfig, OwnCopyOfSideFileExtensions) {
  EXPECT_EQ(RASTR_CONFIG.ADD_LOAD_EXPANSION, (std::vector<std::string>{".trn", ".anc", ".sch", ".grf"}));
  RastrConfig one;
  RastrConfig other;
  // The list is a member of each object; were it shared, the new entry would show up in the other
  // one too.
  one.ADD_LOAD_EXPANSION.push_back(".ut2");
  EXPECT_EQ(other.ADD_LOAD_EXPANSION.size(), 4u);
  EXPECT_TRUE(RASTR_CONFIG.GRAPH_ATTRIBUTES_RG2.S1.starts_with("node[ny,uhom,"));
}

}  // namespace
}  // namespace velto
