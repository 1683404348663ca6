#pragma once
// One mail message as the program prepares it for the user to review and send.

#include <filesystem>
#include <string>
#include <vector>

namespace velto {

struct MailMessage {
  // Addresses separated by semicolons, as the user would type them.
  std::string to;
  std::string cc;
  std::string bcc;
  std::string subject;
  std::string body;
  bool html = false;
  // Files attached in this order (only those that exist).
  std::vector<std::filesystem::path> attachments;
};

}  // namespace velto
