#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

#include <wx/window.h>
#include <wx/wupdlock.h>

namespace velto::gui {

void WorkspaceHost::layout_window() {
  wxWindow* window = host_window();
  if (window == nullptr) return;
  wxWindowUpdateLocker frozen(window);
  window->Layout();
}

}  // namespace velto::gui
