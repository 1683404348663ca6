/*
 * Reads the sidebar layout, which nests module, category, subcategory and panel names, and writes
 * it back in the same nesting. Reading is lenient: entries of the wrong kind or without a title
 * are skipped, and levels left empty are dropped, so what is stored holds at least one panel on
 * every branch. For one module, equipment panels are also moved from the source-data category to
 * the results before the layout is stored.
 */
#include "infrastructure/config/user/ui_sidebar_settings.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/fs/use_yaml.h"
#include "core/text/case.h"
#include "core/text/strings.h"

namespace velto {
namespace {

constexpr std::string_view kSourceCategory = "Исходные данные";
constexpr std::string_view kTargetCategory = "Результаты расчетов";
constexpr std::string_view kFallbackSubcategory = "Остальное";
constexpr std::array<std::string_view, 3> kEquipmentPanels{"Добавить оборудование", "Проверка оборудования",
                                                           "Добавить оборудование для ТКЗ"};

// A scalar's plain text ("5" for 5); other kinds as their YAML text.
std::string as_text(const yaml::Node& node) {
  if (node.is_text()) return node.as_text();
  if (node.is_null()) return "None";
  return std::string(text::strip(yaml::dump_yaml(node)));
}

// Scalars that are not text are accepted as names too, so an unquoted 5 becomes the panel "5".
std::string trimmed(const yaml::Node& node) { return std::string(text::strip(as_text(node))); }

// A linear search over a vector of pairs, used because the order of the entries is the order of
// the layout. Returns end() when the key is absent.
template <class Entries>
auto find_key(Entries& entries, std::string_view key) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == key; });
}

// A node of the wrong kind gives an empty result, which read_categories then drops together with
// its title.
UISidebarSettings::Subcategories read_subcategories(const yaml::Node& node) {
  UISidebarSettings::Subcategories out;
  if (!node.is_mapping()) return out;
  for (const auto& [raw_title, panels] : node.entries()) {
    const std::string title(text::strip(raw_title));
    if (title.empty() || !panels.is_sequence()) continue;
    UISidebarSettings::Panels names;
    for (const auto& panel : panels.items())
      if (std::string name = trimmed(panel); !name.empty()) names.push_back(std::move(name));
    // A subcategory whose names were all blank is left out, so the emptiness tests further up see
    // only real content.
    if (!names.empty()) out.emplace_back(title, std::move(names));
  }
  return out;
}

UISidebarSettings::Categories read_categories(const yaml::Node& node) {
  UISidebarSettings::Categories out;
  for (const auto& [raw_title, subcategories] : node.entries()) {
    const std::string title(text::strip(raw_title));
    if (title.empty()) continue;
    auto read = read_subcategories(subcategories);
    if (!read.empty()) out.emplace_back(title, std::move(read));
  }
  return out;
}

// Both sides of the comparison must be free of outer spaces; the constants are written that way
// and the name is stripped here.
bool is_equipment_panel(std::string_view name) {
  const std::string_view stripped = text::strip(name);
  return std::find(kEquipmentPanels.begin(), kEquipmentPanels.end(), stripped) != kEquipmentPanels.end();
}

// The equipment panels of the short-circuit window belong with the results.
void move_equipment_panels(UISidebarSettings::Categories& categories) {
  // Names are copied out before the erase below destroys the originals.
  std::vector<std::string> found;
  auto source = find_key(categories, kSourceCategory);
  if (source != categories.end()) {
    auto& subcategories = source->second;
    for (auto& [title, panels] : subcategories) {
      for (const auto& name : panels)
        if (is_equipment_panel(name)) found.push_back(name);
      std::erase_if(panels, is_equipment_panel);
    }
    // Only now can subcategories be empty, since reading dropped the blank ones. If one held X and
    // an equipment panel and another only an equipment panel, the first keeps X and the second
    // disappears.
    std::erase_if(subcategories, [](const auto& entry) { return entry.second.empty(); });
    // Erasing invalidates iterators into `categories`, so the target is searched for only after
    // this.
    if (subcategories.empty()) categories.erase(source);
  }
  if (found.empty()) return;

  auto target = find_key(categories, kTargetCategory);
  // A missing results category is added at the end, and insert returns its position.
  if (target == categories.end()) target = categories.insert(categories.end(), {std::string(kTargetCategory), {}});
  auto& subcategories = target->second;
  UISidebarSettings::Panels* receiving = nullptr;
  if (!subcategories.empty()) {
    // The panels join the first subcategory whatever its title; the fallback title is used only
    // when there is none.
    receiving = &subcategories.front().second;
  } else {
    subcategories.emplace_back(std::string(kFallbackSubcategory), UISidebarSettings::Panels{});
    receiving = &subcategories.back().second;
  }
  for (const auto& name : found) {
    // Compared without outer spaces, so a panel the results already list is not added twice, and
    // running the move on a saved layout changes nothing more.
    const bool held = std::any_of(receiving->begin(), receiving->end(),
                                  [&](const std::string& p) { return text::strip(p) == text::strip(name); });
    if (!held) receiving->push_back(name);
  }
}

}  // namespace

// Does not reject a malformed layout: a value that is not a mapping gives empty settings.
UISidebarSettings UISidebarSettings::from_raw(const yaml::Node& value) {
  UISidebarSettings out;
  if (!value.is_mapping()) return out;
  const yaml::Node* modules = value.find("per_module");
  // Without a per_module key the value itself is taken as the table of modules, so both forms load
  // alike, while to_yaml writes only the form with the key.
  if (modules == nullptr) modules = &value;
  if (!modules->is_mapping()) return out;
  for (const auto& [raw_mark, categories] : modules->entries()) {
    const std::string mark = text::to_lower(text::strip(raw_mark));
    if (mark.empty() || !categories.is_mapping()) continue;
    auto read = read_categories(categories);
    // Runs before the emptiness test, on the complete layout of the module, since it may remove
    // one category and add another.
    if (mark == "tkz") move_equipment_panels(read);
    if (read.empty()) continue;
    // Marks that differ only in case or outer spaces, such as "TKZ" and "tkz", meet here. The
    // later one replaces the earlier layout as a whole but keeps its place; the two are not
    // merged.
    auto existing = find_key(out.per_module, mark);
    if (existing != out.per_module.end())
      existing->second = std::move(read);
    else
      out.per_module.emplace_back(mark, std::move(read));
  }
  return out;
}

// Builds the nodes from the inside out, because each finished level is moved into its parent. The
// stored order of modules, categories and panels is followed throughout.
yaml::Node UISidebarSettings::to_yaml() const {
  yaml::Node modules = yaml::Node::mapping();
  for (const auto& [mark, categories] : per_module) {
    yaml::Node category_nodes = yaml::Node::mapping();
    for (const auto& [category, subcategories] : categories) {
      yaml::Node subcategory_nodes = yaml::Node::mapping();
      for (const auto& [subcategory, panels] : subcategories) {
        yaml::Node names = yaml::Node::sequence();
        for (const auto& name : panels) names.push_back(name);
        subcategory_nodes.set(subcategory, std::move(names));
      }
      category_nodes.set(category, std::move(subcategory_nodes));
    }
    modules.set(mark, std::move(category_nodes));
  }
  return yaml::Node::mapping({{"per_module", std::move(modules)}});
}

}  // namespace velto
