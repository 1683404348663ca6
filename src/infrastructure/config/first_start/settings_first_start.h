#pragma once
// The one-time set-up of a first start (no settings.yaml at start): on Windows, copying the program's
// support files for the calculation package into the RastrWin3 user folder and adapting the copied
// macros; on every platform, pointing the paths inside the bundled test tasks at the installed test
// folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

  void copy_pattern_rbs() const;
  void copy_toolbar() const;
  void copy_files() const;
  // Answers how many test tasks were changed.
  int update_test_rm_paths() const;

  // The plain support files in copy order.
  const std::vector<SupportFile>& support_files() const { return support_files_; }

 private:
  // A sub-folder of the RastrWin3 user folder, created when missing.
  std::filesystem::path target_folder(std::string_view subfolder) const;

  std::filesystem::path help_dir_;
  std::filesystem::path rastrwin3_dir_;
  std::filesystem::path test_folder_;
  std::vector<SupportFile> support_files_;
};

// The text of a test task with every absolute path of a test folder ("…/resources/test_rm/…")
// pointed at `test_folder`.
std::string rewrite_test_rm_paths(std::string_view text, const std::filesystem::path& test_folder);

}  // namespace velto
