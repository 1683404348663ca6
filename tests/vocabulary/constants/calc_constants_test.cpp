// Steady-state and static-stability vocabulary: the operations and the values others rely on.
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "vocabulary/constants/calc_fields.h"
#include "vocabulary/constants/calc_tables.h"
#include "vocabulary/constants/keys_breach.h"
#include "vocabulary/constants/level_control.h"
#include "vocabulary/constants/loading_codes.h"
#include "vocabulary/constants/static_constants.h"
#include "vocabulary/constants/type_srs_checkbox.h"

namespace velto {
namespace {

// Valid names and an empty list pass silently. The wrong names are given as X, A and reported as
// A, X, which shows the sorting; HIGH_I is valid and must not appear among them.
TEST(KeysBreach, ValidateNamesListsWrongAndValidNamesSorted) {
  EXPECT_NO_THROW(validate_keys_breach_names({"HIGH_I", "NOT_MODELED"}));
  EXPECT_NO_THROW(validate_keys_breach_names({}));
  try {
    validate_keys_breach_names({"HIGH_I", "X", "A"});
    // Reached only if nothing was thrown; FAIL also leaves the test function at once.
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(),
                 "Некорректные имена нарушений режима: A, X. Допустимые имена: "
                 "HIGH_I, HIGH_S, HIGH_SECTION, HIGH_U, LOW_U, NOT_MODELED.");
  }
}

TEST(LevelControl, StartsAtRepairLevelAndSwitches) {
  LevelControl level;
  EXPECT_TRUE(level.is_level_repair());
  EXPECT_EQ(level.text(), "Длительно допустимое значения");
  // Despite its name, this call changes the object: it switches the level, and the text and the u
  // and i members follow. The later get_level_repair call switches it back.
  level.get_level_disable();
  EXPECT_TRUE(level.is_level_disable());
  EXPECT_EQ(enum_value(level.u), "АДН");
  EXPECT_EQ(level.text(), "Аварийно-допустимые значения");
  level.get_level_repair();
  EXPECT_EQ(enum_value(level.i), "ДДТН");
}

TEST(LoadingCodes, YesIsZero) {
  // The numbers run against the usual reading of a flag: TRUE is 0 here and FALSE is 1 in
  // ControlAdd, so converting such a code to bool would invert its meaning. The static_assert
  // lines stop the build if a value moves, before any test runs.
  static_assert(static_cast<int>(ControlValues::TRUE) == 0);
  static_assert(static_cast<int>(ControlAdd::FALSE) == 1);
  static_assert(static_cast<int>(UtSettings::STATUS_UT) == 3);
  EXPECT_EQ(enum_from_value<StepUpCode>(2), StepUpCode::COMPLETED);
}

TEST(CalcVocabulary, OrdersAndDerivedTexts) {
  EXPECT_EQ(name_table_cd_all_value_for_find(), "I|U|S|SECTION|SECTION_IN_OTHER");
  // Indexing pins the declaration order: inserting a member before the third one breaks this check
  // even if every text stays the same.
  EXPECT_EQ(enum_values<FieldsScheme>()[2], "double_repair_scheme");
  EXPECT_EQ(enum_members<KeyTypeSRSCheckbox>()[3], KeyTypeSRSCheckbox::REPAIR_DISABLE_ABV);
  EXPECT_EQ(enum_value(KeyTypeSRSCheckbox::DOUBLE_REPAIR_DISABLE), "double_repair_disable");
  EXPECT_TRUE(enum_value(KeyPanelCD::I).default_value.is_on());
  EXPECT_FALSE(enum_value(KeyPanelCD::SECTION).default_value.is_on());
  // The panel label and the table name must stay the same text, so renaming one means renaming the
  // other.
  EXPECT_EQ(enum_value(KeyPanelCD::I).label, enum_value(NameTableCD::I));
  EXPECT_DOUBLE_EQ(enum_value(ReserveCoeff::P_ACCIDENT), 0.92);
  // "P" and "K" of the fluctuation keys are Latin; "нк" is Cyrillic.
  EXPECT_EQ(enum_value(IrregularFluctuationsKeys::Pif), "P\xd0\xbd\xd0\xba");
}

}  // namespace
}  // namespace velto
