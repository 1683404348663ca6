/*
 * Lays out the host window at once, or hands the request to the panel manager while that holds
 * layouts back.
 */
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

#include <wx/window.h>
#include <wx/wupdlock.h>

#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"

namespace velto::gui {

void WorkspaceHost::layout_window() {
  if (ManagerPanels* manager = manager_tasks(); manager != nullptr && manager->holds_layouts()) {
    manager->_relayout();
    return;
  }
  layout_window_now();
}

void WorkspaceHost::layout_window_now() {
  wxWindow* window = host_window();
  if (window == nullptr) return;
  // The lock lasts until the function returns, covering the whole layout.
  wxWindowUpdateLocker frozen(window);
  window->Layout();
}

}  // namespace velto::gui
