/*
 * Asks the update service for a newer release and passes a found one to show_update_dialog. The
 * background check answers in the log alone and posts its offer to the GUI thread, where a timer
 * delays it; the manual check waits behind a progress window and ends in a dialog for each
 * outcome. Both catch std::exception, so a check that throws ends in a log line, and for the
 * manual one in a message too.
 */
#include "presentation/wx/update/check_updates.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include <string>

#include "application/update/update_service.h"
#include "core/log/log.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/update/update_flows.h"
#include "presentation/wx/update/update_ui_utils.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& check_updates_logger() {
  static const auto instance = log::get("velto.presentation.wx.update.check_updates");
  return instance;
}

using update::CheckOutcome;

// The offer after a pause, from a one-shot timer that deletes itself.
void offer_later(const update::UpdateInfo& info) {
  // Created on the heap because it has to outlive this call. wxTimer belongs to the GUI thread,
  // which is why the background check comes here through CallAfter.
  auto* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [timer, info](wxTimerEvent&) {
    wxTheApp->CallAfter([timer] { delete timer; });
    show_update_dialog(info);
  });
  timer->StartOnce(UPDATE_DIALOG_DELAY_MS);
}

// A refused release record is the service's fault, not the connection's: the user is told which field.
void show_check_failed(const std::string& refusal = {}) {
  // An empty refusal selects the connection text, so the catch branch of the manual check, which
  // passes nothing, gets that one.
  update_message(refusal.empty() ? "Не удалось проверить обновления.\nПроверьте подключение к интернету и повторите попытку позже."
                                 : "Не удалось проверить обновления.\nОтвет сервера обновлений отклонён: " + refusal,
                 "Ошибка проверки обновлений", wxOK | wxICON_ERROR);
}

}  // namespace

void check_updates_background(const update::UpdateEndpoints& endpoints) {
  try {
    VLOG_INFO(check_updates_logger(), "Фоновая проверка обновлений...");
    const auto release = update::UpdateService::check(endpoints).release;
    if (!release) {
      VLOG_INFO(check_updates_logger(), "Обновлений не найдено");
      return;
    }
    // Compared as exact text: skipping one version silences that version alone, and the next
    // release is offered again. The manual check does not consult this setting, so a skipped
    // release can still be reached from the menu.
    if (release->version == USER.update.skipped_version) {
      VLOG_INFO(check_updates_logger(), "Обновление {} пропущено пользователем", release->version);
      return;
    }
    VLOG_INFO(check_updates_logger(), "Найдено обновление: {}", release->version);
    // The release is copied into the closure, because the local one is gone by the time the GUI
    // thread runs it.
    if (wxTheApp != nullptr) wxTheApp->CallAfter([info = *release] { offer_later(info); });
  } catch (const std::exception& e) {
    VLOG_ERROR(check_updates_logger(), "Ошибка фоновой проверки обновлений: {}", e.what());
  }
}

void check_updates_manual(const update::UpdateEndpoints& endpoints) {
  try {
    VLOG_INFO(check_updates_logger(), "Ручная проверка обновлений...");
    CheckOutcome outcome;
    {
      // The inner block destroys this app-modal window before the offer or a message opens, so the
      // other windows are enabled again by then.
      wxProgressDialog progress(to_wx("Проверка обновлений"), to_wx("Проверка наличия новой версии..."), 100,
                                update_parent_window(), wxPD_APP_MODAL | wxPD_AUTO_HIDE);
      progress.Pulse();
      outcome = update::UpdateService::check(endpoints);
    }
    if (outcome.release) {
      VLOG_INFO(check_updates_logger(), "Найдено обновление: {}", outcome.release->version);
      show_update_dialog(*outcome.release);
      return;
    }
    if (outcome.kind == CheckOutcome::Kind::up_to_date) {
      VLOG_INFO(check_updates_logger(), "Обновлений не найдено");
      update_message("Вы используете последнюю версию программы.", "Обновления не найдены", wxOK | wxICON_INFORMATION);
      return;
    }
    // A check that could not be made is never reported as "up to date".
    VLOG_WARN(check_updates_logger(), "Проверка обновлений не выполнена");
    show_check_failed(outcome.refusal);
  } catch (const std::exception& e) {
    VLOG_ERROR(check_updates_logger(), "Ошибка ручной проверки обновлений: {}", e.what());
    show_check_failed();
  }
}

}  // namespace velto::gui
