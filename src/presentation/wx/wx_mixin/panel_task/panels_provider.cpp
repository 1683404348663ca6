/*
 * Arranges the registered panel types into ordered lists for a module's workspace. Construction
 * indexes the types by mark, and each query starts from that index, groups the result by category
 * and, for the sidebar, splits each category into the subcategories of a settings layout. The
 * lists hold pointers to the types, not copies, so they are usable only while those types exist.
 * Groups that would be empty are left out at each level.
 */
#include "presentation/wx/wx_mixin/panel_task/panels_provider.h"

#include <algorithm>
#include <limits>
#include <map>

#include "application/checks/check_set_panels.h"
#include "core/text/strings.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"

namespace velto::gui {
namespace {

bool by_order_then_name(const std::pair<std::string, const PanelType*>& a,
                        const std::pair<std::string, const PanelType*>& b) {
  if (a.second->sort_order != b.second->sort_order) return a.second->sort_order < b.second->sort_order;
  return a.first < b.first;  // UTF-8 bytes order as code points do
}

CategoryGrouping group_by_categories(const NamedPanels& panels) {
  // Groups follow the order of the enum members. A type with several categories appears in each of
  // them, and one with no category goes under other_category, so it is not lost.
  CategoryGrouping grouping;
  for (const PanelCategory category : enum_members<PanelCategory>()) {
    NamedPanels listed;
    for (const auto& entry : panels) {
      const auto& categories = entry.second->categories;
      const bool member = entry.second->in_category(category) ||
                          (categories.empty() && category == PanelCategory::other_category);
      if (member) listed.push_back(entry);
    }
    if (listed.empty()) continue;
    std::stable_sort(listed.begin(), listed.end(), by_order_then_name);
    grouping.emplace_back(std::string(enum_value(category)), std::move(listed));
  }
  return grouping;
}

bool contains_name(const NamedPanels& panels, const std::string& name) {
  return std::any_of(panels.begin(), panels.end(), [&](const auto& entry) { return entry.first == name; });
}

const UISidebarSettings::Categories* layout_of(const UISidebarSettings& layout, std::string_view mark) {
  // The first module entry that matches wins; spaces round the name in the settings are ignored.
  for (const auto& [module, categories] : layout.per_module)
    if (text::strip(module) == mark) return &categories;
  return nullptr;
}

}  // namespace

PanelsProvider& PanelsProvider::instance() {
  static PanelsProvider provider(ALL_PANELS());
  static std::size_t built_for = panel_registry_generation();
  // Managers hold on to this object: a change of the registry refills it in place.
  if (built_for != panel_registry_generation()) {
    provider = PanelsProvider(ALL_PANELS());
    built_for = panel_registry_generation();
  }
  return provider;
}

PanelsProvider::PanelsProvider(const std::vector<const PanelType*>& types) {
  for (const PanelType* type : types)
    for (const std::string& mark : type->marks) {
      // A vector searched linearly keeps the marks, and the panels under each, in the order they
      // were first met.
      auto found = std::find_if(by_mark_.begin(), by_mark_.end(), [&](const auto& entry) { return entry.first == mark; });
      if (found == by_mark_.end()) found = by_mark_.insert(by_mark_.end(), {mark, {}});
      NamedPanels& panels = found->second;
      const std::string& name = type->display_name();
      auto same = std::find_if(panels.begin(), panels.end(), [&](const auto& entry) { return entry.first == name; });
      // Display names are unique within a mark: a later type with the same name takes over the
      // earlier one's place in the list.
      if (same != panels.end())
        same->second = type;
      else
        panels.emplace_back(name, type);
    }
}

NamedPanels PanelsProvider::get_panels_for_mark(std::string_view mark) const {
  for (const auto& [known, panels] : by_mark_)
    if (known == mark) return panels;
  return {};
}

CategoryGrouping PanelsProvider::get_panels_grouped_by_categories(std::string_view mark) const {
  return group_by_categories(get_panels_for_mark(mark));
}

SidebarGrouping PanelsProvider::get_panels_grouped_by_sidebar(std::string_view mark) const {
  return get_panels_grouped_by_sidebar(mark, USER.ui_sidebar);
}

SidebarGrouping PanelsProvider::get_panels_grouped_by_sidebar(std::string_view mark,
                                                              const UISidebarSettings& layout) const {
  const NamedPanels panels = get_panels_for_mark(mark);
  const UISidebarSettings::Categories* categories = layout_of(layout, mark);
  // An empty result means that there are no panels for the mark or no layout to arrange them by;
  // unlisted panels are gathered into a rest group only when a layout exists.
  if (panels.empty() || categories == nullptr || categories->empty()) return {};

  std::map<std::string, std::size_t> layout_order;
  for (const auto& [category, subcategories] : *categories) {
    if (!enum_find_value<PanelCategory>(text::strip(category))) continue;
    for (const auto& [subcategory, names] : subcategories) {
      if (text::strip(subcategory).empty()) continue;
      for (const std::string& name : names) {
        const std::string trimmed(text::strip(name));
        // emplace ignores a name already present, so its first mention sets the rank. The names A,
        // B, A, C get A = 0, B = 1 and C = 2, with no gap for the repeat.
        if (!trimmed.empty()) layout_order.emplace(trimmed, layout_order.size());
      }
    }
  }
  const auto order_of = [&](const std::string& name) {
    const auto found = layout_order.find(name);
    // Names missing from the layout share the highest rank, so they come last and are ordered
    // among themselves by sort_order and then name.
    return found == layout_order.end() ? std::numeric_limits<std::size_t>::max() : found->second;
  };
  const auto by_layout = [&](const auto& a, const auto& b) {
    const std::size_t oa = order_of(a.first), ob = order_of(b.first);
    if (oa != ob) return oa < ob;
    return by_order_then_name(a, b);
  };

  SidebarGrouping grouping;
  for (auto& [title, own] : group_by_categories(panels)) {
    std::vector<std::pair<std::string, NamedPanels>> subgroups;
    // Names already given a subcategory within this category. It is reset for each category, so a
    // panel that belongs to two of them can be placed in both.
    NamedPanels placed;
    for (const auto& [category, subcategories] : *categories) {
      if (text::strip(category) != title) continue;
      for (const auto& [subcategory, names] : subcategories) {
        const std::string sub_title(text::strip(subcategory));
        if (sub_title.empty()) continue;
        NamedPanels taken;
        for (const std::string& listed : names) {
          const std::string name(text::strip(listed));
          // A panel listed twice in one category stays in the first subcategory that names it.
          if (name.empty() || contains_name(placed, name)) continue;
          const auto panel = std::find_if(own.begin(), own.end(), [&](const auto& entry) { return entry.first == name; });
          // The layout may name a panel that this mark or category does not have; such a name is
          // passed over.
          if (panel == own.end()) continue;
          taken.push_back(*panel);
          placed.push_back(*panel);
        }
        if (taken.empty()) continue;
        // Titles are compared after trimming, so a subcategory written twice becomes one group.
        auto same = std::find_if(subgroups.begin(), subgroups.end(), [&](const auto& s) { return s.first == sub_title; });
        if (same != subgroups.end())
          same->second.insert(same->second.end(), taken.begin(), taken.end());
        else
          subgroups.emplace_back(sub_title, std::move(taken));
      }
    }
    NamedPanels rest;
    for (const auto& entry : own)
      if (!contains_name(placed, entry.first)) rest.push_back(entry);
    if (!rest.empty()) {
      // The layout may itself use the title of the rest group; leftover panels then join that
      // group instead of making a second one.
      auto same = std::find_if(subgroups.begin(), subgroups.end(),
                               [](const auto& s) { return s.first == REST_SUBCATEGORY; });
      if (same != subgroups.end())
        same->second.insert(same->second.end(), rest.begin(), rest.end());
      else
        subgroups.emplace_back(std::string(REST_SUBCATEGORY), std::move(rest));
    }
    // Sorted only now, when merging is done. Ranks run over the whole layout of the mark, so a
    // panel named earlier under another category keeps that earlier rank here.
    for (auto& [sub_title, listed] : subgroups) std::stable_sort(listed.begin(), listed.end(), by_layout);
    if (!subgroups.empty()) grouping.emplace_back(title, std::move(subgroups));
  }
  return grouping;
}

NamedPanels PanelsProvider::get_panels_for_mark_and_category(std::string_view mark, PanelCategory category) const {
  return get_panels_for_mark_and_category(mark, enum_value(category));
}

NamedPanels PanelsProvider::get_panels_for_mark_and_category(std::string_view mark,
                                                             std::string_view category_title) const {
  for (auto& [title, panels] : get_panels_grouped_by_categories(mark))
    if (title == category_title) return panels;
  return {};
}

void install_results_category_provider() {
  // Without calc cards the pre-run check keeps its own list of result panels.
  if (PanelsProvider::instance().get_panels_for_mark("calc").empty()) return;
  // The function looks the panels up anew at each call, so it follows later changes of the
  // registry. Only the test above, whether to install it at all, is made once.
  set_results_category_provider([] {
    std::vector<std::string> names;
    for (const auto& [name, type] :
         PanelsProvider::instance().get_panels_for_mark_and_category("calc", PanelCategory::results))
      names.push_back(name);
    return names;
  });
}

}  // namespace velto::gui
