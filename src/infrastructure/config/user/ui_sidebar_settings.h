#pragma once
// Section "ui_sidebar": the user's layout of the task sidebar of each module window: categories, in
// them subcategories, in them panel display names in display order.

#include <string>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"

namespace velto {

struct UISidebarSettings {
  using Panels = std::vector<std::string>;
  using Subcategories = std::vector<std::pair<std::string, Panels>>;
  using Categories = std::vector<std::pair<std::string, Subcategories>>;

  // Module mark (lower case) to its categories.
  std::vector<std::pair<std::string, Categories>> per_module;

  // Built from any stored value, leniently: what does not fit the layout is dropped; the
  // short-circuit equipment panels move from "Исходные данные" to "Результаты расчетов".
  static UISidebarSettings from_raw(const yaml::Node& value);
  yaml::Node to_yaml() const;

  bool operator==(const UISidebarSettings&) const = default;
};

}  // namespace velto
