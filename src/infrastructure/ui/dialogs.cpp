/*
 * Sends each message to the installed port, or to the log when there is none. The port is looked
 * up anew on every call, so installing or removing dialogs takes effect from the next message.
 */
#include "infrastructure/ui/dialogs.h"

#include "core/log/log.h"
#include "infrastructure/ui/dialogs_port.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& dialogs_logger() {
  static const auto instance = log::get("velto.infrastructure.ui.dialogs");
  return instance;
}

}  // namespace

bool Dialogs::dialog_yes_no(const std::string& caption, const std::string& message) {
  // The local shared_ptr keeps the port alive until the user has answered, even if another thread
  // installs different dialogs meanwhile.
  if (const auto port = dialogs::installed()) return port->ask_yes_no(caption, message);
  VLOG_WARN(dialogs_logger(), "Вопрос без окна для ответа, принят ответ «Нет»: {}: {}", caption, message);
  return false;
}

void Dialogs::dialog_ok(const std::string& caption, const std::string& message) {
  // Returning the void call ends the function here, so the log line is reached only without a
  // port.
  if (const auto port = dialogs::installed()) return port->show_info(caption, message);
  VLOG_INFO(dialogs_logger(), "{}: {}", caption, message);
}

void Dialogs::dialog_ok_alert(const std::string& caption, const std::string& message) {
  if (const auto port = dialogs::installed()) return port->show_warning(caption, message);
  VLOG_WARN(dialogs_logger(), "{}: {}", caption, message);
}

void Dialogs::dialog_ok_error(const std::string& caption, const std::string& message) {
  if (const auto port = dialogs::installed()) return port->show_error(caption, message);
  VLOG_ERROR(dialogs_logger(), "{}: {}", caption, message);
}

void Dialogs::dialog_calc_finished(const std::string& message, std::optional<std::filesystem::path> results_dir,
                                   std::optional<CalcMessagesByCategory> calc_messages_by_category, bool stopped) {
  // The folder and the grouped messages are moved into `info` before the port is known; the log
  // line below therefore uses `message`, which was copied.
  CalcFinishedInfo info{message, std::move(results_dir), std::move(calc_messages_by_category), stopped};
  if (const auto port = dialogs::installed()) return port->show_calc_finished(info);
  VLOG_INFO(dialogs_logger(), "Расчет завершен: {}", message);
}

bool Dialogs::available() { return dialogs::installed() != nullptr; }

}  // namespace velto
