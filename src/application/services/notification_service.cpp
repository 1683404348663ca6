/*
 * Prepares an error report as a mail draft with the program's log files attached.
 * create_error_draft collects the files through get_log_attachments and hands everything to
 * OutlookMailer. When no draft results, it tells the user the subject, the address and where the
 * logs lie, so the report can be sent by hand. Standard exceptions on the way end in the log,
 * since this runs when something has already failed.
 */
#include "application/services/notification_service.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/mail/outlook_mailer.h"
#include "infrastructure/mail/support_messages.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& notification_service_logger() {
  static const auto instance = log::get("velto.application.services.notification_service");
  return instance;
}

constexpr const char* kSubject = "Данные об ошибке";
constexpr const char* kBodyHead =
    "При необходимости приложите дополнительные файлы (rg2, xlsx и тд) и комментарии к письму.";

}  // namespace

std::vector<std::filesystem::path> NotificationService::get_log_attachments() {
  std::vector<std::filesystem::path> files;
  const auto& config = get_logging_manager()->config();
  if (!config.has_logs_dir()) return files;
  std::error_code ec;
  const auto dir = std::filesystem::absolute(config.logs_dir(), ec);
  // A path that cannot be resolved or is not a folder gives an empty list, so the draft is still
  // made, without attachments.
  if (ec || !std::filesystem::is_directory(dir, ec)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  // Directory iteration has no defined order; sorting makes the attachment order repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

void NotificationService::create_error_draft(const std::string& text) {
  try {
    if (OutlookMailer::create_draft(APP.email, kSubject, std::string(kBodyHead) + "\n\n" + text, get_log_attachments()))
      return;
    const auto& config = get_logging_manager()->config();
    tell_draft_not_made(kSubject, APP.email,
                        config.has_logs_dir() ? "файлы журналов из папки " + text::path_text(config.logs_dir())
                                              : std::string("файлы журналов программы"));
  } catch (const std::exception& e) {
    VLOG_ERROR(notification_service_logger(), "Не удалось подготовить письмо об ошибке: {}", e.what());
  }
}

}  // namespace velto
