#pragma once
// Dragging a card by its title: a move of more than 5 pixels starts the drag, a 3-pixel line shows
// where the card would go, a release inside the task area moves it there and a release outside asks
// whether to delete it.

#include <optional>
#include <utility>

#include "presentation/wx/wx_mixin/panel_task/drop_indicator.h"

class wxMouseEvent;
class wxWindow;

namespace velto::gui {

class PanelTask;

class DragDropMixin {
 public:
  static constexpr int DRAG_THRESHOLD = 5;
  static constexpr int DROP_INDICATOR_HEIGHT = gui::DROP_INDICATOR_HEIGHT;
  inline static constexpr const char* DELETE_CAPTION = "Удаление панели";

  virtual ~DragDropMixin() = default;

  bool dragging() const { return _dragging; }
  std::optional<int> target_drop_index() const { return _target_drop_index; }
  wxWindow* drop_indicator() const { return _drop_indicator; }
  // The title the drag handlers are bound to.
  wxWindow* drag_title() const { return _drag_title_widget; }

 protected:
  void _init_drag_drop();
  void _bind_drag_events(wxWindow* title);
  void on_drag_start(wxMouseEvent& event);
  void on_drag_motion(wxMouseEvent& event);
  void on_drag_end(wxMouseEvent& event);
  // Forgets the title and the line without touching windows (the card's windows are going).
  void forget_drag_windows();

 private:
  PanelTask& card();
  void _update_drop_indicator(int screen_y);
  void _show_drop_indicator(int position);
  void _remove_drop_indicator();
  void restore_look();

  bool _dragging = false;
  std::optional<std::pair<int, int>> _drag_start_pos;
  wxWindow* _drag_title_widget = nullptr;
  std::optional<unsigned long> _original_bg_color;  // wxColour::GetRGBA
  wxWindow* _drop_indicator = nullptr;
  std::optional<int> _target_drop_index;
};

}  // namespace velto::gui
