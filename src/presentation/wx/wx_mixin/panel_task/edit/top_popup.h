#pragma once
// The pop-up lists of the row editors: an undecorated top-level frame (no task-bar entry, no border,
// on top of the anchor's window) rather than a transient pop-up window, whose GTK port misbehaves
// when it closes. It closes when it loses activation or on Escape: hidden at once, destroyed once
// from the event loop.

#include <wx/frame.h>

namespace velto::gui {

class TopPopup : public wxFrame {
 public:
  explicit TopPopup(wxWindow* anchor);

  // Places the top-left corner 1 px below the anchor's bottom-left corner.
  void place_below(wxWindow* anchor);
  virtual void Popup();
  void Dismiss();
  bool dismissed() const { return dismissed_; }

 protected:
  // Escape dismisses; other keys go on.
  void bind_escape(wxWindow* window);

 private:
  bool dismissed_ = false;
};

}  // namespace velto::gui
