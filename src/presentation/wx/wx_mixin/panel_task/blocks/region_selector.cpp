/*
 * Lets a card pick region names and shows the picked ones under a button. The names travel from
 * the card's values into the dialog, and on OK back into the values as a new list; the press
 * handler then calls loc_update and does no redrawing itself, so the card's loc_update has to
 * reach refresh_region_display. The display is rebuilt from the values each time and keeps no copy
 * of the names. A separate pair of functions does the same default-then-widget steps for the AI
 * check box.
 */
#include "presentation/wx/wx_mixin/panel_task/blocks/region_selector.h"

#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <set>

#include "application/panel_data/panel_data.h"
#include "core/log/log.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/style/title_bar_theme.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_graph.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& region_selector_logger() {
  static const auto instance = log::get("velto.presentation.wx.region_selector");
  return instance;
}

constexpr std::string_view REGION_KEY = "COMBO_REGION_NAME";
constexpr std::string_view AI_KEY = "AI_HELPER";

// Goes from the window outwards and stops after the first top-level window, so a dialog's layout
// does not spread to the window that owns it.
void layout_up(wxWindow* window) {
  for (wxWindow* each = window; each != nullptr; each = each->GetParent()) {
    each->Layout();
    if (each->IsTopLevel()) break;
  }
}

}  // namespace

// Only a missing key is filled; a value already there stays, even when it is not a list.
void ensure_region_panel_value(yaml::Node& value) {
  if (!value.contains(REGION_KEY)) value.set(REGION_KEY, yaml::Node::sequence());
}

// A missing key or a value that is not a list reads as no choice, the same as an empty list.
std::vector<std::string> chosen_regions(const yaml::Node& value) {
  std::vector<std::string> names;
  const yaml::Node* stored = value.find(REGION_KEY);
  if (stored == nullptr || !stored->is_sequence()) return names;
  for (const yaml::Node& item : stored->items())
    if (item.is_text()) names.push_back(item.as_text());
  return names;
}

RegionSelector add_region_selector(PanelTask& panel_task, wxWindow* parent, wxSizer* sizer) {
  ensure_region_panel_value(panel_task.value);
  RegionSelector selector;
  auto [button, frame] = UIHelper::create_bordered_widget(parent, [](wxWindow* owner) -> wxWindow* {
    return UIHelper::create_styled_button(owner, to_wx(REGION_BUTTON_LABEL), wxDefaultSize, false);
  });
  selector.region_btn_border = frame;
  sizer->Add(frame, 0, wxALL, 2);
  selector.regions_panel = new wxPanel(parent, wxID_ANY);
  selector.regions_panel->SetBackgroundColour(parent->GetBackgroundColour());
  selector.regions_sizer = new wxBoxSizer(wxVERTICAL);
  selector.regions_panel->SetSizer(selector.regions_sizer);
  sizer->Add(selector.regions_panel, 0, wxEXPAND | wxALL, 2);

  // The handler runs long after this call, so it holds the card by pointer; the card has to live
  // as long as its button.
  PanelTask* card = &panel_task;
  button->Bind(wxEVT_BUTTON, [card](wxCommandEvent&) {
    // The values are read at the press, not when the button is built, so the dialog opens on the
    // present choice.
    RegionSelectionDialog dialog(card->panel, chosen_regions(card->value));
    if (dialog.ShowModal() != wxID_OK) return;
    // A fresh sequence replaces the old one, so deselected names drop out. OK with nothing
    // selected stores an empty list; any other way out leaves the values as they were.
    yaml::Node list = yaml::Node::sequence();
    for (const std::string& name : dialog.get_selection()) list.push_back(name);
    card->value.set(REGION_KEY, std::move(list));
    card->loc_update();
  });
  refresh_region_display(panel_task, selector);
  return selector;
}

// The selector is only read: the widgets behind its pointers change, not the record.
void refresh_region_display(const PanelTask& panel_task, const RegionSelector& selector) {
  if (selector.regions_panel == nullptr || selector.regions_sizer == nullptr) return;
  const std::vector<std::string> regions = chosen_regions(panel_task.value);
  if (selector.region_btn_border != nullptr) {
    selector.region_btn_border->SetBackgroundColour(UIHelper::get_color(regions.empty() ? "OFF" : "BORDER_LIGHT"));
    selector.region_btn_border->Refresh();
  }
  // The true argument destroys the old text windows too; otherwise they would stay as children of
  // the panel beneath the new ones.
  selector.regions_sizer->Clear(true);
  wxWindow* list = selector.regions_panel;
  if (regions.empty()) {
    selector.regions_sizer->Add(UIHelper::create_styled_static_text(list, to_wx(REGIONS_NONE)), 0, wxALL, 2);
  } else {
    selector.regions_sizer->Add(UIHelper::create_styled_static_text(list, to_wx(REGIONS_HEADER)), 0, wxBOTTOM, 4);
    for (const std::string& name : regions)
      selector.regions_sizer->Add(UIHelper::create_styled_static_text(list, to_wx("• " + name)), 0,
                                  wxLEFT | wxBOTTOM, 2);
  }
  // The list grows and shrinks with the number of names, so the windows around it have to be laid
  // out again.
  layout_up(list);
}

