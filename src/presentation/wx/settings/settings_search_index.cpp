/*
 * Keeps a flat list of the registered widgets and answers queries by scanning it, so results come
 * in registration order. Items are returned as copies, with plain pointers to widgets the index
 * does not own.
 */
#include "presentation/wx/settings/settings_search_index.h"

#include <algorithm>
#include <utility>

#include "core/text/case.h"

namespace velto::gui {

void SettingsSearchIndex::register_item(std::string label, std::string widget_key, std::string tab_key,
                                        wxWindow* widget) {
  items_.push_back({std::move(label), std::move(widget_key), std::move(tab_key), widget});
}

std::vector<SearchItem> SettingsSearchIndex::search(std::string_view query) const {
  if (query.empty()) return items_;
  const std::string needle = text::to_lower(query);
  std::vector<SearchItem> found;
  for (const SearchItem& item : items_) {
    // The field key counts as well as the label: "max" finds "max_processors" although its label
    // is Russian.
    if (text::to_lower(item.label).find(needle) != std::string::npos ||
        text::to_lower(item.widget_key).find(needle) != std::string::npos)
      found.push_back(item);
  }
  return found;
}

std::vector<std::string> SettingsSearchIndex::get_tab_keys() const {
  std::vector<std::string> keys;
  // A linear check for duplicates keeps the order of first appearance, which a sorted set would
  // lose.
  for (const SearchItem& item : items_)
    if (std::find(keys.begin(), keys.end(), item.tab_key) == keys.end()) keys.push_back(item.tab_key);
  return keys;
}

}  // namespace velto::gui
