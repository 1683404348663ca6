/*
 * Routes changes that affect the layout through applied(), adding an undo snapshot before it and a
 * change mark after it where the operation calls for them.
 */
#include "presentation/wx/wx_mixin/panel_task/workspace_edits.h"

#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

namespace velto::gui {

void WorkspaceEdits::applied(const std::function<void()>& apply, bool refresh_hint) {
  {
    // The inner block ends the batch before build_due_cards runs.
    ManagerPanels::LayoutBatch batch(manager_);
    apply();
    // Owed even when the change laid nothing out itself: a removed card leaves its place empty.
    manager_._relayout();
  }
  manager_.build_due_cards();
  if (refresh_hint) manager_.host().refresh_shortcuts_help_hint();
}

void WorkspaceEdits::structural(const std::function<void()>& apply, bool refresh_hint) {
  // The snapshot must precede the change to hold the earlier state. If apply throws, the task is
  // not marked.
  manager_.host().push_undo();
  applied(apply, refresh_hint);
  manager_.host().mark_dirty();
}

void WorkspaceEdits::field_edited() { manager_.host().mark_dirty(); }

void WorkspaceEdits::restore(const std::function<void()>& apply) {
  applied(apply, true);
  manager_.host().mark_dirty();
}

void WorkspaceEdits::rebuild(const std::function<void()>& apply) { applied(apply, true); }

}  // namespace velto::gui