void ensure_ai_helper_panel_value(yaml::Node& value, bool fallback) {
  if (!value.contains(AI_KEY)) value.set(AI_KEY, fallback);
}

void add_ai_helper_checkbox(PanelTask& panel_task, wxWindow* parent, wxSizer* sizer, bool fallback) {
  ensure_ai_helper_panel_value(panel_task.value, fallback);
  // The key is certain to exist after the call above, but its value may be of another kind; the
  // box then starts from the fallback.
  const yaml::Node& stored = panel_task.value.at(AI_KEY);
  panel_task.add_check_box(parent, sizer, std::string(AI_HELPER_LABEL), std::string(AI_KEY),
                           stored.is_bool() ? stored.as_bool() : fallback);
}

RegionSelectionDialog::RegionSelectionDialog(wxWindow* parent, const std::vector<std::string>& current_selection)
    : wxDialog(parent, wxID_ANY, to_wx("Выбор регионов"), wxDefaultPosition, wxSize(400, 500),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_MULTIPLE);
  for (const std::string& name : panel_data::REGION_NAMES()) list_->Append(to_wx(name));
  const std::set<std::string> wanted(current_selection.begin(), current_selection.end());
  // Stored names are matched by text against the rows. A stored name that is not among
  // REGION_NAMES has no row, so it is not part of the selection that OK returns.
  for (unsigned i = 0; i < list_->GetCount(); ++i)
    if (wanted.count(from_wx(list_->GetString(i))) != 0) list_->SetSelection(static_cast<int>(i));
  sizer->Add(list_, 1, wxEXPAND | wxALL, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  ThemedButton* ok = UIHelper::create_styled_button(this, to_wx("ОК"), wxDefaultSize, true);
  ThemedButton* cancel = UIHelper::create_styled_button(this, to_wx("Отмена"), wxDefaultSize, false);
  // The buttons are created without ids here, so the result code is passed to EndModal by hand.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
  buttons->Add(ok, 0, wxRIGHT, 10);
  buttons->Add(cancel, 0);
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizer(sizer);

  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
    resort();
    event.Skip();
  });
  Bind(wxEVT_SHOW, &RegionSelectionDialog::on_show, this);
  // Brings the names selected above to the top before the dialog is first shown.
  resort();
}

std::vector<std::string> RegionSelectionDialog::shown_names() const {
  std::vector<std::string> names;
  for (unsigned i = 0; i < list_->GetCount(); ++i) names.push_back(from_wx(list_->GetString(i)));
  return names;
}

std::vector<std::string> RegionSelectionDialog::get_selection() const {
  std::vector<std::string> names;
  for (unsigned i = 0; i < list_->GetCount(); ++i)
    if (list_->IsSelected(static_cast<int>(i))) names.push_back(from_wx(list_->GetString(i)));
  return names;
}

// Rebuilds the rows from two sorted groups. With rows A (selected), B, C, a click on C gives A, C,
// B with the first two selected. Row numbers taken before this call are no longer valid after it.
void RegionSelectionDialog::resort() {
  std::vector<std::string> selected;
  std::vector<std::string> others;
  for (unsigned i = 0; i < list_->GetCount(); ++i)
    (list_->IsSelected(static_cast<int>(i)) ? selected : others).push_back(from_wx(list_->GetString(i)));
  // UTF-8 bytes compare in code-point order.
  std::sort(selected.begin(), selected.end());
  std::sort(others.begin(), others.end());
  // Clear drops the selection along with the rows, which is why both groups are gathered first.
  // Freezing hides the rebuild from the user.
  list_->Freeze();
  list_->Clear();
  for (const std::string& name : selected) list_->Append(to_wx(name));
  for (const std::string& name : others) list_->Append(to_wx(name));
  // The selected names now fill rows 0 to selected.size() - 1. SetSelection sends no
  // wxEVT_LISTBOX, so this does not call the handler again.
  for (std::size_t i = 0; i < selected.size(); ++i) list_->SetSelection(static_cast<int>(i));
  list_->Thaw();
}

void RegionSelectionDialog::on_show(wxShowEvent& event) {
  event.Skip();
  // The event comes on hiding as well, when there is nothing to theme.
  if (!event.IsShown()) return;
  // The title bar theme is only looks: a standard exception is logged at debug level and the
  // dialog opens all the same.
  try {
    apply_title_bar_theme(GetHandle(), USER.ui_color.get_theme() == "dark");
  } catch (const std::exception& error) {
    VLOG_DEBUG(region_selector_logger(), "Не удалось применить тему заголовка диалога регионов: {}", error.what());
  }
}

}  // namespace velto::gui
