/*
 * Turns mouse events on a card's title into a move of the card in the manager's list or into its
 * deletion. A press records the pointer and captures the mouse, motion past the threshold starts
 * the drag and keeps a target index with its line, and the release clears all of that before it
 * acts. A set start position means a press is pending, while the dragging flag means the threshold
 * was passed. The mixin works on the PanelTask that derives from it and reaches the list through
 * that card's host, which may be null.
 */
#include "presentation/wx/wx_mixin/panel_task/common_drag_drop.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>

#include "core/log/log.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/drop_indicator.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

namespace velto::gui {
namespace {

ManagerPanels* manager_of(PanelTask& card) { return card.app != nullptr ? card.app->manager_tasks() : nullptr; }

// The pointer on the screen. Event positions of a label without its own native window are not always
// relative to the label, so the pointer is asked directly.
wxPoint pointer_on_screen() { return wxGetMousePosition(); }

}  // namespace

// The cast is unchecked: it holds only while the mixin is used as a base of PanelTask.
PanelTask& DragDropMixin::card() { return static_cast<PanelTask&>(*this); }

void DragDropMixin::_init_drag_drop() {
  _dragging = false;
  _drag_start_pos.reset();
  _drag_title_widget = nullptr;
  _original_bg_color.reset();
  _drop_indicator = nullptr;
  _target_drop_index.reset();
}

void DragDropMixin::_bind_drag_events(wxWindow* title) {
  _drag_title_widget = title;
  title->Bind(wxEVT_LEFT_DOWN, &DragDropMixin::on_drag_start, this);
  title->Bind(wxEVT_MOTION, &DragDropMixin::on_drag_motion, this);
  title->Bind(wxEVT_LEFT_UP, &DragDropMixin::on_drag_end, this);
  // A label without a native window of its own (GTK) gets its captured pointer events through the
  // window it sits on.
  if (wxWindow* card_window = title->GetParent()) {
    // Should the title and this window both get one release, the second call finds no start
    // position and merely skips the event.
    card_window->Bind(wxEVT_MOTION, &DragDropMixin::on_drag_motion, this);
    card_window->Bind(wxEVT_LEFT_UP, &DragDropMixin::on_drag_end, this);
  }
  // wx requires a window that captures the mouse to handle the loss of the capture, even with an
  // empty handler.
  title->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

void DragDropMixin::forget_drag_windows() {
  _drag_title_widget = nullptr;
  _drop_indicator = nullptr;
  _dragging = false;
  _drag_start_pos.reset();
  _target_drop_index.reset();
}

void DragDropMixin::on_drag_start(wxMouseEvent& event) {
  event.Skip();
  if (card().self_destroy || _drag_title_widget == nullptr) return;
  const wxPoint screen = pointer_on_screen();
  _drag_start_pos = std::pair{screen.x, screen.y};
  _dragging = false;
  // With the capture, motion and release still arrive when the pointer has left the title, which a
  // drop outside the task area depends on.
  if (!_drag_title_widget->HasCapture()) _drag_title_widget->CaptureMouse();
}

void DragDropMixin::on_drag_motion(wxMouseEvent& event) {
  event.Skip();
  PanelTask& self = card();
  if (self.self_destroy || !event.LeftIsDown() || !_drag_start_pos || _drag_title_widget == nullptr) return;
  const wxPoint screen = pointer_on_screen();
  if (!_dragging) {
    const int dx = std::abs(screen.x - _drag_start_pos->first);
    const int dy = std::abs(screen.y - _drag_start_pos->second);
    // Either axis is enough: a shift of 5 pixels is still a click, 6 in one direction starts the
    // drag.
    if (dx <= DRAG_THRESHOLD && dy <= DRAG_THRESHOLD) return;
    if (self.panel == nullptr) return;
    _dragging = true;
    // Saved once per drag, before the highlight replaces it; restore_look() puts it back.
    _original_bg_color = self.panel->GetBackgroundColour().GetRGBA();
    self.panel->SetBackgroundColour(UIHelper::get_color("BUTTON_PRIMARY_HOVER"));
    self.panel->Refresh();
    _drag_title_widget->SetCursor(wxCursor(wxCURSOR_SIZING));
  }
  _update_drop_indicator(screen.y);
}

// The target is an index into the full list, with the dragged card still counted although its own
// window is skipped. Above the source panel it is 0, below every midpoint it is the list's size.
void DragDropMixin::_update_drop_indicator(int screen_y) {
  PanelTask& self = card();
  ManagerPanels* manager = manager_of(self);
  if (self.self_destroy || manager == nullptr || manager->tasks.empty()) return;
  std::optional<int> position;
  wxWindow* source = self.app->source_border_panel();
  if (source != nullptr && source->IsShown() && screen_y < source->GetScreenRect().GetTop()) position = 0;
  if (!position) {
    const auto& cards = manager->tasks;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const PanelTask& other = *cards[i];
      if (&other == &self || other.self_destroy || other.panel == nullptr) continue;
      const wxRect rect = other.panel->GetScreenRect();
      // The midpoint decides: for a card with top 100 and height 60, a pointer at 129 targets that
      // card's index, while 130 goes on to the next card.
      if (rect.GetTop() + rect.GetHeight() / 2 > screen_y) {
        position = static_cast<int>(i);
        break;
      }
    }
  }
  const int target = std::max(0, position.value_or(static_cast<int>(manager->tasks.size())));
  // Without a change of target the line stays, so it is not rebuilt on every mouse event.
  if (_target_drop_index == target) return;
  _target_drop_index = target;
  _show_drop_indicator(target);
}

void DragDropMixin::_show_drop_indicator(int position) {
  // The old line goes first, so an early return below leaves no line at an outdated place.
  _remove_drop_indicator();
  PanelTask& self = card();
  ManagerPanels* manager = manager_of(self);
  if (self.self_destroy || manager == nullptr || manager->tasks.empty() || manager->root_panel == nullptr ||
      manager->root_sizer == nullptr)
    return;
  const auto& cards = manager->tasks;
  if (position < static_cast<int>(cards.size())) {
    const PanelTask& at = *cards[static_cast<std::size_t>(position)];
    if (at.self_destroy || at.panel == nullptr) return;
  }
  _drop_indicator = insert_drop_indicator(*manager, position);
}

void DragDropMixin::_remove_drop_indicator() {
  if (_drop_indicator == nullptr) return;
  wxWindow* line = _drop_indicator;
  // The member is cleared before the window goes, so nothing reached from the removal sees a dying
  // line.
  _drop_indicator = nullptr;
  if (ManagerPanels* manager = manager_of(card())) {
    remove_drop_indicator(*manager, line);
  } else {
    line->Destroy();
  }
}

void DragDropMixin::restore_look() {
  PanelTask& self = card();
  if (_drag_title_widget != nullptr) _drag_title_widget->SetCursor(wxNullCursor);
  if (self.panel != nullptr && _original_bg_color) {
    wxColour colour;
    colour.SetRGBA(static_cast<wxUint32>(*_original_bg_color));
    self.panel->SetBackgroundColour(colour);
    self.panel->Refresh();
  }
  _original_bg_color.reset();
}

void DragDropMixin::on_drag_end(wxMouseEvent& event) {
  PanelTask& self = card();
  if (!_drag_start_pos) {
    event.Skip();
    return;
  }
  // The capture is given up before the question below, as a modal dialog needs the mouse for
  // itself.
  if (_drag_title_widget != nullptr && _drag_title_widget->HasCapture()) _drag_title_widget->ReleaseMouse();
  bool asked = false;
  if (_dragging && !self.self_destroy && _drag_title_widget != nullptr) {
    ManagerPanels* manager = manager_of(self);
    const wxPoint screen = pointer_on_screen();
    const bool inside = manager != nullptr && manager->root_panel != nullptr &&
                        manager->root_panel->GetScreenRect().Contains(screen);
    // The target is copied because the state is reset before it is used. The reset comes before
    // the dialog, whose own event loop may deliver further mouse events to this card.
    const std::optional<int> target = _target_drop_index;
    _remove_drop_indicator();
    restore_look();
    _dragging = false;
    _drag_start_pos.reset();
    _target_drop_index.reset();
    if (!inside) {
      asked = true;
      const std::string name = self.display_name().empty() ? std::string("панель") : self.display_name();
      if (Dialogs::dialog_yes_no(DELETE_CAPTION, "Действительно удалить панель \"" + name + "\"?") &&
          manager != nullptr && manager->root_panel != nullptr) {
        PanelTask* doomed = &self;
        // Deletion is put off until this handler has returned, since the handler runs on the card
        // being deleted. The list is asked again then, as the card may have gone in the meantime.
        manager->root_panel->CallAfter([manager, doomed] {
          if (manager->contains(*doomed)) manager->delete_panel(*doomed);
        });
      }
    } else if (target && manager != nullptr) {
      manager->move_panel_to_index(self, *target);
    }
  }
  // Also covers a press released within the threshold, which skips the whole block above.
  _dragging = false;
  _drag_start_pos.reset();
  _target_drop_index.reset();
  // After the delete question the release is not passed on to further handlers.
  if (!asked) event.Skip();
}

}  // namespace velto::gui
