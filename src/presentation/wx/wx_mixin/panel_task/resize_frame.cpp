/*
 * Wraps one field in a panel with a small grip and resizes the field while the grip is dragged.
 * take must run before any resizing, as it sets the managed field, makes the grip and binds its
 * handlers. A press records the starting point and size, and each motion works out the new size
 * from them.
 */
#include "presentation/wx/wx_mixin/panel_task/resize_frame.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "presentation/wx/style/ui_helper.h"

namespace velto::gui {

ResizeFrame::ResizeFrame(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  SetBackgroundColour(parent->GetBackgroundColour());
}

ResizeFrame::ResizeFrame(wxWindow* parent, wxWindow* managed) : ResizeFrame(parent) { take(managed); }

void ResizeFrame::take(wxWindow* managed) {
  managed_ = managed;
  if (managed_->GetParent() != this) managed_->Reparent(this);
  grip_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(GRIP_SIZE, GRIP_SIZE));
  grip_->SetCursor(wxCursor(wxCURSOR_SIZENWSE));
  grip_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(grip_);
    dc.SetPen(wxPen(UIHelper::get_color("BORDER_LIGHT")));
    // With a grip of 10 pixels the offsets are 2, 5 and 8: three diagonals that shorten towards
    // the corner.
    for (int offset = 2; offset < GRIP_SIZE; offset += 3) dc.DrawLine(GRIP_SIZE - 1, offset, offset, GRIP_SIZE - 1);
  });
  grip_->Bind(wxEVT_LEFT_DOWN, &ResizeFrame::on_grip_down, this);
  grip_->Bind(wxEVT_MOTION, &ResizeFrame::on_grip_motion, this);
  grip_->Bind(wxEVT_LEFT_UP, &ResizeFrame::on_grip_up, this);
  // The field keeps the size it had reached.
  grip_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { resizing_ = false; });
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(managed_, 1, wxEXPAND);
  sizer->Add(grip_, 0, wxALIGN_RIGHT);
  SetSizer(sizer);
}

void ResizeFrame::resize_managed(const wxSize& size) {
  const wxSize bounded(std::max(size.x, MIN_WIDTH), std::max(size.y, MIN_HEIGHT));
  // The size is set as a minimum because the sizers decide the real size and would undo a direct
  // change at the next layout.
  managed_->SetMinSize(bounded);
  wxWindow* top = wxGetTopLevelParent(this);
  wxWindowUpdateLocker frozen(top);
  top->Layout();
  Layout();
}

void ResizeFrame::on_grip_down(wxMouseEvent& event) {
  // Screen coordinates are needed because the grip moves as the field grows, which would shift
  // positions measured inside it.
  press_screen_ = grip_->ClientToScreen(event.GetPosition());
  press_size_ = managed_->GetSize();
  resizing_ = true;
  if (!grip_->HasCapture()) grip_->CaptureMouse();
}

void ResizeFrame::on_grip_motion(wxMouseEvent& event) {
  if (!resizing_ || !event.LeftIsDown()) return;
  const wxPoint now = grip_->ClientToScreen(event.GetPosition());
  // Measuring from the press avoids adding up rounding or clamped steps. From 200x50, a move of
  // +30, -40 asks for 230x10, which resize_managed raises to 230x20.
  resize_managed(press_size_ + wxSize(now.x - press_screen_.x, now.y - press_screen_.y));
}

void ResizeFrame::on_grip_up(wxMouseEvent&) {
  resizing_ = false;
  if (grip_->HasCapture()) grip_->ReleaseMouse();
}

}  // namespace velto::gui
