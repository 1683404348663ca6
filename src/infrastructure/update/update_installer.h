#pragma once
// A downloaded release archive installed into a new folder beside the installation (the running
// program untouched) or in place through the batch file (Windows only). The unpacked tree is checked
// against the release's manifest, when it has one, before anything is copied or started.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "infrastructure/update/update_records.h"

namespace velto::update {

using StatusCallback = std::function<void(const std::string&)>;
using CancelTest = std::function<bool()>;

// The folders an installation works with; by default those of the running program.
struct InstallContext {
  std::filesystem::path base_dir;     // holds settings.yaml and the backup folder
  std::filesystem::path install_dir;  // the executable's folder when packaged, else the base folder
  std::string running_executable;     // file name when packaged, else empty

  static InstallContext current();
};

struct UpdateInstaller {
  static constexpr const char* BACKUP_DIR_NAME = ".backup_before_update";

  static bool install_to_new_folder(const std::filesystem::path& archive, const std::filesystem::path& parent,
                                    const std::optional<std::string>& folder_name = std::nullopt,
                                    const StatusCallback& status = {}, const CancelTest& cancelled = {},
                                    const std::optional<Manifest>& manifest = std::nullopt,
                                    const InstallContext& context = InstallContext::current());
  static bool install_in_place(const std::filesystem::path& archive, const std::optional<Manifest>& manifest = std::nullopt,
                               const StatusCallback& status = {}, const CancelTest& cancelled = {},
                               const InstallContext& context = InstallContext::current());

  static std::string resolve_install_folder_name(const std::filesystem::path& archive,
                                                 const std::optional<std::string>& name);
  // The folder holding "_internal" (or the executable) of an unpacked release.
  static std::filesystem::path resolve_extracted_source_dir(const std::filesystem::path& folder);
  // The program file to start after an in-place update: the running one's name when the release has
  // it, else the highest version of "Velto_*.exe", else the highest of "*.exe", else "velto.exe".
  static std::string resolve_executable_name_for_restart(const std::filesystem::path& root,
                                                         const std::string& running_executable);
  // The Windows rule above on any system ("velto.exe" standing in for an unpackaged program).
  static std::string windows_restart_name(const std::filesystem::path& root, const std::string& running_executable);
};

}  // namespace velto::update
