#pragma once
// The update operations the windows call: the check, what an update would change, the free-space
// check and the two installations, each joining the download and the installer. Nothing here raises:
// failures are logged and answered with nothing or false.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/error/velto_error.h"
#include "infrastructure/update/update_checker.h"
#include "infrastructure/update/update_installer.h"
#include "infrastructure/update/update_records.h"

namespace velto::update {

struct UpdateDetails {
  UpdateInfo update_info;
  int changed_files_count = 0;
  std::int64_t total_size_bytes = 0;
  std::vector<std::string> changed_files;
};

class InsufficientDiskSpaceError : public DataSourceError {
 public:
  InsufficientDiskSpaceError(std::int64_t required, std::int64_t available);
  std::int64_t required() const { return required_; }
  std::int64_t available() const { return available_; }
  const char* kind() const noexcept override { return "InsufficientDiskSpaceError"; }

 private:
  std::int64_t required_;
  std::int64_t available_;
};

struct UpdateService {
  static constexpr double DISK_SPACE_MULTIPLIER = 2.5;

  static std::optional<UpdateInfo> check_for_updates();
  // The check with a failure told apart from "nothing newer".
  static CheckOutcome check(const UpdateEndpoints& endpoints = UpdateEndpoints::from_settings());
  static std::optional<UpdateDetails> get_update_details(const UpdateInfo& info,
                                                         const InstallContext& context = InstallContext::current());
  static std::pair<int, std::int64_t> get_changed_files_info(const UpdateInfo& info);
  // Raises InsufficientDiskSpaceError when less than 2.5 times the archive size is free.
  static void check_disk_space(const std::filesystem::path& folder, std::int64_t archive_size);
  // Whether the release can be installed at all: its archive hash is known.
  static bool installable(const UpdateInfo& info);

  static bool install_to_new_folder(const UpdateInfo& info, const std::filesystem::path& parent,
                                    const StatusCallback& status = {}, const CancelTest& cancelled = {},
                                    const std::optional<std::string>& folder_name = std::nullopt,
                                    const InstallContext& context = InstallContext::current());
  static bool install_in_place(const UpdateInfo& info, const StatusCallback& status = {},
                               const CancelTest& cancelled = {}, const InstallContext& context = InstallContext::current());
};

}  // namespace velto::update
