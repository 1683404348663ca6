/*
 * Joins the checking, downloading and installing of releases behind static calls that keep no
 * release data between them. Both installations follow the same path: refuse a release without a
 * hash, measure the disk, fetch the manifest if there is an address for it, download the archive,
 * then hand over to the installer. A manifest that comes back empty does not stop them, while a
 * failed download does. Exceptions on that path are caught, logged and turned into false. The
 * preview of an update's size uses the same manifest but downloads no archive.
 */
#include "application/update/update_service.h"

#include <limits>
#include <system_error>
#include <thread>

#include "core/error/system_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/update/manifest_handler.h"
#include "infrastructure/update/release_record.h"
#include "infrastructure/update/update_downloader.h"

namespace velto::update {
namespace {

const std::shared_ptr<spdlog::logger>& update_service_logger() {
  static const auto instance = log::get("velto.application.update.update_service");
  return instance;
}

namespace stdfs = std::filesystem;

// Downloads the archive with its hash, telling the status as it goes.
std::optional<stdfs::path> download_archive(const UpdateInfo& info, const StatusCallback& status,
                                            const CancelTest& cancelled) {
  if (status) status("Скачивание обновления...");
  DownloadRequest request;
  request.url = info.archive_url;
  request.expected_sha256 = info.archive_sha256;
  request.cancelled = cancelled;
  // `status` is captured by reference, so the request must not outlive this call. The percentage
  // is whole-number division: 1 of 3 bytes gives 33%. A total of 0 or less shows the text without
  // a number.
  request.progress = [&status](std::int64_t loaded, std::int64_t total) {
    if (!status) return;
    status(total > 0 ? "Скачивание обновления... " + std::to_string(loaded * 100 / total) + "%"
                     : std::string("Скачивание обновления..."));
  };
  auto archive = UpdateDownloader::download(request);
  if (!archive) VLOG_ERROR(update_service_logger(), "Не удалось скачать архив");
  return archive;
}

}  // namespace

InsufficientDiskSpaceError::InsufficientDiskSpaceError(std::int64_t required, std::int64_t available)
    : DataSourceError("Недостаточно места на диске: требуется " + UpdateDownloader::format_size(required) +
                      ", доступно " + UpdateDownloader::format_size(available)),
      required_(required),
      available_(available) {}

// Only the release is kept, so a caller that needs to know why there is none has to use check.
std::optional<UpdateInfo> UpdateService::check_for_updates() { return check().release; }

CheckOutcome UpdateService::check(const UpdateEndpoints& endpoints) {
  try {
    return UpdateChecker::check(endpoints);
  } catch (const std::exception& e) {
    VLOG_ERROR(update_service_logger(), "Ошибка проверки обновлений: {}", e.what());
    return {};
  }
}

bool UpdateService::installable(const UpdateInfo& info) { return info.archive_sha256 && !info.archive_sha256->empty(); }

// For an archive of 100,000,000 bytes, 250,000,000 must be available; exactly that much is enough.
void UpdateService::check_disk_space(const stdfs::path& folder, std::int64_t archive_size) {
  // A size near the 64-bit limit would overflow once multiplied: it needs more than any disk has.
  const double wanted = static_cast<double>(archive_size) * DISK_SPACE_MULTIPLIER;
  // 9223372036854775808.0 is 2^63, the first double too large for int64, where the cast would be
  // undefined. Archives from about 3.69e18 bytes up therefore take the maximum.
  const auto required = wanted < 9223372036854775808.0 ? static_cast<std::int64_t>(wanted)
                                                        : std::numeric_limits<std::int64_t>::max();
  std::error_code error;
  auto space = stdfs::space(folder, error);
  // Space cannot be read for a folder that does not exist yet, so the parent is tried. When that
  // fails too, the check lets the caller go on rather than stop on an unknown amount.
  if (error) space = stdfs::space(folder.parent_path(), error);
  if (error) return;
  if (static_cast<std::int64_t>(space.available) < required)
    throw InsufficientDiskSpaceError(required, static_cast<std::int64_t>(space.available));
}

std::optional<UpdateDetails> UpdateService::get_update_details(const UpdateInfo& info, const InstallContext& context) {
  try {
    // Starting values, returned as they are when there is no usable manifest: no changed files and
    // the full archive size.
    UpdateDetails details{info, 0, info.archive_size_bytes, {}};
    if (!info.manifest_url) {
      VLOG_INFO(update_service_logger(), "Манифест недоступен, используем информацию об архиве");
      return details;
    }
    const auto manifest = ManifestHandler::fetch_from_server(*info.manifest_url);
    if (!manifest) {
      VLOG_WARN(update_service_logger(), "Не удалось загрузить манифест");
      return details;
    }
    const auto [changed, size] = ManifestHandler::compare_with_local(*manifest, context.install_dir);
    details.changed_files_count = static_cast<int>(changed.size());
    for (const FileInfo& file : changed) details.changed_files.push_back(file.path);
    // A size of 0 from the comparison leaves the archive size as the total.
    if (size > 0) details.total_size_bytes = size;
    return details;
  } catch (const std::exception& e) {
    VLOG_ERROR(update_service_logger(), "Ошибка получения деталей обновления: {}", e.what());
    return std::nullopt;
  }
}

std::pair<int, std::int64_t> UpdateService::get_changed_files_info(const UpdateInfo& info) {
  // The comparison runs against the default install context. A count of 0 does not prove that
  // nothing differs: a missing manifest or a caught failure gives it too.
  const auto details = get_update_details(info);
  if (!details) return {0, info.archive_size_bytes};
  return {details->changed_files_count, details->total_size_bytes};
}

bool UpdateService::install_to_new_folder(const UpdateInfo& info, const stdfs::path& parent, const StatusCallback& status,
                                          const CancelTest& cancelled, const std::optional<std::string>& folder_name,
                                          const InstallContext& context) {
  try {
    // The hash is passed to the downloader as the expected value; without one nothing is fetched.
    if (!installable(info)) {
      VLOG_ERROR(update_service_logger(), "Ошибка установки в новую папку: сервер не сообщил SHA-256 архива версии {}", info.version);
      return false;
    }
    // Named before anything is fetched: an address without a proper file name installs nowhere.
    const std::string name = folder_name ? *folder_name : release_file_name(info);
    // Throws when space is short; the catch below turns that into false before anything is
    // downloaded.
    check_disk_space(parent, info.archive_size_bytes);
    // Stays empty when there is no address or the fetch gives nothing; the installer is called
    // either way.
    std::optional<Manifest> manifest;
    if (info.manifest_url) manifest = ManifestHandler::fetch_from_server(*info.manifest_url);
    const auto archive = download_archive(info, status, cancelled);
    if (!archive) return false;
    const bool installed =
        UpdateInstaller::install_to_new_folder(*archive, parent, name, status, cancelled, manifest, context);
    // The archive goes in the background so that the window does not wait for the disk.
    std::thread([file = *archive] {
      // The path is captured by value because the detached thread can outlive this call. The
      // error_code overload matters: an exception leaving a thread function would terminate the
      // program. Removal is attempted whether or not the installer reported success.
      std::error_code error;
      stdfs::remove(file, error);
      if (error) VLOG_WARN(update_service_logger(), "Не удалось удалить архив {}: {}", text::path_text(file), error_code_text(error));
    }).detach();
    return installed;
  } catch (const std::exception& e) {
    VLOG_ERROR(update_service_logger(), "Ошибка установки в новую папку: {}", e.what());
    return false;
  }
}

bool UpdateService::install_in_place(const UpdateInfo& info, const StatusCallback& status, const CancelTest& cancelled,
                                     const InstallContext& context) {
  try {
    if (!installable(info)) {
      VLOG_ERROR(update_service_logger(), "Ошибка установки на месте: сервер не сообщил SHA-256 архива версии {}", info.version);
      return false;
    }
    // Space is measured at base_dir here, while the preview compares files in install_dir.
    check_disk_space(context.base_dir, info.archive_size_bytes);
    std::optional<Manifest> manifest;
    if (info.manifest_url) manifest = ManifestHandler::fetch_from_server(*info.manifest_url);
    const auto archive = download_archive(info, status, cancelled);
    if (!archive) return false;
    // Unlike the new-folder path, this function does not remove the archive itself.
    return UpdateInstaller::install_in_place(*archive, manifest, status, cancelled, context);
  } catch (const std::exception& e) {
    VLOG_ERROR(update_service_logger(), "Ошибка установки на месте: {}", e.what());
    return false;
  }
}

}  // namespace velto::update
