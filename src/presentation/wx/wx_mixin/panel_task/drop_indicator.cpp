/*
 * Adds and removes a thin coloured panel as an ordinary item of the task area's sizers. The
 * manager translates a card index into a parent window, a sizer and an item position; the line
 * goes there and layout restarts from that parent. The caller keeps the returned pointer and hands
 * it back for removal.
 */
#include "presentation/wx/wx_mixin/panel_task/drop_indicator.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"

namespace velto::gui {

wxWindow* insert_drop_indicator(ManagerPanels& manager, int index) {
  if (manager.root_panel == nullptr || manager.root_sizer == nullptr || index < 0) return nullptr;
  const CardGroups::Slot slot = manager.slot_before(index);
  if (slot.parent == nullptr || slot.sizer == nullptr) return nullptr;
  // Painting stays suspended until this object leaves scope, so it has to be created before the
  // line and outlive the layout call.
  wxWindowUpdateLocker frozen(manager.root_panel);
  auto* line = new wxPanel(slot.parent, wxID_ANY, wxDefaultPosition, wxSize(-1, DROP_INDICATOR_HEIGHT));
  line->SetBackgroundColour(UIHelper::get_color("ON"));
  line->SetMinSize(wxSize(-1, DROP_INDICATOR_HEIGHT));
  // Insert accepts no position past the end, so such a slot is appended: with 3 items, position 3
  // adds after the last, position 1 inserts before the second.
  if (slot.item >= slot.sizer->GetItemCount()) {
    slot.sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, UISpacing::MD);
  } else {
    slot.sizer->Insert(slot.item, line, 0, wxEXPAND | wxLEFT | wxRIGHT, UISpacing::MD);
  }
  manager.lay_out_from(slot.parent);
  return line;
}

void remove_drop_indicator(ManagerPanels& manager, wxWindow* line) {
  if (line == nullptr) return;
  // Without a root panel there is nothing to freeze or lay out, so the line is only destroyed.
  if (manager.root_panel == nullptr) {
    line->Destroy();
    return;
  }
  wxWindowUpdateLocker frozen(manager.root_panel);
  // Read before Destroy(), after which the line can no longer be asked for its parent.
  wxWindow* parent = line->GetParent();
  if (wxSizer* sizer = line->GetContainingSizer()) sizer->Detach(line);
  line->Destroy();
  manager.lay_out_from(parent);
}

}  // namespace velto::gui
