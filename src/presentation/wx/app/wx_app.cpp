#include "presentation/wx/app/wx_app.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <clocale>
#include <cstdlib>
#include <memory>

#include "core/error/error.h"
#include "infrastructure/ui/dialogs_port.h"
#include "presentation/wx/dialogs/wx_dialogs.h"
#include "presentation/wx/style/program_icon.h"

namespace velto::gui {
namespace {

class VeltoApp final : public wxApp {
 public:
  bool OnInit() override {
    use_desktop_language();
    use_classic_scroll_bars();
    wxInitAllImageHandlers();
    return true;
  }

  // Every top-level window shows the program's icon, dialogs included, unless it has one of its own:
  // the system would draw its blank default icon instead.
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown()) {
      give_program_icon(wxDynamicCast(event.GetEventObject(), wxTopLevelWindow));
    }
    return Event_Skip;
  }

 private:
  // Lists show their bar at all times, as on Windows: GTK's overlay bars appear only under the
  // pointer, and a list whose last line is cut then looks complete. The user's own choice stands.
  static void use_classic_scroll_bars() {
#ifdef __WXGTK__
    setenv("GTK_OVERLAY_SCROLLING", "0", /*overwrite=*/0);
#endif
  }

  // Stock buttons ("Да", "Нет", "Отмена") in the desktop's language, as the operating system gives
  // them on Windows. Numbers keep the point: files and logs are written in one fixed form.
  static void use_desktop_language() {
    wxUILocale::UseDefault();
    std::setlocale(LC_NUMERIC, "C");
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->AddStdCatalog();
  }
};

wxApp*& instance() {
  static wxApp* app = nullptr;
  return app;
}

}  // namespace

void WXApp::cls_init() {
  if (instance() != nullptr) return;
  wxApp::SetInstance(new VeltoApp);
  static int argc = 1;
  static char name[] = "velto";
  static char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    throw RuntimeError("Не удалось запустить графический интерфейс (нет доступа к дисплею).");
  }
  instance() = wxTheApp;
  dialogs::install(std::make_shared<WxDialogs>());
}

int WXApp::main_loop() {
  if (instance() == nullptr) throw RuntimeError("Графический интерфейс не создан: сначала вызовите WXApp::cls_init().");
  return instance()->OnRun();
}

wxApp* WXApp::app() { return instance(); }

}  // namespace velto::gui
