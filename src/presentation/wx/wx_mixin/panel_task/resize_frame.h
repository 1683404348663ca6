#pragma once
// A frame around one field with a grip at its lower right corner: dragging the grip resizes the field
// and lays the window out again.

#include <wx/panel.h>

namespace velto::gui {

class ResizeFrame final : public wxPanel {
 public:
  static constexpr int GRIP_SIZE = 10;
  static constexpr int MIN_WIDTH = 40;
  static constexpr int MIN_HEIGHT = 20;

  // Takes `managed` (a child of `parent`) into the frame. Moving a shown widget costs GTK time in
  // every widget of the window: a field made for the frame is made in it and taken with take().
  ResizeFrame(wxWindow* parent, wxWindow* managed);
  // An empty frame; the field is made with the frame as its parent and then taken.
  explicit ResizeFrame(wxWindow* parent);
  void take(wxWindow* managed);

  wxWindow* managed() const { return managed_; }
  // Gives the field that size (at least the minimum) and lays the window out.
  void resize_managed(const wxSize& size);

 private:
  void on_grip_down(wxMouseEvent& event);
  void on_grip_motion(wxMouseEvent& event);
  void on_grip_up(wxMouseEvent& event);

  wxWindow* managed_ = nullptr;
  wxWindow* grip_ = nullptr;
  wxPoint press_screen_;
  wxSize press_size_;
  bool resizing_ = false;
};

}  // namespace velto::gui
