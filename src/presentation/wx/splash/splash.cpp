#include "presentation/wx/splash/splash.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/splash.h>
#include <wx/weakref.h>

#include <system_error>

#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// Cleared when the splash closes, whoever closes it; the weak reference also clears itself when the
// window is deleted, so a stale window is never touched.
wxWeakRef<wxSplashScreen>& record() {
  static wxWeakRef<wxSplashScreen> splash;
  return splash;
}

}  // namespace

wxSplashScreen* show_splash(const std::filesystem::path& pic_path, int timeout_ms, wxWindow* parent) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(pic_path, error)) return nullptr;
  wxImage image;
  {
    wxLogNull quiet;  // an unreadable picture is no error worth a message box
    if (!image.LoadFile(to_wx(pic_path), wxBITMAP_TYPE_PNG) || !image.IsOk()) {
      return nullptr;
    }
  }
  close_splash();
  auto* splash = new wxSplashScreen(wxBitmap(image), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, timeout_ms, parent,
                                    wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxBORDER_SIMPLE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR);
  splash->Bind(wxEVT_CLOSE_WINDOW, [splash](wxCloseEvent& event) {
    if (record().get() == splash) record() = nullptr;
    event.Skip();
  });
  record() = splash;
  splash->Update();
  return splash;
}

void close_splash() {
  wxSplashScreen* splash = record().get();
  record() = nullptr;
  if (splash == nullptr || splash->IsBeingDeleted()) return;
  splash->Hide();
  splash->Destroy();
}

wxSplashScreen* current_splash() { return record().get(); }

}  // namespace velto::gui
