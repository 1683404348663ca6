/*
 * Serves the update dialogs and flows with independent helpers for closing windows, showing
 * messages, choosing the default installation place and opening folders. They share no state
 * beyond the logger; the window helpers look up wxTheApp at the time of the call and allow for its
 * absence.
 */
#include "presentation/wx/update/update_ui_utils.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <string_view>
#include <system_error>

#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/regex.h"
#include "infrastructure/update/archive_address.h"
#include "infrastructure/update/update_installer.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& update_ui_utils_logger() {
  static const auto instance = log::get("velto.presentation.wx.update.update_ui_utils");
  return instance;
}

}  // namespace

void safe_destroy(wxWindow* window) {
  // Destroying a top-level window may only schedule it for later deletion, so both states are
  // checked to avoid asking twice.
  if (window == nullptr || window->IsBeingDeleted()) return;
  if (wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(window)) return;
  window->Destroy();
}

wxWindow* update_parent_window() { return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr; }

int update_message(const std::string& text, const std::string& caption, long style) {
  wxMessageDialog box(update_parent_window(), to_wx(text), to_wx(caption), style | wxCENTRE);
  // Answers ids such as wxID_YES, not the wxYES style flags.
  return box.ShowModal();
}

std::filesystem::path get_default_update_target_dir() {
  const std::filesystem::path install = update::InstallContext::current().install_dir;
  std::error_code error;
  const std::filesystem::path parent = install.parent_path();
  // The error_code overload turns an unreadable parent into false instead of an exception.
  return !parent.empty() && std::filesystem::is_directory(parent, error) ? parent : install;
}

std::string get_archive_folder_name(const std::string& archive_url) {
  // The downloads page's addresses end in "/download/": their last named segment names the folder.
  std::string_view address = archive_url;
  while (address.ends_with('/')) address.remove_suffix(1);
  const auto name = update::archive_file_name(address);
  if (!name) return "Velto_update";
  static const text::Regex dated("_from_\\d{2}_\\d{2}_\\d{4}$");
  // stem drops the last extension alone, so "Velto_2.1.zip" becomes "Velto_2.1". The pattern is
  // tied to the end, so a date elsewhere in the name stays.
  const std::string cut = dated.replace_all(text::path_text(text::to_path(*name).stem()), "");
  return cut.empty() ? "Velto_update" : cut;
}

void open_folder(const std::filesystem::path& folder) {
  try {
    // A failure is only logged: thrown further, it would make install_update_new_folder report a
    // finished installation as failed.
    fs::open_path(folder);
  } catch (const std::exception& e) {
    VLOG_WARN(update_ui_utils_logger(), "Не удалось открыть папку {}: {}", text::path_text(folder), e.what());
  }
}

}  // namespace velto::gui
