/*
 * Takes an offered release from the user's answer to the end of an installation.
 * show_update_dialog is the entry: it keeps the skipped version in the user settings, then opens
 * the download address or asks for the method and starts one of the two installations. Both run
 * UpdateService on a worker thread through run_update_with_progress and sort the outcome in the
 * same order: cancelled, failed, done. These three functions catch std::exception, so a failure
 * ends in a message or a log line instead of escaping into the event loop.
 */
#include "presentation/wx/update/update_flows.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <memory>

#include "application/update/update_service.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/update/update_downloader.h"
#include "presentation/wx/update/progress_runner.h"
#include "presentation/wx/update/update_dialogs.h"
#include "presentation/wx/update/update_ui_utils.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& update_flows_logger() {
  static const auto instance = log::get("velto.presentation.wx.update.update_flows");
  return instance;
}

using update::UpdateService;

void show_cancelled() { update_message("Установка обновления отменена.", "Отмена", wxOK | wxICON_INFORMATION); }

// The reason line appears when the worker raised an exception; a worker that merely returned false
// leaves no text, and the message goes without it.
void show_failed(const ProgressOutcome& outcome) {
  const std::string reason = outcome.error ? "Причина: " + *outcome.error + "\n\n" : "";
  update_message("Не удалось установить обновление.\n" + reason + "Проверьте логи для получения подробной информации.",
                 "Ошибка установки", wxOK | wxICON_ERROR);
}

void show_scenario_error(const std::exception& e) {
  VLOG_ERROR(update_flows_logger(), "Ошибка установки: {}", e.what());
  update_message(std::string("Произошла ошибка при установке:\n") + e.what(), "Ошибка", wxOK | wxICON_ERROR);
}

// Paths pass through the text helpers in both directions, so folder names with Cyrillic letters go
// the same way to the dialog and back.
std::optional<std::filesystem::path> ask_folder(wxWindow* parent, const std::filesystem::path& default_path) {
  wxDirDialog chooser(parent, to_wx("Выберите папку для установки"), to_wx(text::path_text(default_path)),
                      wxDD_DEFAULT_STYLE);
  if (chooser.ShowModal() != wxID_OK) return std::nullopt;
  return text::to_path(from_wx(chooser.GetPath()));
}

// Holds the current folder question in a function-local static, which is ask_folder until
// set_install_folder_chooser assigns another through the returned reference.
InstallFolderChooser& folder_chooser() {
  static InstallFolderChooser chooser = ask_folder;
  return chooser;
}

}  // namespace

void set_install_folder_chooser(InstallFolderChooser chooser) {
  folder_chooser() = chooser ? std::move(chooser) : InstallFolderChooser(ask_folder);
}

// Returns true once the installation has succeeded, whichever button closes the final question;
// cancelling, failing and exceptions give false.
bool install_update_new_folder(wxWindow* parent, const update::UpdateInfo& info) {
  try {
    const std::string default_name = get_archive_folder_name(info.archive_url);
    const std::filesystem::path default_path = get_default_update_target_dir() / text::to_path(default_name);
    const auto answer = folder_chooser()(parent, default_path);
    if (!answer) return false;
    const std::filesystem::path& chosen = *answer;
    // Splits the choice into a parent folder and a name. "D:\Apps\New" gives the parent "D:\Apps"
    // and the name "New". "D:\" has no last segment, so the folder itself is the parent and the
    // archive's default name is used, which keeps the files out of the bare root. A path ending in
    // a separator is treated the same way.
    const std::string name = chosen.filename().empty() ? default_name : text::path_text(chosen.filename());
    const std::filesystem::path target_parent = chosen.filename().empty() ? chosen : chosen.parent_path();

    // The inner function runs on the worker thread, so it must not touch windows. Its captures by
    // reference hold because run_update_with_progress joins that thread before returning.
    const ProgressOutcome outcome = run_update_with_progress(
        parent, "Установка обновления", [&](const update::StatusCallback& status, const update::CancelTest& cancelled) {
          return UpdateService::install_to_new_folder(info, target_parent, status, cancelled, name);
        });
    // Tested before the general failure, because a cancelled run also has success false. If the
    // work finished despite a late Cancel, success wins and the user is told of the installation.
    if (outcome.cancelled && !outcome.success) {
      VLOG_INFO(update_flows_logger(), "Установка в новую папку отменена пользователем");
      show_cancelled();
      return false;
    }
    if (!outcome.success) {
      show_failed(outcome);
      return false;
    }
    // Put together from the same parent and name that were handed to the installer.
    const std::filesystem::path install_dir = target_parent / text::to_path(name);
    wxMessageDialog done(parent,
                         to_wx("Обновление успешно установлено в:\n" + text::path_text(install_dir) +
                               "\n\nОткрыть папку с новой версией?"),
                         to_wx("Установка завершена"), wxYES_NO | wxICON_INFORMATION | wxCENTRE);
    // The new labels change the text alone: "Открыть папку" still answers wxID_YES.
    done.SetYesNoLabels(to_wx("Открыть папку"), to_wx("ОК"));
    if (done.ShowModal() == wxID_YES) open_folder(install_dir);
    return true;
  } catch (const std::exception& e) {
    show_scenario_error(e);
    return false;
  }
}

