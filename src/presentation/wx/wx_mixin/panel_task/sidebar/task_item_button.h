#pragma once
// A panel's button in the sidebar of tasks, drawn by itself: a click appends the panel's card, a
// press that moves more than 5 pixels drags it into the task area. The drag stays inside the window:
// no system drag and drop, the sidebar finds the target from screen positions alone.

#include <wx/colour.h>
#include <wx/control.h>

#include <optional>
#include <string>

namespace velto::gui {

class SidebarTasks;
struct PanelType;

class TaskItemButton final : public wxControl {
 public:
  static constexpr int DRAG_THRESHOLD = 5;
  static constexpr int MIN_HEIGHT = 28;
  inline static constexpr const char* TOOLTIP_PREFIX = "Клик или перетащите в рабочую область для добавления: ";

  TaskItemButton(wxWindow* parent, SidebarTasks& sidebar, std::string task_key, const PanelType& task_class);

  const std::string& task_key() const { return task_key_; }
  const PanelType& task_class() const { return task_class_; }
  bool is_result() const { return is_result_; }
  bool dragging() const { return dragging_; }

  bool AcceptsFocus() const override { return false; }

  // The label as drawn: a name wider than the button ends in "..."; the tooltip holds it whole.
  wxString shown_label() const;

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  void on_paint(wxPaintEvent& event);
  void on_left_down(wxMouseEvent& event);
  void on_motion(wxMouseEvent& event);
  void on_left_up(wxMouseEvent& event);
  void on_enter(wxMouseEvent& event);
  void on_leave(wxMouseEvent& event);
  void on_capture_lost(wxMouseCaptureLostEvent& event);
  void start_drag();
  void end_drag();
  void set_background(const wxColour& colour);
  wxPoint on_screen(const wxMouseEvent& event) const;
  wxString fitted_label(const wxDC& dc) const;

  SidebarTasks& sidebar_;
  std::string task_key_;
  const PanelType& task_class_;
  bool is_result_ = false;
  wxColour initial_background_;
  wxColour initial_foreground_;
  std::optional<wxPoint> press_position_;  // on the screen
  bool dragging_ = false;
};

}  // namespace velto::gui
