#pragma once
// The batch file of an in-place update on Windows: it waits for the program to end, has the new
// release's program put its files over the installation (copy_release_files, with backup and
// rollback), starts the program again and removes the temporary folder and itself.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velto::update {

struct BatPlan {
  std::filesystem::path temp_dir;    // the folder the update made ("velto_update_" in the system's temporary folder)
  std::filesystem::path target_dir;  // the installation
  std::optional<std::filesystem::path> source_dir;  // the release root; the temporary folder by default
  std::string exe_name = "velto.exe";
  std::filesystem::path backup_dir;  // where replaced files are kept
  // The files to copy, relative to the release root; empty for the whole release.
  std::vector<std::string> files;
};

struct BatGenerator {
  static constexpr const char* FILE_NAME = "update.bat";
  static constexpr const char* FILE_LIST_NAME = "update-files.txt";
  static constexpr const char* APPLY_SWITCH = "--apply-update";

  // The lines of the batch file. Raises ValueError for an executable name that is not a plain
  // "name.exe" of letters, digits, ".", "_" and "-", for a path holding %, ", ^, ! or a control
  // character, and for a temporary folder the update did not make.
  static std::vector<std::string> script_lines(const BatPlan& plan);
  // Writes "update.bat" (UTF-8 with a byte-order mark, CR LF) and, for a file list, the list beside it
  // into the temporary folder; answers the batch file. Off Windows raises RuntimeError.
  static std::filesystem::path generate(const BatPlan& plan);
};

}  // namespace velto::update
