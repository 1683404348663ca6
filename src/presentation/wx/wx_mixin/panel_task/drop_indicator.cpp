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
  wxWindowUpdateLocker frozen(manager.root_panel);
  auto* line = new wxPanel(manager.root_panel, wxID_ANY, wxDefaultPosition, wxSize(-1, DROP_INDICATOR_HEIGHT));
  line->SetBackgroundColour(UIHelper::get_color("ON"));
  line->SetMinSize(wxSize(-1, DROP_INDICATOR_HEIGHT));
  const std::size_t item = static_cast<std::size_t>(index) + 1;
  if (item >= manager.root_sizer->GetItemCount()) {
    manager.root_sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, UISpacing::MD);
  } else {
    manager.root_sizer->Insert(item, line, 0, wxEXPAND | wxLEFT | wxRIGHT, UISpacing::MD);
  }
  manager.root_panel->Layout();
  return line;
}

void remove_drop_indicator(ManagerPanels& manager, wxWindow* line) {
  if (line == nullptr) return;
  if (manager.root_panel == nullptr) {
    line->Destroy();
    return;
  }
  wxWindowUpdateLocker frozen(manager.root_panel);
  if (manager.root_sizer != nullptr) manager.root_sizer->Detach(line);
  line->Destroy();
  manager.root_panel->Layout();
}

}  // namespace velto::gui
