// The paste menu of examples on a card's receiving text field.

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

void PanelTask::on_context_menu_paste_text(wxMouseEvent& event) {
  const ContextMenu entries = context_menu();
  if (entries.empty() || panel == nullptr || widget_with_menu_paste_text == nullptr) return;
  wxMenu menu;
  // The menu handler holds this map by reference. That works because PopupMenu returns only after
  // the menu has closed, while the map is still in scope.
  std::map<int, std::string> texts;
  int next_id = wxID_HIGHEST + 1;
  for (const auto& [title, items] : entries) {
    // An entry without items is itself the text to insert; one with items becomes a submenu whose
    // title inserts nothing. An entry A without items followed by B with two items uses three
    // consecutive ids.
    if (items.empty()) {
      texts[next_id] = title;
      menu.Append(next_id++, to_wx(title));
      continue;
    }
    auto* submenu = new wxMenu;
    for (const std::string& item : items) {
      texts[next_id] = item;
      submenu->Append(next_id++, to_wx(item));
    }
    menu.AppendSubMenu(submenu, to_wx(title));
  }
  menu.Bind(wxEVT_MENU, [this, &texts](wxCommandEvent& chosen) {
    const auto found = texts.find(chosen.GetId());
    if (found != texts.end()) insert_text(found->second);
  });
  // The click position is relative to the window that sent the event, so it goes through screen
  // coordinates to reach those of `panel`.
  wxWindow* source = dynamic_cast<wxWindow*>(event.GetEventObject());
  const wxPoint at = panel->ScreenToClient(source != nullptr ? source->ClientToScreen(event.GetPosition())
                                                             : wxGetMousePosition());
  panel->PopupMenu(&menu, at);
}

void PanelTask::insert_text(const std::string& text) {
  wxTextCtrl* field = widget_with_menu_paste_text;
  if (field == nullptr || self_destroy) return;
  long from = 0;
  long to = 0;
  // Moving the caret to the start of the selection drops the selection, so selected text is kept
  // and the new text goes in front of it.
  field->GetSelection(&from, &to);
  // The control's own positions (two per line break on Windows), so the text lands at the caret.
  field->SetInsertionPoint(from);
  field->WriteText(to_wx(text));
}

}  // namespace velto::gui
