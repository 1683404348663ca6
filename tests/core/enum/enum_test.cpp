/*
 * Checks enums declared through four macros, each pairing members with a different kind of value:
 * text, a record, an integer code or the member's own name. The same lookup functions serve the
 * four forms; the enum_from_ functions throw on a miss, while the enum_find_ functions return
 * nullopt. Several checks are static_assert, so a lookup that stops being usable at compile time
 * breaks the build rather than a test run.
 */
#include "core/enum/enum.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/error/error.h"

namespace velto::enum_test {

VELTO_ENUM(Season, (WINTER, "зимний"), (SUMMER, "летний"), (ALSO_SUMMER, "летний"));

struct Module {
  // Fields are filled by position from the record's arguments; the default icon lets OTHER give
  // just two of them.
  std::string_view mark;
  std::string_view name;
  std::string_view icon = "";
};
VELTO_RECORD_ENUM(ModuleKind, Module, (CALC, "calc", "Расчет", "calc.png"), (OTHER, "other", "Прочее"));

// Codes are deliberately out of step with positions: DONE is second but has code 2, RUNNING third
// with code 1. A lookup that confused index with code would fail below.
VELTO_CODE_ENUM(Status, (NOT_STARTED, 0), (DONE, 2), (RUNNING, 1));

VELTO_KEY_ENUM(Keys, VALUE, PATH_FOlDER);

TEST(Enum, LooksUpByNameAndValue) {
  static_assert(enum_from_name<Season>("SUMMER") == Season::SUMMER);
  static_assert(enum_value(Season::WINTER) == "зимний");
  // The name follows the enumerator, not its text, so the duplicate value does not turn this into
  // SUMMER.
  EXPECT_EQ(enum_name(Season::ALSO_SUMMER), "ALSO_SUMMER");
  // Equal values: the first member wins, as when a value names an alias.
  EXPECT_EQ(enum_from_value<Season>("летний"), Season::SUMMER);
  EXPECT_EQ(enum_find_name<Season>("summer"), std::nullopt);
  EXPECT_EQ(enum_find_value<Season>(std::string("зимний")), Season::WINTER);
  EXPECT_EQ(enum_find_value<Season>("осенний"), std::nullopt);
  EXPECT_EQ(enum_type_name<Season>(), "Season");
}

TEST(Enum, FailsWithTheKindOfTheLookup) {
  try {
    // The call has to throw; otherwise FAIL() on the next line ends the test.
    enum_from_name<Season>("AUTUMN");
    FAIL();
  } catch (const KeyError& e) {
    EXPECT_STREQ(e.what(), "В перечислении Season нет элемента с именем 'AUTUMN'");
  }
  try {
    enum_from_value<Season>("осенний");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "'осенний' не является значением перечисления Season");
  }
  EXPECT_THROW(enum_from_value<Status>(7), ValueError);
  // The cast makes a Season that no declared member has, so there is no name to return.
  EXPECT_THROW(enum_name(static_cast<Season>(9)), ValueError);
}

TEST(Enum, IteratesInDeclarationOrder) {
  std::vector<std::string_view> names;
  for (Season s : enum_members<Season>()) names.push_back(enum_name(s));
  EXPECT_EQ(names, (std::vector<std::string_view>{"WINTER", "SUMMER", "ALSO_SUMMER"}));
  static_assert(enum_size<Status> == 3);
  EXPECT_EQ(enum_names<Status>()[1], "DONE");
  EXPECT_EQ(enum_values<Season>()[2], "летний");
}

TEST(Enum, RecordsAreSearchedByAnyField) {
  static_assert(enum_value(ModuleKind::CALC).icon == "calc.png");
  static_assert(enum_value(ModuleKind::OTHER).icon.empty());
  // The member pointer chooses which field is compared, so one function serves mark and name
  // alike.
  EXPECT_EQ(enum_from_field<ModuleKind>(&Module::mark, "other"), ModuleKind::OTHER);
  EXPECT_EQ(enum_find_field<ModuleKind>(&Module::name, "Расчет"), ModuleKind::CALC);
  EXPECT_EQ(enum_find_field<ModuleKind>(&Module::mark, "edit"), std::nullopt);
  EXPECT_THROW(enum_from_field<ModuleKind>(&Module::mark, "edit"), ValueError);
}

TEST(Enum, CodesAreTheEnumerators) {
  static_assert(static_cast<int>(Status::DONE) == 2);
  static_assert(enum_value(Status::RUNNING) == 1);
  EXPECT_EQ(enum_from_value<Status>(2), Status::DONE);
  EXPECT_EQ(enum_name(Status::RUNNING), "RUNNING");
  EXPECT_EQ(enum_members<Status>()[2], Status::RUNNING);
}

TEST(Enum, KeySetsAreTheirOwnValues) {
  EXPECT_EQ(enum_value(Keys::PATH_FOlDER), "PATH_FOlDER");
  // The declared name has a lower-case l, and names are matched exactly, so the upper-case
  // spelling finds nothing.
  EXPECT_EQ(enum_find_name<Keys>("PATH_FOLDER"), std::nullopt);
  switch (enum_from_name<Keys>("VALUE")) {
    case Keys::VALUE:
      break;
    case Keys::PATH_FOlDER:
      FAIL();
  }
}

}  // namespace velto::enum_test

namespace velto::enum_test {
TEST(Enum, OneFieldOfEveryRecord) {
  // A constexpr reference must bind to an object with static storage, so the marks have to be a
  // lasting compile-time array, not a temporary.
  constexpr const auto& marks = enum_field_values_v<ModuleKind, &Module::mark>;
  static_assert(marks.size() == 2 && marks[1] == "other");
}
}  // namespace velto::enum_test
