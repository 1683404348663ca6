#pragma once
// The step that puts the files of an unpacked release over an installation: every file it replaces is
// first copied into the backup folder, and any failure puts every replaced file back and removes the
// files it added, so the installation is either wholly new or byte for byte the old one.

#include <filesystem>
#include <string>
#include <vector>

namespace velto::update {

struct ReleaseCopyResult {
  bool ok = false;
  std::string error;  // why it failed; the installation is as before
};

// Copies `relative_files` (all regular files of `source_root` when empty) from `source_root` into
// `target_dir`, keeping the replaced files under `backup_dir`.
ReleaseCopyResult copy_release_files(const std::filesystem::path& source_root, const std::filesystem::path& target_dir,
                                     std::vector<std::string> relative_files, const std::filesystem::path& backup_dir);

}  // namespace velto::update
