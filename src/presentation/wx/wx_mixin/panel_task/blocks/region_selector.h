#pragma once
// Blocks several cards embed: the region selector (a button, a dialog of region names and the list
// of chosen regions under the button) and the check box "ИИ помощник". The chosen regions live in
// the card's values under COMBO_REGION_NAME as a list, stored and loaded unchanged.

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "core/fs/yaml_node.h"

class wxListBox;
class wxPanel;
class wxSizer;
class wxWindow;

namespace velto::gui {

class PanelTask;

inline constexpr const char* REGION_BUTTON_LABEL = "Выбрать энергосистемы (регионы)";
inline constexpr const char* REGIONS_HEADER = "Выбранные регионы:";
inline constexpr const char* REGIONS_NONE = "Регионы не выбраны (будут загружены базовые данные)";

// The selector's widgets, kept by the card that embeds it.
struct RegionSelector {
  wxPanel* region_btn_border = nullptr;
  wxPanel* regions_panel = nullptr;
  wxSizer* regions_sizer = nullptr;
};

void ensure_region_panel_value(yaml::Node& value);
// The stored region list; names that are not texts are left out.
std::vector<std::string> chosen_regions(const yaml::Node& value);

// Adds the button and the list under it; a press opens the dialog over the card, and OK replaces
// the list and calls the card's loc_update.
RegionSelector add_region_selector(PanelTask& panel_task, wxWindow* parent, wxSizer* sizer);
// Redraws the list of chosen regions; nothing without a list panel.
void refresh_region_display(const PanelTask& panel_task, const RegionSelector& selector);

void ensure_ai_helper_panel_value(yaml::Node& value, bool fallback = true);
void add_ai_helper_checkbox(PanelTask& panel_task, wxWindow* parent, wxSizer* sizer, bool fallback = true);

// Multiple choice over the region names: the chosen names first, each group in code-point order.
class RegionSelectionDialog final : public wxDialog {
 public:
  RegionSelectionDialog(wxWindow* parent, const std::vector<std::string>& current_selection);

  // The selected names in the order shown.
  std::vector<std::string> get_selection() const;
  // The names in the order shown.
  std::vector<std::string> shown_names() const;
  wxListBox* list() const { return list_; }
  // Puts the selected names first and selects them again.
  void resort();

 private:
  void on_show(wxShowEvent& event);
  wxListBox* list_ = nullptr;
};

}  // namespace velto::gui
