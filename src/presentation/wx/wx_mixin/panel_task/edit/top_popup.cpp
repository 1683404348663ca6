/*
 * Runs the life of a pop-up frame: it is placed under its anchor, shown and raised, then closed by
 * Escape, by losing activation or by an explicit Dismiss.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/top_popup.h"

#include <wx/toplevel.h>

#include "presentation/wx/style/ui_helper.h"

namespace velto::gui {

TopPopup::TopPopup(wxWindow* anchor)
    : wxFrame(wxGetTopLevelParent(anchor), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_NONE | wxFRAME_FLOAT_ON_PARENT) {
  SetBackgroundColour(UIHelper::get_color("INPUT_BACKGROUND"));
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    if (!event.GetActive()) Dismiss();
    event.Skip();
  });
  bind_escape(this);
}

void TopPopup::place_below(wxWindow* anchor) {
  const wxRect rect = anchor->GetScreenRect();
  // GetBottom() is the anchor's last pixel row, so the first 1 steps outside it and the second
  // leaves the gap.
  SetPosition(wxPoint(rect.GetLeft(), rect.GetBottom() + 1 + 1));
}

void TopPopup::Popup() {
  Show();
  Raise();
}

void TopPopup::Dismiss() {
  if (dismissed_) return;
  // Set before Hide(), since hiding can deactivate the frame and re-enter Dismiss. Destruction
  // waits for the event loop because the call may come from one of the frame's own handlers.
  dismissed_ = true;
  Hide();
  CallAfter([this] { Destroy(); });
}

void TopPopup::bind_escape(wxWindow* window) {
  window->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      Dismiss();
      return;
    }
    event.Skip();
  });
}

}  // namespace velto::gui
