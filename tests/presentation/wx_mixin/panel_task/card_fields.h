#pragma once
// Reading and changing a card's fields in the card tests, by key, as a user would.

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/textctrl.h>

#include <deque>
#include <string>

#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_text.h"

namespace velto::test {

inline wxWindow* field_of(gui::PanelTask& card, const std::string& key) {
  for (const auto& [name, widget] : card.widgets)
    if (name == key) return widget;
  return nullptr;
}

inline wxCheckBox* check_of(gui::PanelTask& card, const std::string& key) {
  return wxDynamicCast(field_of(card, key), wxCheckBox);
}

inline std::string text_of(gui::PanelTask& card, const std::string& key) {
  wxWindow* field = field_of(card, key);
  if (auto* text = wxDynamicCast(field, wxTextCtrl)) return gui::from_wx(text->GetValue());
  if (auto* combo = wxDynamicCast(field, wxComboBox)) return gui::from_wx(combo->GetValue());
  if (auto* file = wxDynamicCast(field, wxFilePickerCtrl)) return gui::from_wx(file->GetPath());
  if (auto* folder = wxDynamicCast(field, wxDirPickerCtrl)) return gui::from_wx(folder->GetPath());
  return {};
}

// Ticks or unticks the box and sends the click event its handlers listen to.
inline void click(wxCheckBox* box, bool on) {
  box->SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(on ? 1 : 0);
  box->GetEventHandler()->ProcessEvent(event);
}

// The user types a text into a text field (no change event is needed by the readers).
inline void type_text(gui::PanelTask& card, const std::string& key, const std::string& text) {
  wxDynamicCast(field_of(card, key), wxTextCtrl)->ChangeValue(gui::to_wx(text));
}

inline std::string stored_text(gui::PanelTask& card, const std::string& key) {
  const yaml::Node values = card.get_dict_task();
  const yaml::Node* stored = values.find(key);
  return stored != nullptr && stored->is_text() ? stored->as_text() : std::string("<none>");
}

// Cards keep a reference to their type: the tests keep the types alive as long as the workspace.
class KeptTypes {
 public:
  const gui::PanelType& keep(gui::PanelType type) {
    types_.push_back(std::move(type));
    return types_.back();
  }

 private:
  std::deque<gui::PanelType> types_;
};

// A card rebuilt from stored values as a loaded task places it: values first, then the widgets.
inline gui::PanelTask& place_stored(gui::ManagerPanels& manager, const gui::PanelType& type, gui::WorkspaceHost* host,
                                    const yaml::Node& stored) {
  std::unique_ptr<gui::PanelTask> card = type.make(host);
  card->apply_stored_values(stored);
  manager.tasks.push_back(std::move(card));
  manager.tasks.back()->add(manager.root_sizer, manager.root_panel);
  return *manager.tasks.back();
}

}  // namespace velto::test
