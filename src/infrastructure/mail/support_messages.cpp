/*
 * Builds mail drafts through OutlookMailer and falls back to a dialog when that fails. Both draft
 * functions take the same path: put together subject, body and attachments, call create_draft,
 * return true if it succeeds, otherwise call tell_draft_not_made and return false. The error
 * report collects its attachments with log_files_to_attach, while the task draft stops before
 * reaching the mailer when it has no saved file.
 */
#include "infrastructure/mail/support_messages.h"

#include <algorithm>

#include "core/text/path_text.h"
#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/mail/outlook_mailer.h"
#include "infrastructure/ui/dialogs.h"

namespace velto {
namespace {

#ifdef _WIN32
// Carries its own preposition because tell_draft_not_made splices it into the middle of a
// sentence.
constexpr const char* MAIL_PROGRAM = "в Microsoft Outlook";
#else
constexpr const char* MAIL_PROGRAM = "в почтовой программе";
#endif

}  // namespace

void tell_draft_not_made(const std::string& caption, const std::string& address, const std::string& attach) {
  Dialogs::dialog_ok(caption, std::string("Не удалось подготовить письмо ") + MAIL_PROGRAM +
                                  " (причина записана в журнал программы).\nОтправьте письмо на адрес " + address +
                                  " сами, приложив " + attach + ".");
}

std::vector<std::filesystem::path> log_files_to_attach() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = get_logging_manager()->config().logs_dir();
  std::error_code error;
  // The error_code overloads keep a missing or unreadable folder from throwing: the loop ends and
  // the files found so far, possibly none, are returned. An error from is_regular_file only skips
  // that entry, since a successful increment clears the code again.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(std::filesystem::absolute(it->path()));
  }
  // Directory iteration has no specified order, so sorting is what makes the attachment order
  // repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

bool create_error_report_draft(const std::string& error_with_trace) {
  const std::string body =
      "При необходимости приложите дополнительные файлы (rg2, xlsx и тд) и комментарии к письму.\n\n" +
      error_with_trace;
  if (OutlookMailer::create_draft(APP.email, "Данные об ошибке", body, log_files_to_attach())) return true;
  tell_draft_not_made("Данные об ошибке", APP.email,
                      "файлы журналов из папки " + text::path_text(get_logging_manager()->config().logs_dir()));
  return false;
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
  if (OutlookMailer::create_draft(APP.support_email, subject, body, {*task_file})) return true;
  tell_draft_not_made("Отправка задания", APP.support_email, "файл задания " + text::path_text(*task_file));
  return false;
}

}  // namespace velto
