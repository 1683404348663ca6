#pragma once
// What the first-start copy into the RastrWin3 user folder did with each file, and the message that tells
// the user which files were copied and which not, with why.

#include <filesystem>
#include <string>
#include <vector>

namespace velto {

enum class SupportCopyResult {
  copied,
  not_shipped,  // its source is not in the program's help folder
  failed,       // the copy or the adaptation of the copied macro failed; `reason` says how
};

struct SupportCopyOutcome {
  std::string target;  // the file's path inside the RastrWin3 user folder, e.g. macro\velto_toolbar.rbs
  SupportCopyResult result = SupportCopyResult::copied;
  std::string reason;
};

struct SupportCopyReport {
  std::filesystem::path folder;  // the RastrWin3 user folder, empty when it could not be found
  std::string error;             // why nothing could be copied at all, empty otherwise
  std::vector<SupportCopyOutcome> files;

  bool all_copied() const;
};

// The Russian text of the report: the files copied, then the files not copied, each with its reason.
std::string support_copy_message(const SupportCopyReport& report);
// One log record per file: info for a copy, a warning naming why for a file not copied.
void log_support_copy(const SupportCopyReport& report);

}  // namespace velto
