/*
 * Tells by linear search whether a panel type belongs to a module mark or a category, and names
 * whichever of the two declarations is empty; a complete type gives an empty list.
 */
#include "presentation/wx/wx_mixin/panel_task/panel_type.h"

#include <algorithm>

namespace velto::gui {

bool PanelType::offered_for(std::string_view mark) const {
  return std::find(marks.begin(), marks.end(), mark) != marks.end();
}

bool PanelType::in_category(PanelCategory category) const {
  return std::find(categories.begin(), categories.end(), category) != categories.end();
}

std::vector<std::string> PanelType::validate() const {
  std::vector<std::string> missing;
  if (marks.empty()) missing.emplace_back("marks");
  if (categories.empty()) missing.emplace_back("categories");
  return missing;
}

}  // namespace velto::gui
