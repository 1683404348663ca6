/*
 * Checks the display names of the panels together with the table that turns former names inside
 * saved keys into current ones. The helpers gather the current names from ten enums and apply a
 * rename with a fallback to the original key. The tests then check the counts and uniqueness of
 * the names, the order of the table, sample renames, and that a key with a current name comes out
 * unchanged.
 */
#include "vocabulary/constants/panels/panel_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "vocabulary/constants/panels/former_panel_names.h"

namespace velto {
namespace {

// Appends the texts of one enum to names. It compiles only for enums whose values convert to
// string_view, and the views do not own their text.
template <class E>
void collect(std::vector<std::string_view>& names) {
  for (std::string_view name : enum_values<E>()) names.push_back(name);
}

// The list is written by hand, so a new panel enum has to be added here to be covered by the tests
// below.
std::vector<std::string_view> current_display_names() {
  std::vector<std::string_view> names;
  collect<NamePanelCommon>(names);
  collect<NamePanelEdit>(names);
  collect<NamePanelControlCalc>(names);
  collect<NamePanelDisableCalc>(names);
  collect<NamePanelOptionsCalc>(names);
  collect<NamePanelOptionsStatic>(names);
  collect<NamePanelStatic>(names);
  collect<NamePanelTKZ>(names);
  collect<NamePanelOther>(names);
  collect<NamePanelChoiceTask>(names);
  return names;
}

// An empty result means that no pair matched; the key is then returned as it came, so the case
// table can list renamed and untouched keys alike.
std::string renamed(const std::string& key) {
  auto rename = rename_former_panel_key(key);
  return rename ? rename->new_key : key;
}

TEST(PanelNames, FortyDistinctDisplayNamesBesideThePlaceholder) {
  const auto names = current_display_names();
  // 41 is the forty panels plus the placeholder. The set comparison below fails if two enums share
  // a display name.
  EXPECT_EQ(names.size(), 41u);
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(enum_value(NamePanelOptionsCalc::CD_TABLES), "Расчёты в табличном виде");
  EXPECT_EQ(enum_from_value<NamePanelChoiceTask>("Выполнить задания из папки"), NamePanelChoiceTask::FOLDER);
}

TEST(FormerPanelNames, TableOrderAndPairing) {
  const auto& table = former_panel_names();
  // The sum mirrors the groups of the table, 22 pairs in all; ASSERT stops the test before front,
  // back and index 4 are read from a table of the wrong size.
  ASSERT_EQ(table.size(), 16u + 5u + 1u);
  EXPECT_EQ(table.front().former, "Результаты расчетов: сводные таблицы с нарушениями");
  EXPECT_EQ(table.front().current, "Сводные таблицы с нарушениями");
  EXPECT_EQ(table[4].former, "Сохранение книг EXCEL в формате PDF");
  EXPECT_EQ(table.back().former, "Графика для РМ");
  std::set<std::string_view> formers;
  // insert reports false in second for a repeated text. A repeated former name could never take
  // effect, since only the first matching pair is applied.
  for (const auto& pair : table) EXPECT_TRUE(formers.insert(pair.former).second) << pair.former;
}

// Keys carry a number before the panel name, and the rename replaces the matched text while
// leaving that prefix alone. The shorter "2 Контролируемые элементы" stays as it is because it
// lacks the rest of the former name.
TEST(FormerPanelNames, RenamesOldKeys) {
  const struct {
    const char* key;
    const char* expected;
  } cases[] = {
      {"0 Результаты расчетов: сводные таблицы с нарушениями", "0 Сводные таблицы с нарушениями"},
      {"3 Графика для РМ", "3 Создать графику для РМ"},
      {"2 Контролируемые элементы сети", "2 Контролируемые элементы"},
      {"2 Контролируемые элементы", "2 Контролируемые элементы"},
      {"1 Сохранить СРС для рисунков", "1 Расчёты в графическом виде"},
      {"5 Расчёт токов КЗ", "5 Расчёт ТКЗ (таблицы)"},
      // Letter case matters: nothing matches.
      {"0 результаты расчетов: сводные таблицы с нарушениями", "0 результаты расчетов: сводные таблицы с нарушениями"},
      // Every occurrence of the former text is replaced, and only the first pair in table order that
      // matches is applied.
      {"Таблицы КО / Таблицы КО", "Расчёты в табличном виде / Расчёты в табличном виде"},
      {"0 Таблицы КО и Графика для РМ", "0 Расчёты в табличном виде и Графика для РМ"},
  };
  for (const auto& c : cases) EXPECT_EQ(renamed(c.key), c.expected) << c.key;

  // The unchanged pair still matches and leaves the key as it was.
  auto unchanged = rename_former_panel_key("4 Создать карту схему в .dxf");
  // A match is reported even when former and current are the same text, so a filled result does
  // not prove that the key changed; callers have to compare the keys to learn that.
  ASSERT_TRUE(unchanged.has_value());
  EXPECT_EQ(unchanged->new_key, "4 Создать карту схему в .dxf");
  ASSERT_EQ(unchanged->pairs.size(), 1u);
  EXPECT_EQ(unchanged->pairs[0].former, unchanged->pairs[0].current);
}

// Renaming must be repeatable: a key already holding a current name may match a pair or not, but
// its text has to stay the same. This guards against a new pair whose former text occurs inside
// some current name.
TEST(FormerPanelNames, CurrentNamesStayUnchanged) {
  for (std::string_view name : current_display_names()) {
    const std::string key = "7 " + std::string(name);
    auto rename = rename_former_panel_key(key);
    if (rename) {
      EXPECT_EQ(rename->new_key, key);
    }
  }
}

}  // namespace
}  // namespace velto
