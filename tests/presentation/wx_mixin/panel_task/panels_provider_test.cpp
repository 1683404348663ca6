/*
 * Checks how panel types are selected by mark and arranged for display. Types made by the fixture
 * go into a provider, which can return them flat, grouped by category, or laid out by a user's
 * sidebar settings. Results are reduced to names, or to lines of text per subcategory, so that
 * order and membership are compared together. The sidebar tests show which layout entries are
 * honoured and where the unlisted panels go.
 */
#include "presentation/wx/wx_mixin/panel_task/panels_provider.h"

#include <gtest/gtest.h>

#include <deque>

#include "infrastructure/config/user/ui_sidebar_settings.h"

namespace velto::gui {
namespace {

using Names = std::vector<std::string>;

class PanelsProviderTest : public ::testing::Test {
 protected:
  // Makes a type and returns a pointer to the stored copy. The class name comes from the current
  // count, as in Panel0 and Panel1, so types that share a display name still differ.
  const PanelType* type(std::string name, std::vector<std::string> marks, std::vector<PanelCategory> categories,
                        int sort_order = 100) {
    PanelType made;
    made.class_name = "Panel" + std::to_string(types_.size());
    made.name = std::move(name);
    made.marks = std::move(marks);
    made.categories = std::move(categories);
    made.sort_order = sort_order;
    return &types_.emplace_back(std::move(made));
  }

  // Drops the panel pointers and keeps the order, which is part of what the tests compare.
  static Names names(const NamedPanels& panels) {
    Names result;
    for (const auto& [name, panel] : panels) result.push_back(name);
    return result;
  }

  // Category titles, each with its subcategories as "title: name, name".
  static std::vector<std::pair<std::string, Names>> flatten(const SidebarGrouping& grouping) {
    std::vector<std::pair<std::string, Names>> result;
    for (const auto& [category, subgroups] : grouping) {
      Names lines;
      for (const auto& [title, panels] : subgroups) {
        // A subcategory with no panels would still show as a bare title with a colon, so one
        // wrongly kept is noticed.
        std::string line = title + ":";
        for (const auto& [name, panel] : panels) line += " " + name;
        lines.push_back(line);
      }
      result.emplace_back(category, lines);
    }
    return result;
  }

