#pragma once
// Unsent and sent mail messages for the maker's support. On Windows they are made in Microsoft Outlook
// over COM; elsewhere a draft is written as a message file into the user's Documents folder and opened
// with the default mail program, and sending at once is not available. Nothing here raises: every
// problem is logged and the operation answers false, so that mail never disturbs the work around it.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velto {

class OutlookMailer {
 public:
  using Paths = std::vector<std::filesystem::path>;

  // Makes a message and sends it at once. `to_address`, `cc` and `bcc` may hold several addresses
  // separated by semicolons; a missing attachment is skipped with a warning.
  static bool send_email(const std::string& to_address, const std::string& subject, const std::string& body,
                         const Paths& attachments = {}, const std::string& cc = {}, const std::string& bcc = {},
                         bool html_format = false);
  // One message per recipient, in order; each recipient with the result of its send_email.
  static std::vector<std::pair<std::string, bool>> send_multiple_emails(const std::vector<std::string>& recipients,
                                                                        const std::string& subject,
                                                                        const std::string& body,
                                                                        const Paths& attachments = {});
  // Makes a message without sending it: with `display` it opens for the user, otherwise it is only
  // saved (among Outlook's drafts, or as the message file). Missing attachments are skipped silently.
  static bool create_draft(const std::string& to_address, const std::string& subject, const std::string& body,
                           const Paths& attachments = {}, bool display = true);
};

}  // namespace velto
