/*
 * Finds a parent for a dialog by trying candidates from the most to the least specific, passing
 * over those that are hidden or already being deleted.
 */
#include "presentation/wx/dialogs/shown_window.h"

#include <wx/app.h>
#include <wx/toplevel.h>

namespace velto::gui {
namespace {

bool usable(const wxWindow* window) { return window != nullptr && window->IsShown() && !window->IsBeingDeleted(); }

}  // namespace

wxWindow* shown_top_window() {
  if (wxTheApp != nullptr && usable(wxTheApp->GetTopWindow())) return wxTheApp->GetTopWindow();
  if (wxWindow* active = wxGetActiveWindow()) {
    // The active window may be a control inside a frame.
    wxWindow* top = wxGetTopLevelParent(active);
    if (usable(top)) return top;
  }
  for (wxWindow* window : wxTopLevelWindows)
    if (usable(window)) return window;
  return nullptr;
}

}  // namespace velto::gui
