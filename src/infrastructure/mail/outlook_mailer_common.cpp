/*
 * Sends a separate message to each recipient through send_email, so a false result for one does
 * not stop the rest and repeated recipients get repeated messages.
 */
#include "infrastructure/mail/outlook_mailer.h"

namespace velto {

std::vector<std::pair<std::string, bool>> OutlookMailer::send_multiple_emails(
    const std::vector<std::string>& recipients, const std::string& subject, const std::string& body,
    const Paths& attachments) {
  std::vector<std::pair<std::string, bool>> results;
  for (const auto& recipient : recipients) {
    results.emplace_back(recipient, send_email(recipient, subject, body, attachments));
  }
  return results;
}

}  // namespace velto
