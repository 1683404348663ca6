#pragma once
// The one-time set-up of a first start (no settings.yaml at start): on Windows, copying the program's
// support files for the calculation package into the RastrWin3 user folder and adapting the copied
// macros, and telling the user which files were copied and which not; on every platform, pointing the
// paths inside the bundled test tasks at the installed test folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/config/first_start/support_copy_report.h"

namespace velto {

// One plain support file: its name, its folder and the sub-folder of the RastrWin3 user folder it goes to.
struct SupportFile {
  std::string_view name;
  std::filesystem::path source_folder;
  std::string_view target_subfolder;
};

class SettingsFirstStart {
 public:
  // Raised by the settings loader when settings.yaml did not exist.
  static inline bool execute_settings = false;

  // Folders of the default set-up: the help and test folders of PATHS and the RastrWin3 user folder.
  SettingsFirstStart();
  // An empty `rastrwin3_dir` stands for the RastrWin3 user folder, looked up when first needed.
  SettingsFirstStart(std::filesystem::path help_dir, std::filesystem::path rastrwin3_dir,
                     std::filesystem::path test_folder);

  // The whole set-up. Off Windows the copies are skipped with a notice; the test tasks are rewritten
  // everywhere.
  void first_start() const;
  // The Windows step: asks whether to copy, copies on Yes and tells which files were copied and which
  // not, with why.
  void offer_support_copy() const;

  // The three copy steps in their order, each file's outcome in the report. Never raises.
  SupportCopyReport copy_support_files() const;
  // Each step answers the outcome of each of its files; a missing RastrWin3 user folder raises.
  std::vector<SupportCopyOutcome> copy_pattern_rbs() const;
  std::vector<SupportCopyOutcome> copy_toolbar() const;
  std::vector<SupportCopyOutcome> copy_files() const;
  // Answers how many test tasks were changed.
  int update_test_rm_paths() const;

  // The plain support files in copy order.
  const std::vector<SupportFile>& support_files() const { return support_files_; }

 private:
  std::filesystem::path rastrwin3_folder() const;
  // A sub-folder of the RastrWin3 user folder, created when missing.
  std::filesystem::path target_folder(std::string_view subfolder) const;
  // Copies one file under `name` into a sub-folder of the RastrWin3 user folder; `copy` gets the copy's path.
  SupportCopyOutcome copy_one(const std::filesystem::path& source, std::string_view subfolder, std::string_view name,
                              std::filesystem::path* copy = nullptr) const;

  std::filesystem::path help_dir_;
  std::filesystem::path rastrwin3_dir_;
  std::filesystem::path test_folder_;
  std::vector<SupportFile> support_files_;
};

// The text of a test task with every absolute path of a test folder ("…/resources/test_rm/…")
// pointed at `test_folder`.
std::string rewrite_test_rm_paths(std::string_view text, const std::filesystem::path& test_folder);

}  // namespace velto
