#include "presentation/wx/style/program_icon.h"

#include <wx/log.h>
#include <wx/toplevel.h>

#include <system_error>
#include <utility>

#include "infrastructure/config/process_config.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

wxIconBundle program_icons() {
#ifdef _WIN32
  wxIconBundle icons;
  for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
    const wxIcon icon(wxT("velto"), wxBITMAP_TYPE_ICO_RESOURCE, size, size);
    if (icon.IsOk()) icons.AddIcon(icon);
  }
  return icons;
#else
  const std::filesystem::path file = PATHS.icons_dir() / std::filesystem::path(Icons::PROGRAM);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  const wxLogNull quiet;  // an unreadable picture leaves the window without an icon, not a message box
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(wxImage(to_wx(file), wxBITMAP_TYPE_PNG)));
  wxIconBundle icons;
  if (icon.IsOk()) icons.AddIcon(icon);
  return icons;
#endif
}

void give_program_icon(wxTopLevelWindow* window) {
  if (window == nullptr || !window->GetIcons().IsEmpty()) return;
  // Read once found, since every dialog shown asks for it; kept to the end, as the toolkit's pictures may
  // not outlive the toolkit.
  static const wxIconBundle* found = nullptr;
  if (found == nullptr) {
    wxIconBundle icons = program_icons();
    if (icons.IsEmpty()) return;
    found = new wxIconBundle(std::move(icons));
  }
  window->SetIcons(*found);
}

}  // namespace velto::gui
