/*
 * Draws a flat button by hand and tells a click from a drag. A press stores its screen position;
 * motion past the threshold starts a drag, and from then on each move goes to the sidebar. The
 * release ends either as a drop or as a click, and a lost capture ends the drag without a drop.
 * press_position_ and dragging_ hold this state, and the hover colours give way to the drag colour
 * while it lasts.
 */
#include "presentation/wx/wx_mixin/panel_task/sidebar/task_item_button.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <cstdlib>

#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/wx_mixin/panel_task/panel_type.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_tasks.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

constexpr int BEVEL = 1;

// 100 keeps the colour; on_paint uses 130 for the lit edges and 70 for the shadowed ones.
wxColour shaded(const wxColour& colour, int percent) { return colour.ChangeLightness(percent); }

}  // namespace

TaskItemButton::TaskItemButton(wxWindow* parent, SidebarTasks& sidebar, std::string task_key,
                               const PanelType& task_class)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      sidebar_(sidebar),
      task_key_(std::move(task_key)),
      task_class_(task_class),
      is_result_(task_class.in_category(PanelCategory::results)) {
  // wxAutoBufferedPaintDC requires this style; the system then erases nothing and on_paint must
  // fill the whole area.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetLabel(to_wx(" " + task_key_ + " "));
  SetFont(UIFonts::body());
  initial_background_ = UIHelper::get_color(is_result_ ? "BUTTON_OPTION" : "BUTTON_SECONDARY");
  initial_foreground_ = UIHelper::get_color("TEXT_PRIMARY");
  SetBackgroundColour(initial_background_);
  SetForegroundColour(initial_foreground_);
  SetToolTip(to_wx(TOOLTIP_PREFIX + task_key_));
  SetInitialSize(wxDefaultSize);
  SetMinSize(wxSize(-1, MIN_HEIGHT));
  Bind(wxEVT_PAINT, &TaskItemButton::on_paint, this);
  Bind(wxEVT_LEFT_DOWN, &TaskItemButton::on_left_down, this);
  // The second press of a quick pair arrives as a double click, not as a press. Without this
  // binding its release would find no press_position_ and the second click would be lost.
  Bind(wxEVT_LEFT_DCLICK, &TaskItemButton::on_left_down, this);
  Bind(wxEVT_MOTION, &TaskItemButton::on_motion, this);
  Bind(wxEVT_LEFT_UP, &TaskItemButton::on_left_up, this);
  Bind(wxEVT_ENTER_WINDOW, &TaskItemButton::on_enter, this);
  Bind(wxEVT_LEAVE_WINDOW, &TaskItemButton::on_leave, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TaskItemButton::on_capture_lost, this);
}

wxSize TaskItemButton::DoGetBestClientSize() const {
  // The device context wants a non-const window, though measuring changes nothing in it.
  wxClientDC dc(const_cast<TaskItemButton*>(this));
  dc.SetFont(GetFont());
  const wxSize text = dc.GetTextExtent(GetLabelText());
  return wxSize(text.x + 2 * (BEVEL + UISpacing::SM), std::max(text.y + 2 * (BEVEL + UISpacing::SM), MIN_HEIGHT));
}

void TaskItemButton::on_paint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxColour background = GetBackgroundColour();
  dc.SetBackground(wxBrush(background));
  dc.Clear();
  wxRect rect = GetClientRect();
  // A raised edge one pixel wide.
  dc.SetPen(wxPen(shaded(background, 130), BEVEL));
  dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetLeft(), rect.GetTop());
  dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
  dc.SetPen(wxPen(shaded(background, 70), BEVEL));
  dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
  // DrawLine leaves out its end point, so each edge starts where the one before it stopped, and
  // this last one aims a pixel past the left side to cover the corner.
  dc.DrawLine(rect.GetRight(), rect.GetBottom(), rect.GetLeft() - 1, rect.GetBottom());
  dc.SetFont(GetFont());
  dc.SetTextForeground(GetForegroundColour());
  // Keeps the text off the raised edge.
  dc.SetClippingRegion(wxRect(rect).Deflate(BEVEL));
  dc.DrawLabel(fitted_label(dc), rect, wxALIGN_CENTER);
}

