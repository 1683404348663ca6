#pragma once
// The search over the settings widgets: each widget is registered with its search label, its field
// key and the partition that holds it; a query matches labels and keys without regard to case.

#include <string>
#include <string_view>
#include <vector>

class wxWindow;

namespace velto::gui {

struct SearchItem {
  std::string label;
  std::string widget_key;
  std::string tab_key;
  wxWindow* widget = nullptr;
};

class SettingsSearchIndex {
 public:
  void register_item(std::string label, std::string widget_key, std::string tab_key, wxWindow* widget = nullptr);
  // Every item for an empty query; else the items whose label or field key contains it, in lower case.
  std::vector<SearchItem> search(std::string_view query) const;
  std::vector<SearchItem> get_all_items() const { return items_; }
  // The distinct partition keys, in registration order.
  std::vector<std::string> get_tab_keys() const;

 private:
  std::vector<SearchItem> items_;
};

}  // namespace velto::gui
