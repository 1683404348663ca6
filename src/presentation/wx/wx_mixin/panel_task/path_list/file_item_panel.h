#pragma once
// One row of a path list: drag handle, the path (or its last component), delete button. A press and
// a move of more than 5 pixels drags the row; the list moves it at the release.

#include <wx/panel.h>

#include <optional>
#include <string>

class wxStaticText;

namespace velto::gui {

class PathListPanel;
class ThemedButton;

class FileItemPanel final : public wxPanel {
 public:
  static constexpr int DRAG_THRESHOLD = 5;
  static constexpr int BUTTON_WIDTH = 25;

  FileItemPanel(wxWindow* parent, PathListPanel& owner, std::string path, bool show_full_path);

  const std::string& path() const { return path_; }
  bool dragging() const { return dragging_; }
  wxStaticText* label() const { return label_; }
  ThemedButton* handle() const { return handle_; }
  ThemedButton* delete_button() const { return delete_button_; }

 private:
  void on_press(wxMouseEvent& event);
  void on_motion(wxMouseEvent& event);
  void on_release(wxMouseEvent& event);
  void cancel_drag();
  void restore_look();
  wxPoint screen_point(wxMouseEvent& event) const;

  PathListPanel& owner_;
  std::string path_;
  bool show_full_path_;
  wxStaticText* label_ = nullptr;
  ThemedButton* handle_ = nullptr;
  ThemedButton* delete_button_ = nullptr;
  std::optional<wxPoint> press_;
  bool dragging_ = false;
};

}  // namespace velto::gui