wxString TaskItemButton::fitted_label(const wxDC& dc) const {
  const int room = GetClientSize().x - 2 * (BEVEL + UISpacing::SM);
  const wxString label = GetLabelText();
  if (dc.GetTextExtent(label).x <= room) return label;
  // In a very narrow button room can fall below zero, so it is held at 0.
  return wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, std::max(room, 0));
}

wxString TaskItemButton::shown_label() const {
  wxClientDC dc(const_cast<TaskItemButton*>(this));
  dc.SetFont(GetFont());
  return fitted_label(dc);
}

wxPoint TaskItemButton::on_screen(const wxMouseEvent& event) const { return ClientToScreen(event.GetPosition()); }

void TaskItemButton::on_left_down(wxMouseEvent& event) {
  // Kept in screen coordinates, which are also what the sidebar compares with the cards.
  press_position_ = on_screen(event);
  dragging_ = false;
}

void TaskItemButton::on_motion(wxMouseEvent& event) {
  event.Skip();
  if (!press_position_ || !event.LeftIsDown()) return;
  const wxPoint screen = on_screen(event);
  if (!dragging_) {
    const int dx = std::abs(screen.x - press_position_->x);
    const int dy = std::abs(screen.y - press_position_->y);
    // A move of exactly DRAG_THRESHOLD on both axes is still a click; one pixel more on either
    // axis starts the drag, and moving back does not undo it.
    if (dx <= DRAG_THRESHOLD && dy <= DRAG_THRESHOLD) return;
    start_drag();
  }
  sidebar_.on_item_dragging(*this, screen);
}

void TaskItemButton::start_drag() {
  dragging_ = true;
  // With the mouse captured, motion and release still reach this button when the pointer is over
  // the task area.
  if (!HasCapture()) CaptureMouse();
  SetCursor(wxCursor(wxCURSOR_HAND));
  set_background(UIHelper::get_color("BUTTON_PRIMARY_HOVER"));
}

// Restores the looks only; both callers get here with the capture already given up or taken away.
void TaskItemButton::end_drag() {
  dragging_ = false;
  SetCursor(wxCursor(wxCURSOR_ARROW));
  SetForegroundColour(initial_foreground_);
  set_background(initial_background_);
}

void TaskItemButton::on_left_up(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  if (!press_position_) {
    event.Skip();
    return;
  }
  // Cleared before the sidebar is called, so the press is over whatever the insertion sets off.
  press_position_.reset();
  if (dragging_) {
    end_drag();
    sidebar_.on_item_dropped(*this, on_screen(event));
  } else {
    sidebar_.on_item_clicked(*this);
  }
}

// wxWidgets expects a handler for this event from a window that captures the mouse. No release
// will follow, so the press is dropped here and the sidebar removes its bar.
void TaskItemButton::on_capture_lost(wxMouseCaptureLostEvent&) {
  press_position_.reset();
  if (!dragging_) return;
  end_drag();
  sidebar_.on_drag_cancelled();
}

void TaskItemButton::on_enter(wxMouseEvent& event) {
  event.Skip();
  if (dragging_) return;
  set_background(UIHelper::get_color(is_result_ ? "BUTTON_OPTION_HOVER" : "BUTTON_SECONDARY_HOVER"));
}

void TaskItemButton::on_leave(wxMouseEvent& event) {
  event.Skip();
  if (dragging_) return;
  set_background(initial_background_);
}

void TaskItemButton::set_background(const wxColour& colour) {
  SetBackgroundColour(colour);
  // on_paint reads the background colour, so a new one shows only after a repaint.
  Refresh();
}

}  // namespace velto::gui
