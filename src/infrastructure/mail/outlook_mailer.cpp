// Off Windows: drafts as message files; sending needs Outlook.
#ifndef _WIN32

#include "infrastructure/mail/outlook_mailer.h"

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/mail/eml_draft.h"

namespace velto {
namespace {

// The logger is fetched on the first call, not during program start-up, and the static keeps it
// alive for the returned reference.
const std::shared_ptr<spdlog::logger>& outlook_mailer_logger() {
  static const auto instance = log::get("velto.infrastructure.mail.outlook_mailer");
  return instance;
}

}  // namespace

// The arguments are ignored, so send_multiple_emails answers false for each recipient here and
// logs one warning per recipient.
bool OutlookMailer::send_email(const std::string& /*to_address*/, const std::string& /*subject*/,
                               const std::string& /*body*/, const Paths& /*attachments*/, const std::string& /*cc*/,
                               const std::string& /*bcc*/, bool /*html_format*/) {
  VLOG_WARN(outlook_mailer_logger(), "Отправка почты через Outlook недоступна: COM-автоматизация поддерживается только на Windows.");
  return false;
}

bool OutlookMailer::create_draft(const std::string& to_address, const std::string& subject, const std::string& body,
                                 const Paths& attachments, bool display) {
  try {
    // cc, bcc and html keep their defaults, so the draft has no copy headers and its body is
    // marked text/plain.
    MailMessage message;
    message.to = to_address;
    message.subject = subject;
    message.body = body;
    message.attachments = attachments;
    const auto draft = mail::write_eml_draft(message);
    // The file must exist before it is opened. If opening fails, the answer is false although the
    // draft is already in the folder.
    if (display) mail::open_draft(draft);
    VLOG_INFO(outlook_mailer_logger(), "Черновик письма создан");
    VLOG_INFO(outlook_mailer_logger(), "Файл письма: {}", text::path_text(draft));
    return true;
  } catch (const std::exception& e) {
    VLOG_ERROR(outlook_mailer_logger(), "Ошибка при создании черновика: {}\n{}", e.what(), format_traceback(e));
    return false;
  }
}

}  // namespace velto

#endif  // !_WIN32
