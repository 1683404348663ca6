/*
 * Checks two parts of the settings window that need no GUI: the search index, which maps a query
 * to the widgets whose label or key contains it, and the mapping between theme names and their
 * positions in a list.
 */
#include <gtest/gtest.h>

#include "presentation/wx/settings/settings_search_index.h"
#include "presentation/wx/settings/theme_choices.h"

namespace velto::gui {
namespace {

// Keeps the order of the results, so the comparisons below also check that matches come in the
// order of registration.
std::vector<std::string> keys_of(const std::vector<SearchItem>& items) {
  std::vector<std::string> keys;
  for (const SearchItem& item : items) keys.push_back(item.widget_key);
  return keys;
}

TEST(SettingsSearchIndex, MatchesLabelsAndKeysWithoutRegardToCase) {
  SettingsSearchIndex index;
  index.register_item("Путь к Inkscape.exe", "inkscape_path", "general");
  index.register_item("Шаблон режим.rg2", "path_pattern_rg2", "common");
  index.register_item("Продолжительность тока КЗ 35 кВ", "time_kz_35", "tkz");
  index.register_item("Разделить сводные таблицы", "split_equipment_by_kind", "tkz");

  // An empty query matches each item. "_" occurs in the four keys but in none of the labels, which
  // shows that keys are searched; "ШАБЛОН" shows that case is ignored for Cyrillic too.
  const struct {
    const char* query;
    std::vector<std::string> keys;
  } cases[] = {
      {"", {"inkscape_path", "path_pattern_rg2", "time_kz_35", "split_equipment_by_kind"}},
      {"кз", {"time_kz_35"}},
      {"ШАБЛОН", {"path_pattern_rg2"}},
      {"pattern", {"path_pattern_rg2"}},
      {"INKSCAPE", {"inkscape_path"}},
      {"_", {"inkscape_path", "path_pattern_rg2", "time_kz_35", "split_equipment_by_kind"}},
      {"нет такого", {}},
  };
  for (const auto& [query, keys] : cases) EXPECT_EQ(keys_of(index.search(query)), keys) << query;
  EXPECT_EQ(index.get_tab_keys(), (std::vector<std::string>{"general", "common", "tkz"}));
  EXPECT_EQ(index.get_all_items().size(), 4u);
}

// An unknown name or a position outside the list, negative or too large, gives the default instead
// of failing.
TEST(ThemeChoices, PositionsAndUnknownThemesFallToTheColouredOne) {
  EXPECT_EQ(theme_index("light"), 0);
  EXPECT_EQ(theme_index("dark"), 1);
  EXPECT_EQ(theme_index("default"), 2);
  EXPECT_EQ(theme_index("purple"), DEFAULT_THEME_INDEX);
  EXPECT_EQ(theme_at(0), "light");
  EXPECT_EQ(theme_at(-1), DEFAULT_THEME_VALUE);
  EXPECT_EQ(theme_at(7), DEFAULT_THEME_VALUE);
}

}  // namespace
}  // namespace velto::gui
