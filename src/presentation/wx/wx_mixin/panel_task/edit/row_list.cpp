#include "presentation/wx/wx_mixin/panel_task/edit/row_list.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "presentation/wx/name_frame.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

namespace velto::gui {

wxScrolledWindow* make_row_list(wxWindow* panel, wxSizer* sizer) {
  auto* list = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
  list->SetScrollRate(0, ROW_LIST_SCROLL_STEP);
  list->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  list->SetSizer(new wxBoxSizer(wxVERTICAL));
  sizer->Add(list, 1, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);
  return list;
}

void relayout_row_list(wxScrolledWindow* list, wxWindow* first_row, std::size_t rows, WorkspaceHost* app) {
  if (list == nullptr) return;
  list->FitInside();
  list->Layout();
  if (first_row != nullptr && rows > 0) {
    const int row_h = first_row->GetBestSize().GetHeight() + ROW_GAP;
    const int wanted = row_h * static_cast<int>(rows) + 8;
    list->SetMinSize(wxSize(-1, std::clamp(wanted, std::min(row_h + 8, ROW_LIST_MAX_H), ROW_LIST_MAX_H)));
  }
  if (wxWindow* parent = list->GetParent()) parent->Layout();
  if (app == nullptr) return;
  if (ManagerPanels* manager = app->manager_tasks()) {
    manager->_relayout();
  } else if (wxWindow* window = app->host_window()) {
    wxWindowUpdateLocker frozen(window);
    window->Layout();
  }
  list->FitInside();
}

}  // namespace velto::gui
