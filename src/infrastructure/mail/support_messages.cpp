#include "infrastructure/mail/support_messages.h"

#include <algorithm>

#include "core/text/path_text.h"
#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/mail/outlook_mailer.h"
#include "infrastructure/ui/dialogs.h"

namespace velto {

std::vector<std::filesystem::path> log_files_to_attach() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = get_logging_manager()->config().logs_dir();
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(std::filesystem::absolute(it->path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool create_error_report_draft(const std::string& error_with_trace) {
  const std::string body =
      "При необходимости приложите дополнительные файлы (rg2, xlsx и тд) и комментарии к письму.\n\n" +
      error_with_trace;
  return OutlookMailer::create_draft(APP.email, "Данные об ошибке", body, log_files_to_attach());
}

bool create_task_draft(const std::optional<std::filesystem::path>& task_file) {
  if (!task_file) {
    Dialogs::dialog_ok("Отправка задания",
                       "Нет сохранённого файла задания.\nСохраните задание перед отправкой (Ctrl+S).");
    return false;
  }
  const std::string name = text::path_text(task_file->filename());
  const std::string subject = "Задание — " + APP.name + " " + APP.version + " — " + name;
  const std::string body = "При необходимости добавьте комментарии к письму.\nФайл задания: " + name;
  return OutlookMailer::create_draft(APP.support_email, subject, body, {*task_file});
}

}  // namespace velto
