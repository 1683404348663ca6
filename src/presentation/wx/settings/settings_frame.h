#pragma once
// The settings window: a search box and a tree of partitions on the left, the chosen partition's
// page on the right, and "OK", "Отмена" and "Применить" under them.

#include <wx/frame.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "presentation/wx/settings/partition_sett.h"
#include "presentation/wx/settings/settings_search_index.h"

class wxBoxSizer;
class wxPanel;
class wxScrolledWindow;
class wxSearchCtrl;
class wxSplitterWindow;
class wxTreeCtrl;
class wxTreeEvent;

namespace velto::gui {

class SettingsFrame final : public wxFrame {
 public:
  static constexpr int SEARCH_DEBOUNCE_MS = 200;

  explicit SettingsFrame(const std::string& initial_tab_key = "general");
  ~SettingsFrame() override;

  // Shows the partition of that key (trimmed, lower case; empty or unknown: "general") and selects its
  // node when the tree shows it.
  void select_tab(const std::string& tab_key);
  // Stores every partition and writes settings.yaml once.
  void save_all_settings();
  // Rebuilds the tree for a query; the partition shown stays.
  void build_tree(const std::string& query);

  const std::string& shown_tab() const { return shown_tab_; }
  // The labels of the tree's nodes under the hidden root, in order.
  std::vector<std::string> tree_labels() const;
  PartitionSett* partition(const std::string& tab_key) const;
  const SettingsSearchIndex& search_index() const { return search_index_; }
  wxSearchCtrl* search_box() const { return search_box_; }

  // Partition key to partition, in creation order.
  std::vector<std::pair<std::string, std::unique_ptr<PartitionSett>>> dict_class_set;

 private:
  void build_partitions(wxPanel* right);
  void add_buttons(wxBoxSizer* sizer);
  void show_partition(const std::string& tab_key);
  void on_search_text(wxCommandEvent& event);
  void on_search_timer(wxTimerEvent& event);
  void on_tree_selection(wxTreeEvent& event);

  std::map<std::string, wxScrolledWindow*> panels_;
  SettingsSearchIndex search_index_;
  wxSearchCtrl* search_box_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  wxPanel* right_panel_ = nullptr;
  wxBoxSizer* right_sizer_ = nullptr;
  wxSplitterWindow* splitter_ = nullptr;
  wxTimer search_timer_;
  std::string shown_tab_;
  bool building_tree_ = false;
};

}  // namespace velto::gui
