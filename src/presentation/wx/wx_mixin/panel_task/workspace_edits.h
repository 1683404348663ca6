#pragma once
// The one path every change of a workspace takes. A structural change (insert, move, delete,
// duplicate) asks the window for an undo snapshot first, is applied, lays the workspace out once and
// marks the task changed; a user edit of a stored value only marks it; restoring a stored state (undo,
// redo) lays out once and marks it; placing cards from a task lays out once and marks nothing.

#include <functional>

namespace velto::gui {

class ManagerPanels;

class WorkspaceEdits {
 public:
  explicit WorkspaceEdits(ManagerPanels& manager) : manager_(manager) {}

  void structural(const std::function<void()>& apply, bool refresh_hint = true);
  void field_edited();
  void restore(const std::function<void()>& apply);
  void rebuild(const std::function<void()>& apply);

 private:
  // Runs `apply` with the workspace's layouts held back, then lays out once.
  void applied(const std::function<void()>& apply, bool refresh_hint);

  ManagerPanels& manager_;
};

}  // namespace velto::gui