  // A deque does not move its elements when more are added at the end, so pointers given out by
  // type stay valid; a vector could reallocate and leave them dangling.
  std::deque<PanelType> types_;
};

// Within a category a lower sort order goes first and equal ones go by name: 30 leads, then "Б"
// and "Я", both at 100. A type with two categories appears in both, one without any goes to
// "Прочее" at the end, and one with another mark is left out.
TEST_F(PanelsProviderTest, GroupsByCategoryInEnumerationOrderThenSortOrderAndName) {
  using C = PanelCategory;
  PanelsProvider provider({type("Я", {"calc"}, {C::results}), type("Расчёты в табличном виде", {"calc"}, {C::results}, 30),
                           type("Б", {"calc"}, {C::modify, C::results}), type("Без групп", {"calc"}, {}),
                           type("Чужая", {"tkz"}, {C::modify})});
  const CategoryGrouping grouping = provider.get_panels_grouped_by_categories("calc");
  ASSERT_EQ(grouping.size(), 3u);
  EXPECT_EQ(grouping[0].first, "Редактировать");
  EXPECT_EQ(names(grouping[0].second), (Names{"Б"}));
  EXPECT_EQ(grouping[1].first, "Результаты расчетов");
  EXPECT_EQ(names(grouping[1].second), (Names{"Расчёты в табличном виде", "Б", "Я"}));
  EXPECT_EQ(grouping[2].first, "Прочее");
  EXPECT_EQ(names(grouping[2].second), (Names{"Без групп"}));
  // A category may be given by its enumerator or by its title, with the same result.
  EXPECT_EQ(names(provider.get_panels_for_mark_and_category("calc", C::results)),
            names(provider.get_panels_for_mark_and_category("calc", "Результаты расчетов")));
  EXPECT_TRUE(provider.get_panels_for_mark_and_category("calc", "Нет такой").empty());
}

TEST_F(PanelsProviderTest, ALaterTypeOfTheSameNameTakesTheEarliersPlace) {
  const PanelType* first = type("А", {"calc"}, {PanelCategory::modify});
  // The returned pointer is not needed here, as the provider below takes this type from types_[1].
  type("Б", {"calc"}, {PanelCategory::modify});
  const PanelType* later = type("А", {"calc"}, {PanelCategory::analysis});
  PanelsProvider provider({first, &types_[1], later});
  const NamedPanels panels = provider.get_panels_for_mark("calc");
  ASSERT_EQ(names(panels), (Names{"А", "Б"}));
  // The list keeps the first position of the name but points to the later type, so "А" stays ahead
  // of "Б".
  EXPECT_EQ(panels[0].second, later);
}

TEST_F(PanelsProviderTest, MarksAreCopiesAndAnUnknownMarkIsEmpty) {
  PanelsProvider provider({type("А", {"calc", "edit"}, {PanelCategory::modify})});
  NamedPanels copy = provider.get_panels_for_mark("calc");
  // Clearing the returned list must not touch the provider's own, which still holds one panel.
  copy.clear();
  EXPECT_EQ(provider.get_panels_for_mark("calc").size(), 1u);
  EXPECT_TRUE(provider.get_panels_for_mark("other").empty());
  EXPECT_TRUE(provider.get_panels_grouped_by_categories("other").empty());
  EXPECT_TRUE(provider.get_panels_grouped_by_sidebar("other", UISidebarSettings{}).empty());
  EXPECT_TRUE(provider.get_panels_for_mark_and_category("other", PanelCategory::modify).empty());
}

TEST_F(PanelsProviderTest, SidebarFollowsTheUsersLayoutWithinEachPanelsOwnCategory) {
  using C = PanelCategory;
  PanelsProvider provider({type("Фильтр", {"calc"}, {C::modify}), type("Импорт", {"calc"}, {C::modify}),
                           type("Сравнение", {"calc"}, {C::modify}), type("Вывод", {"calc"}, {C::modify}, 10),
                           type("Таблицы", {"calc"}, {C::results}), type("Рисунки", {"calc"}, {C::results})});
  // The layout mixes usable and useless entries. Category and panel names are matched after
  // trimming, and unknown or blank names are skipped. "Фильтр" goes to the first subcategory that
  // lists it, which leaves "Повтор" empty and dropped. "Вывод" sits under a blank title, so it
  // counts as unlisted, and "Не категория" is ignored along with the settings for edit.
  UISidebarSettings layout;
  layout.per_module = {
      {"edit", {{"Редактировать", {{"Чужой модуль", {"Фильтр"}}}}}},
      {"calc",
       {{" Редактировать ",
         {{"Частые", {" Импорт ", "Нет такой", "", "Фильтр"}},
          {"Повтор", {"Фильтр"}},
          {"  ", {"Вывод"}},
          {"Пустая", {"Нет такой"}}}},
        {"Результаты расчетов", {{"Главное", {"Рисунки"}}}},
        {"Не категория", {{"Свое", {"Таблицы"}}}},
        // listed in a category that is not its own: stays in its own category
        {"Анализ данных", {{"Куда-то", {"Сравнение"}}}}}}};
  const auto grouping = flatten(provider.get_panels_grouped_by_sidebar("calc", layout));
  // The unlisted panels follow the order given to the provider: "Вывод" comes after "Сравнение"
  // despite its sort order of 10.
  const std::vector<std::pair<std::string, Names>> expected{
      {"Редактировать", {"Частые: Импорт Фильтр", "Остальное: Сравнение Вывод"}},
      {"Результаты расчетов", {"Главное: Рисунки", "Остальное: Таблицы"}},
  };
  EXPECT_EQ(grouping, expected);
}

TEST_F(PanelsProviderTest, SidebarIsEmptyWithoutALayoutForTheMark) {
  PanelsProvider provider({type("А", {"calc"}, {PanelCategory::modify})});
  UISidebarSettings layout;
  // The layout covers tkz alone, so calc gets an empty grouping and not a default one, even though
  // it has a panel.
  layout.per_module = {{"tkz", {{"Редактировать", {{"Х", {"А"}}}}}}};
  EXPECT_TRUE(provider.get_panels_grouped_by_sidebar("calc", layout).empty());
  EXPECT_TRUE(provider.get_panels_grouped_by_sidebar("calc", UISidebarSettings{}).empty());
}

TEST_F(PanelsProviderTest, ALayoutRestSubcategoryReceivesTheUnlistedPanels) {
  PanelsProvider provider({type("А", {"calc"}, {PanelCategory::modify}), type("Б", {"calc"}, {PanelCategory::modify}),
                           type("В", {"calc"}, {PanelCategory::modify})});
  UISidebarSettings layout;
  // The layout names the rest subcategory itself and puts it first. It keeps that place and its
  // own "В", and the unlisted "А" is added after it; no second one is made at the end.
  layout.per_module = {{"calc", {{"Редактировать", {{"Остальное", {"В"}}, {"Первое", {"Б"}}}}}}};
  const std::vector<std::pair<std::string, Names>> expected{{"Редактировать", {"Остальное: В А", "Первое: Б"}}};
  EXPECT_EQ(flatten(provider.get_panels_grouped_by_sidebar("calc", layout)), expected);
}

}  // namespace
}  // namespace velto::gui
