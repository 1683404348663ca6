/*
 * Builds one row of the path list and turns mouse events on it into a drag. The row, its handle
 * and its label share the same handlers, which keep the press point in press_ and the drag state
 * in dragging_. Motion past the threshold starts the drag, and the release passes the end point to
 * the owning list, which does the reordering. Deleting is also left to the list, so the row never
 * changes the list's order itself.
 */
#include "presentation/wx/wx_mixin/panel_task/path_list/file_item_panel.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdlib>

#include "core/text/path_text.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/file_drop_target_handler.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// A trailing separator leaves no file name, so the parent is used: "/a/b/" becomes "/a/b" and
// gives "b". A bare root has no name at all and is returned as it is.
std::string last_component(const std::string& path) {
  std::filesystem::path parsed = text::to_path(path);
  if (!parsed.has_filename()) parsed = parsed.parent_path();
  const std::string name = text::path_text(parsed.filename());
  return name.empty() ? path : name;
}

}  // namespace

FileItemPanel::FileItemPanel(wxWindow* parent, PathListPanel& owner, std::string path, bool show_full_path)
    : wxPanel(parent, wxID_ANY), owner_(owner), path_(std::move(path)), show_full_path_(show_full_path) {
  SetBackgroundColour(UIHelper::get_color("PANEL_TASK2"));
  auto* row = new wxBoxSizer(wxHORIZONTAL);

  handle_ = UIHelper::create_flat_button(this, to_wx("☰"), wxSize(BUTTON_WIDTH, 22));
  handle_->SetBackgroundColour(UIHelper::get_color("BUTTON_SECONDARY"));
  handle_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  handle_->SetToolTip(to_wx("Перетащите для изменения порядка"));
  row->Add(handle_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);

  label_ = UIHelper::create_styled_static_text(this, to_wx(show_full_path_ ? path_ : last_component(path_)));
  label_->SetToolTip(to_wx(path_));
  row->Add(label_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);

  delete_button_ = UIHelper::create_flat_button(this, to_wx("×"), wxSize(BUTTON_WIDTH, 22));
  delete_button_->SetBackgroundColour(UIHelper::get_color("OFF"));
  delete_button_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  delete_button_->SetToolTip(to_wx("Удалить файл из списка"));
  delete_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The call is queued on the list and not on the row, since the row is what goes away.
    // remove_row ignores a row that has already left the list, so a second queued click does no
    // harm.
    FileItemPanel* row_to_remove = this;
    PathListPanel* list = &owner_;
    // The row goes with its button: not inside the button's own handler.
    list->CallAfter([list, row_to_remove] { list->remove_row(row_to_remove); });
  });
  row->Add(delete_button_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 1);
  SetSizer(row);

  // A drag starts on the row, its handle or its label; the handle's own click does nothing.
  for (wxWindow* source : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(handle_),
                           static_cast<wxWindow*>(label_)}) {
    source->Bind(wxEVT_LEFT_DOWN, &FileItemPanel::on_press, this);
    // A quick second press arrives as a double click; it starts a drag all the same.
    source->Bind(wxEVT_LEFT_DCLICK, &FileItemPanel::on_press, this);
    // The pointer may stay with the child it was pressed on, whatever window holds the capture.
    source->Bind(wxEVT_MOTION, &FileItemPanel::on_motion, this);
    source->Bind(wxEVT_LEFT_UP, &FileItemPanel::on_release, this);
    // A window owns its drop target, so each of the three gets its own object. Files dropped on a
    // row are added just as if they had landed on the empty area.
    source->SetDropTarget(new FileDropTargetHandler([list = &owner_](const auto& paths) { list->add_paths(paths); },
                                                    owner_.allows_folders(), owner_.wildcard()));
  }
  // wxWidgets expects a window that captures the mouse to handle losing it. The drag is dropped
  // and the list keeps its order.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { cancel_drag(); });
}

// Events come from three windows with different origins, so the pointer's screen position is read
// instead of the event's own coordinates.
wxPoint FileItemPanel::screen_point(wxMouseEvent&) const { return wxGetMousePosition(); }

void FileItemPanel::on_press(wxMouseEvent& event) {
  press_ = screen_point(event);
  dragging_ = false;
  if (!HasCapture()) CaptureMouse();
}

void FileItemPanel::on_motion(wxMouseEvent& event) {
  if (!press_ || !event.LeftIsDown()) return;
  const wxPoint now = screen_point(event);
  if (!dragging_) {
    // Either axis is enough: a move of 5 pixels is still a click, 6 pixels sideways or down starts
    // the drag. Once started, the drag goes on even if the pointer returns to the press point.
    if (std::abs(now.x - press_->x) <= DRAG_THRESHOLD && std::abs(now.y - press_->y) <= DRAG_THRESHOLD) return;
    dragging_ = true;
    SetBackgroundColour(UIHelper::get_color("BUTTON_PRIMARY_HOVER"));
    SetCursor(wxCursor(wxCURSOR_HAND));
    Refresh();
  }
  owner_.on_row_dragged(this, now);
}

// The capture and the drag state are cleared before the list is told, because the list then lays
// its rows out again and notifies its listeners. A press without a drag ends here with no effect
// on the list.
void FileItemPanel::on_release(wxMouseEvent& event) {
  const wxPoint end = screen_point(event);
  if (HasCapture()) ReleaseMouse();
  const bool was_dragging = dragging_;
  press_.reset();
  dragging_ = false;
  if (!was_dragging) return;
  restore_look();
  owner_.on_row_drag_end(this, end);
}

void FileItemPanel::cancel_drag() {
  const bool was_dragging = dragging_;
  press_.reset();
  dragging_ = false;
  if (was_dragging) restore_look();
}

void FileItemPanel::restore_look() {
  SetBackgroundColour(UIHelper::get_color("PANEL_TASK2"));
  SetCursor(wxNullCursor);
  Refresh();
}

}  // namespace velto::gui
