/*
 * Finds the guide, a documentation page or a folder and hands it to the system, or starts a
 * support message. Whatever is opened passes through open_or_report(), which turns a failure into
 * a log line and a dialog. The folder commands first work out the path, then check that it is a
 * folder, and only then open it.
 */
#include "presentation/wx/commands/help_commands.h"

#include <wx/utils.h>

#include <optional>
#include <system_error>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/mail/support_messages.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/help/panel_docs_urls.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& help_commands_logger() {
  static const auto instance = log::get("velto.presentation.wx.commands.help_commands");
  return instance;
}

// The error_code form makes a missing or unreadable path answer false instead of throwing.
bool is_folder(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

// Hands `target` to the system; a failure is logged and shown with its cause.
void open_or_report(const std::filesystem::path& target, const std::string& what) {
  try {
    fs::open_path(target);
  } catch (const std::exception& e) {
    // `what` follows the verb, so callers pass it in the accusative, as in "папку".
    const std::string message = "Не удалось открыть " + what + " " + text::path_text(target) + ".\n" + e.what();
    VLOG_ERROR(help_commands_logger(), "{}", message);
    Dialogs::dialog_ok("Справка", message);
  }
}

void open_in_file_manager(const std::filesystem::path& folder) { open_or_report(folder, "папку"); }

// The user's guide of the help folder, when there is one; a help folder gone since the start has none.
std::optional<std::filesystem::path> installed_manual() {
  try {
    return PATHS.get_manual();
  } catch (const FileNotFoundError&) {
    // Only a missing file or folder leads to the site; other exceptions go on to the caller.
    return std::nullopt;
  }
}

}  // namespace

void open_manual(std::string_view mark) {
  // The guide shipped in the help folder reads without a network; the site is the fallback.
  if (const auto manual = installed_manual()) {
    open_or_report(*manual, "руководство пользователя");
    return;
  }
  open_docs_page(docs_url_for_mark(mark));
}

// The address travels as a path so that pages share the error report of files and folders, which
// shows the address to the user.
void open_docs_page(const std::string& address) { open_or_report(text::to_path(address), "справку"); }

void open_help_folder() {
  std::filesystem::path folder;
  try {
    folder = PATHS.help_dir();
  } catch (const FileNotFoundError& e) {
    Dialogs::dialog_ok("Справка", e.message());
    return;
  }
  // A path returned without an exception may still not be a folder on disk, so it is checked
  // separately.
  if (!is_folder(folder)) {
    Dialogs::dialog_ok("Справка", "Папка help отсутствует по пути " + text::path_text(folder) + ".");
    return;
  }
  open_in_file_manager(folder);
}

void open_rastrwin3_macro() {
  std::filesystem::path folder;
  try {
    folder = std::filesystem::absolute(PathManager::get_path_rastrwin3() / "macro");
  } catch (const std::exception& e) {
    // Covers both a failed search for the RastrWin3 folder and a failure to make the path
    // absolute.
    Dialogs::dialog_ok("Справка", e.what());
    return;
  }
  if (!is_folder(folder)) {
    Dialogs::dialog_ok("Справка", "Папка RastrWin3_macro отсутствует по пути " + text::path_text(folder) + ".");
    return;
  }
  open_in_file_manager(folder);
}

void send_task_to_developer(const std::filesystem::path& task_file) {
  std::error_code error;
  // An empty path, a folder and a file deleted since saving are all treated as no saved task.
  if (task_file.empty() || !std::filesystem::is_regular_file(task_file, error)) {
    create_task_draft(std::nullopt);
    return;
  }
  create_task_draft(std::filesystem::absolute(task_file));
}

}  // namespace velto::gui