// Fetches the details and asks for consent before anything is installed. True means that the
// update was started and the program is about to close, not that the files are already replaced.
bool install_update_in_place(wxWindow* parent, const update::UpdateInfo& info) {
  try {
    std::optional<update::UpdateDetails> details;
    {
      // The block closes the analysis window before the error message or the question opens.
      wxProgressDialog analysis(to_wx("Проверка обновления"), to_wx("Анализ изменений..."), 100, parent,
                                wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
      analysis.Pulse();
      details = UpdateService::get_update_details(info);
    }
    if (!details) {
      update_message("Не удалось получить информацию об обновлении.", "Ошибка", wxOK | wxICON_ERROR);
      return false;
    }
    // A count of 12 reads "12 файлов"; zero reads "все файлы" instead of "0 файлов".
    const std::string files_info =
        details->changed_files_count > 0 ? std::to_string(details->changed_files_count) + " файлов" : "все файлы";
    const std::string question = "Будет обновлено: " + files_info + "\nРазмер архива: " +
                                 update::UpdateDownloader::format_size(details->total_size_bytes) +
                                 "\n\nПрограмма будет перезапущена.\nПродолжить?";
    if (update_message(question, "Подтверждение обновления", wxYES_NO | wxICON_QUESTION) != wxID_YES) return false;

    const ProgressOutcome outcome = run_update_with_progress(
        parent, "Установка обновления", [&](const update::StatusCallback& status, const update::CancelTest& cancelled) {
          return UpdateService::install_in_place(info, status, cancelled);
        });
    if (outcome.cancelled && !outcome.success) {
      VLOG_INFO(update_flows_logger(), "Обновление на месте отменено пользователем");
      show_cancelled();
      return false;
    }
    if (!outcome.success) {
      show_failed(outcome);
      return false;
    }
    // The exit is posted rather than called directly, so this function and its callers return
    // before the main loop is told to end.
    VLOG_INFO(update_flows_logger(), "Обновление запущено, завершение приложения");
    // The batch file replaces the installed files once this process has ended.
    if (wxTheApp != nullptr) wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
    return true;
  } catch (const std::exception& e) {
    show_scenario_error(e);
    return false;
  }
}

void show_update_dialog(const update::UpdateInfo& info) {
  try {
    wxWindow* parent = update_parent_window();
    const auto answer = show_update_available_dialog(parent, info);
    // An empty optional equals no string, so the close box passes this test and leaves at the next
    // one together with "later". Neither saves anything, and a later check offers the release
    // again.
    if (answer == "skip") {
      // Saved at once, because the background check compares this value at its next run.
      USER.update.skipped_version = info.version;
      USER.save();
      VLOG_INFO(update_flows_logger(), "Версия {} помечена как пропущенная", info.version);
      return;
    }
    if (answer != "install") return;
    // Choosing to install withdraws an earlier skip of whatever version. It happens before the
    // method question, so it holds even if the user cancels there; the settings are written only
    // when there was something to clear.
    if (!USER.update.skipped_version.empty()) {
      USER.update.skipped_version.clear();
      USER.save();
    }
    if (!UpdateService::installable(info)) {
      // Known only from the downloads page, without a hash to check it by: the user fetches it himself.
      VLOG_WARN(update_flows_logger(), "Версия {} без SHA-256 архива: открывается ссылка на загрузку", info.version);
      wxLaunchDefaultBrowser(to_wx(info.archive_url));
      return;
    }
    // A cancelled question gives an empty optional, which matches neither branch, so nothing is
    // installed.
    const auto method = show_update_method_dialog(parent);
    if (method == "new_folder") {
      install_update_new_folder(parent, info);
    } else if (method == "in_place") {
      install_update_in_place(parent, info);
    }
  } catch (const std::exception& e) {
    VLOG_ERROR(update_flows_logger(), "Ошибка отображения диалога обновления: {}", e.what());
  }
}

}  // namespace velto::gui
