#pragma once
// The error report a user may send after a failed run: an unsent mail message to the program's
// contact address with the trace and the log files attached.

#include <filesystem>
#include <string>
#include <vector>

namespace velto {

class NotificationService {
 public:
  NotificationService() = delete;

  // The absolute paths of the files lying directly in the program's logs folder.
  static std::vector<std::filesystem::path> get_log_attachments();
  // Opens the unsent message for the user; without a mail program the mail component logs why and
  // nothing is shown. Never raises.
  static void create_error_draft(const std::string& text);
};

}  // namespace velto
