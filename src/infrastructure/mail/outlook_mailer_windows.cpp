// On Windows: messages made in Microsoft Outlook over COM.
#ifdef _WIN32

#include <memory>
#include <optional>

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/office/com/com_application_factory.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "infrastructure/mail/outlook_mailer.h"

namespace velto {
namespace {

using ObjectPtr = std::shared_ptr<AutomationObject>;

// Fetched once, on the first call, under the same log name that the other platform's
// implementation uses.
const std::shared_ptr<spdlog::logger>& outlook_mailer_windows_logger() {
  static const auto instance = log::get("velto.infrastructure.mail.outlook_mailer");
  return instance;
}

// The count is accepted as an integer or a double. Another type gives 0, which available_outlook
// treats as nothing being set up.
std::int64_t count_of(AutomationObject& collection) {
  const AutomationValue value = collection.get("Count");
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  if (const auto* real = std::get_if<double>(&value)) return static_cast<std::int64_t>(*real);
  return 0;
}

// A value that is not a string becomes empty text, so the check of the user's name treats it as
// missing.
std::string text_of(const AutomationValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

// The Outlook application when it is installed and has a profile and an account.
ObjectPtr available_outlook() {
  // The checks run from the outside in: application, MAPI namespace, folders, accounts, current
  // user. A check that fails logs its own advice and answers null, which send_email and
  // create_draft turn into false without logging again.
  ObjectPtr outlook;
  try {
    outlook = ComApplicationFactory::dispatch("Outlook.Application");
  } catch (const std::exception& e) {
    // The cause is recognised by the text of the error. Lower-casing it first lets the codes match
    // however their hex digits are written. A match gives a warning with set-up advice, other
    // failures an error with the original message.
    const std::string lowered = text::to_lower(e.what());
    if (lowered.find("outlook") != std::string::npos || lowered.find("0x800401f3") != std::string::npos ||
        lowered.find("0x80040154") != std::string::npos) {
      VLOG_WARN(outlook_mailer_windows_logger(),
                "Microsoft Outlook не установлен или ни разу не запускался. Установите Outlook, запустите его и "
                "настройте учётную запись.\n{}",
                format_traceback(e));
    } else {
      VLOG_ERROR(outlook_mailer_windows_logger(), "Ошибка при подключении к Outlook: {}\n{}", e.what(), format_traceback(e));
    }
    return nullptr;
  }

  try {
    const AutomationValue mapi = outlook->call("GetNamespace", {std::string("MAPI")});
    // std::get throws when the call did not answer an object; the outer catch then reports that
    // the profile cannot be reached.
    const ObjectPtr name_space = std::get<ObjectPtr>(mapi);
    // An inner try, because a failure while reading the folders is taken as unfinished set-up and
    // gets its own advice instead of the outer catch's general one.
    try {
      if (count_of(*name_space->get_object("Folders")) == 0) {
        VLOG_WARN(outlook_mailer_windows_logger(),
                  "Outlook не настроен: не найдено ни одного профиля. Откройте Outlook из меню Пуск, добавьте учётную "
                  "запись (Файл → Сведения → Добавить учётную запись) и повторите отправку.");
        return nullptr;
      }
    } catch (const std::exception& e) {
      VLOG_WARN(outlook_mailer_windows_logger(),
                "Outlook установлен, но профиль не настроен (открыто окно «Новая конфигурация»). Завершите мастер "
                "настройки Outlook, перезапустите его и повторите отправку.\n{}",
                format_traceback(e));
      return nullptr;
    }
    // There is no inner try here, so an exception goes to the outer catch, while a count of 0 gets
    // its own message.
    if (count_of(*name_space->get_object("Accounts")) == 0) {
      VLOG_WARN(outlook_mailer_windows_logger(),
                "В Outlook не настроена ни одна учётная запись. Добавьте учётную запись (Файл → Добавить учётную "
                "запись) и повторите.");
      return nullptr;
    }
    // Two outcomes differ here: a missing user or empty name refuses Outlook, but an exception is
    // only logged at debug level and the application is still returned.
    try {
      const ObjectPtr user = name_space->get_object("CurrentUser");
      if (!user || text_of(user->get("Name")).empty()) {
        VLOG_WARN(outlook_mailer_windows_logger(), "Не удалось определить учётную запись Outlook по умолчанию. Проверьте настройки Outlook.");
        return nullptr;
      }
    } catch (const std::exception& e) {
      VLOG_DEBUG(outlook_mailer_windows_logger(), "CurrentUser недоступен\n{}", format_traceback(e));
    }
  } catch (const std::exception& e) {
    VLOG_WARN(outlook_mailer_windows_logger(),
              "Не удалось получить доступ к профилю Outlook ({}). Запустите Outlook вручную, завершите настройку "
              "учётной записи и повторите.\n{}",
              e.what(), format_traceback(e));
    return nullptr;
  }
  return outlook;
}

// Fills in what sent messages and drafts share; 0 asks CreateItem for a mail item. Nothing is sent
// or saved yet, which is left to the caller's last call. Exceptions pass on, so call it inside a
// try.
ObjectPtr new_message(AutomationObject& outlook, const std::string& to_address, const std::string& subject) {
  ObjectPtr mail = std::get<ObjectPtr>(outlook.call("CreateItem", {std::int64_t{0}}));
  mail->put("To", to_address);
  mail->put("Subject", subject);
  return mail;
}

void attach(AutomationObject& mail, const OutlookMailer::Paths& attachments, bool warn_missing) {
  const ObjectPtr list = mail.get_object("Attachments");
  for (const auto& file : attachments) {
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be checked counts as missing.
    // `warn_missing` only decides whether the skip is logged, true for sending and false for
    // drafts.
    if (!std::filesystem::exists(file, error)) {
      if (warn_missing) VLOG_WARN(outlook_mailer_windows_logger(), "Файл вложения не найден: {}", text::path_text(file));
      continue;
    }
    // Outlook runs as a process of its own with its own working directory, so a relative path
    // could lead it to a different place.
    list->call("Add", {text::path_text(std::filesystem::absolute(file))});
  }
}

}  // namespace

bool OutlookMailer::send_email(const std::string& to_address, const std::string& subject, const std::string& body,
                               const Paths& attachments, const std::string& cc, const std::string& bcc,
                               bool html_format) {
  // Called outside the try below because available_outlook reports its own failures.
  const ObjectPtr outlook = available_outlook();
  if (!outlook) return false;
  try {
    const ObjectPtr mail = new_message(*outlook, to_address, subject);
    // The flag picks which property receives the text; markup put into Body would show as plain
    // characters.
    mail->put(html_format ? "HTMLBody" : "Body", body);
    if (!cc.empty()) mail->put("CC", cc);
    if (!bcc.empty()) mail->put("BCC", bcc);
    attach(*mail, attachments, true);
    // Sending comes last: if a property or attachment fails, the exception skips this call and no
    // incomplete message goes out. Success means that Outlook took the message, not that it was
    // delivered.
    mail->call("Send");
    VLOG_INFO(outlook_mailer_windows_logger(), "Письмо успешно отправлено на {}", to_address);
    return true;
  } catch (const std::exception& e) {
    VLOG_ERROR(outlook_mailer_windows_logger(), "Ошибка при отправке письма: {}\n{}", e.what(), format_traceback(e));
    return false;
  }
}

bool OutlookMailer::create_draft(const std::string& to_address, const std::string& subject, const std::string& body,
                                 const Paths& attachments, bool display) {
  const ObjectPtr outlook = available_outlook();
  if (!outlook) return false;
  try {
    const ObjectPtr mail = new_message(*outlook, to_address, subject);
    mail->put("Body", body);
    // Missing files are skipped without a warning here, but a failing Add still ends the draft
    // with false.
    attach(*mail, attachments, false);
    // Just one of the two is called, so a message shown to the user is not saved by this code.
    mail->call(display ? "Display" : "Save");
    VLOG_INFO(outlook_mailer_windows_logger(), "Черновик письма создан");
    return true;
  } catch (const std::exception& e) {
    VLOG_ERROR(outlook_mailer_windows_logger(), "Ошибка при создании черновика: {}\n{}", e.what(), format_traceback(e));
    return false;
  }
}

}  // namespace velto

#endif  // _WIN32
