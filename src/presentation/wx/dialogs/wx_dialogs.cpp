/*
 * Puts each dialog on the GUI thread through on_gui_thread and hands its result back to the
 * caller. The standard boxes share one helper that differs by style flags, while the completion
 * window is built separately.
 */
#include "presentation/wx/dialogs/wx_dialogs.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "presentation/wx/on_gui_thread.h"
#include "presentation/wx/dialogs/calc_completion_dialog.h"
#include "presentation/wx/dialogs/shown_window.h"
#include "presentation/wx/splash/splash.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

int message_box(const std::string& caption, const std::string& text, long style) {
  close_splash();
  wxMessageDialog box(nullptr, to_wx(text), to_wx(caption), style | wxSTAY_ON_TOP | wxCENTRE);
  return box.ShowModal();
}

}  // namespace

// Queues the work and returns without waiting for it; false means there is no application object
// and the work was dropped.
bool WxDialogs::post_to_gui(std::function<void()> work) {
  if (wxTheApp == nullptr) return false;
  wxTheApp->CallAfter(std::move(work));
  return true;
}

void WxDialogs::show_info(const std::string& caption, const std::string& text) {
  // Capturing by reference is enough, since the caller waits until the box is answered.
  on_gui_thread([&] { return message_box(caption, text, wxOK | wxICON_INFORMATION); }, 0);
}

void WxDialogs::show_warning(const std::string& caption, const std::string& text) {
  on_gui_thread([&] { return message_box(caption, text, wxOK | wxICON_WARNING); }, 0);
}

void WxDialogs::show_error(const std::string& caption, const std::string& text) {
  on_gui_thread([&] { return message_box(caption, text, wxOK | wxICON_ERROR); }, 0);
}

bool WxDialogs::ask_yes_no(const std::string& caption, const std::string& text) {
  // "No" is the default button, so pressing Enter at once does not confirm. Any result other than
  // wxID_YES counts as a refusal.
  return on_gui_thread(
      [&] { return message_box(caption, text, wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION) == wxID_YES; }, false);
}

void WxDialogs::show_calc_finished(const CalcFinishedInfo& info) {
  on_gui_thread(
      [&] {
        close_splash();
        CalcCompletionDialog dialog(shown_top_window(), info.message, info.results_dir,
                                    info.calc_messages_by_category, info.stopped);
        return dialog.ShowModal();
      },
      0);
}

}  // namespace velto::gui
