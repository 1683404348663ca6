#pragma once
// What the workspace needs of the module window that hosts it: the mark, the model-source block's
// frame, the window to lay out, the panel manager, and the undo, change-mark and keyboard-hint calls
// where the window offers them (the defaults do nothing).

#include <cstddef>
#include <string>

class wxWindow;

namespace velto::gui {

class ManagerPanels;

class WorkspaceHost {
 public:
  virtual ~WorkspaceHost() = default;

  virtual std::string mark() const = 0;
  // The top-level window that holds the workspace.
  virtual wxWindow* host_window() = 0;
  // The outer frame of the model-source block, first in the workspace layout; null without one.
  virtual wxWindow* source_border_panel() { return nullptr; }
  // The source kind selected in the model-source block: "FOLDER_ALL", "FOLDER" or "FILE".
  virtual std::string source_type() const { return "FOLDER_ALL"; }
  // The window's panel manager; null in a window without one.
  virtual ManagerPanels* manager_tasks() { return nullptr; }

  virtual void push_undo() {}
  virtual void mark_dirty() {}
  virtual void refresh_shortcuts_help_hint() {}
  // "{what}: {done} из {total}" while many cards are made or checked at once; `done` equal to
  // `total` ends it.
  virtual void show_card_progress(const std::string& /*what*/, std::size_t /*done*/, std::size_t /*total*/) {}

  // Lays the whole window out while it is frozen; while the panel manager holds its layouts back
  // (many cards opened or checked at once) the request joins its one layout at the end.
  void layout_window();
  void layout_window_now();
};

}  // namespace velto::gui
