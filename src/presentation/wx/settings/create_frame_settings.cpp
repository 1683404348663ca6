/*
 * Holds the settings window through one weak reference: run_settings reuses the window or builds
 * it, and both ways of closing clear the reference.
 */
#include "presentation/wx/settings/create_frame_settings.h"

#include <wx/weakref.h>

#include "presentation/wx/settings/settings_frame.h"

namespace velto::gui {
namespace {

wxWeakRef<SettingsFrame>& frame_record() {
  static wxWeakRef<SettingsFrame> frame;
  return frame;
}

// Closing destroys the window, so the next opening builds every widget again from the settings.
void on_close(wxCloseEvent& event) {
  frame_record() = nullptr;
  // Passes the event on to the handling that destroys the window; without it the window would stay
  // open but unrecorded.
  event.Skip();
}

}  // namespace

SettingsFrame* SettingsManager::run_settings(const std::string& initial_tab_key, bool show) {
  SettingsFrame* frame = frame_record().get();
  if (frame != nullptr) {
    frame->select_tab(initial_tab_key);
  } else {
    frame = new SettingsFrame(initial_tab_key);
    frame->Bind(wxEVT_CLOSE_WINDOW, &on_close);
    frame_record() = frame;
  }
  if (show) {
    frame->Show();
    frame->Raise();
  }
  return frame;
}

void SettingsManager::close_settings() {
  if (SettingsFrame* frame = frame_record().get()) {
    // Destroy() sends no close event and may delete the window later, so the record is cleared
    // here.
    frame_record() = nullptr;
    frame->Destroy();
  }
}

SettingsFrame* SettingsManager::set_frame() { return frame_record().get(); }

}  // namespace velto::gui
