/*
 * Creates the scrolled list that holds an editor's rows and resizes it when they change. RowEditor
 * builds it once through make_row_list, then calls relayout_row_list after structural changes;
 * that measures the rows, sets the list's minimum size and carries the layout outward to the card
 * and the workspace.
 */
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

namespace {

// The list's width when its rows are wider than the workspace leaves room for, else -1: a long
// row scrolls inside the list instead of widening the card and pushing its buttons out of sight.
int row_list_capped_width(wxScrolledWindow* list, WorkspaceHost* app) {
  ManagerPanels* manager = app != nullptr ? app->manager_tasks() : nullptr;
  auto* area = manager != nullptr ? wxDynamicCast(manager->root_panel, wxScrolledWindow) : nullptr;
  if (area == nullptr) return -1;
  int left = 0;
  wxWindow* window = list;
  // Sums the x offsets up to the area's direct child. Running out of parents means the list is not
  // inside the area, so no cap applies.
  while (window != nullptr && window->GetParent() != area) {
    left += window->GetPosition().x;
    window = window->GetParent();
  }
  if (window == nullptr) return -1;
  left += area->CalcUnscrolledPosition(window->GetPosition()).x;
  // The left indent is reserved on the right as well: a client width of 1000 and an indent of 30
  // leave 940, so rows needing 1200 are capped at 940, while rows needing 900 give -1.
  const int room = area->GetClientSize().x - 2 * std::max(left, 0);
  if (room <= 0 || list->GetSizer()->GetMinSize().x <= room) return -1;
  return room;
}

}  // namespace

wxScrolledWindow* make_row_list(wxWindow* panel, wxSizer* sizer) {
  auto* list = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL);
  list->SetScrollRate(ROW_LIST_SCROLL_STEP, ROW_LIST_SCROLL_STEP);
  list->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  list->SetSizer(new wxBoxSizer(wxVERTICAL));
  sizer->Add(list, 1, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);
  return list;
}

void relayout_row_list(wxScrolledWindow* list, wxWindow* first_row, std::size_t rows, WorkspaceHost* app) {
  if (list == nullptr) return;
  list->FitInside();
  list->Layout();
  const int width = row_list_capped_width(list, app);
  if (first_row != nullptr && rows > 0) {
    const int row_h = first_row->GetBestSize().GetHeight() + ROW_GAP;
    const int wanted = row_h * static_cast<int>(rows) + 8;
    // With a best row height of 26, row_h is 30: five rows want 158, twelve want 368 and get 320.
    // The inner min keeps the lower bound from exceeding the upper one, which std::clamp requires.
    list->SetMinSize(wxSize(width, std::clamp(wanted, std::min(row_h + 8, ROW_LIST_MAX_H), ROW_LIST_MAX_H)));
  } else {
    list->SetMinSize(wxSize(width, list->GetMinSize().y));
  }
  if (wxWindow* parent = list->GetParent()) parent->Layout();
  if (app == nullptr) return;
  if (ManagerPanels* manager = app->manager_tasks()) {
    manager->_relayout();
  } else if (wxWindow* window = app->host_window()) {
    wxWindowUpdateLocker frozen(window);
    window->Layout();
  }
  // The outer layout may have resized the list, so its scrollable extent is fitted again.
  list->FitInside();
}

}  // namespace velto::gui
