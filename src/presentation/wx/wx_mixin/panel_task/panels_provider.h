#pragma once
// Which panel types a module window offers and how its sidebar groups them: by the six categories,
// or by category and the user's subcategories of `ui_sidebar`. One provider serves the process.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/panel_category.h"
#include "presentation/wx/wx_mixin/panel_task/panel_type.h"

namespace velto {
struct UISidebarSettings;
}

namespace velto::gui {

// Display name and panel type, in order.
using NamedPanels = std::vector<std::pair<std::string, const PanelType*>>;
// Category title to its panels, in category order.
using CategoryGrouping = std::vector<std::pair<std::string, NamedPanels>>;
// Category title to subcategory title to its panels.
using SidebarGrouping = std::vector<std::pair<std::string, std::vector<std::pair<std::string, NamedPanels>>>>;

class PanelsProvider {
 public:
  inline static constexpr std::string_view REST_SUBCATEGORY = "Остальное";

  // The process's provider, built from ALL_PANELS on first use and again after the registry changed.
  static PanelsProvider& instance();
  // A provider over the given types in registry order.
  explicit PanelsProvider(const std::vector<const PanelType*>& types);

  // A copy of the mark's panels by display name, in registry order; empty for an unknown mark.
  NamedPanels get_panels_for_mark(std::string_view mark) const;
  CategoryGrouping get_panels_grouped_by_categories(std::string_view mark) const;
  // The grouping of the user's layout (USER.ui_sidebar unless one is given); empty when the mark has
  // no panels or the layout nothing for the mark.
  SidebarGrouping get_panels_grouped_by_sidebar(std::string_view mark) const;
  SidebarGrouping get_panels_grouped_by_sidebar(std::string_view mark, const UISidebarSettings& layout) const;
  NamedPanels get_panels_for_mark_and_category(std::string_view mark, PanelCategory category) const;
  NamedPanels get_panels_for_mark_and_category(std::string_view mark, std::string_view category_title) const;

 private:
  std::vector<std::pair<std::string, NamedPanels>> by_mark_;
};

// Hands the display names of the calc results category to the pre-run checks.
void install_results_category_provider();

}  // namespace velto::gui
