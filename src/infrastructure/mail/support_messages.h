#pragma once
// The two messages the program prepares for the maker's support, as unsent drafts for the user to
// review: the error report of a failed run with the log files, and a task file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velto {

// To the maker's contact address: "Данные об ошибке" with the error text and its full trace, and every
// file lying directly in the logs folder attached. Answers whether the draft was made; when no mail
// program made it the user is told where to send what.
bool create_error_report_draft(const std::string& error_with_trace);

// To the support address: the task file as the only attachment. Without a saved task file the user is
// told to save it first ("Отправка задания") and nothing is made; when no mail program made the draft
// the user is told the address and the file, to send it by hand.
bool create_task_draft(const std::optional<std::filesystem::path>& task_file);

// The message shown when no mail program took a draft: the address to write to and what to attach
// (`attach`: a file or a folder, already in words). The cause is in the log.
void tell_draft_not_made(const std::string& caption, const std::string& address, const std::string& attach);

// The regular files directly in the logs folder (no sub-folders), absolute, in name order.
std::vector<std::filesystem::path> log_files_to_attach();

}  // namespace velto
