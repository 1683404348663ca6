/*
 * Turns manifest JSON into a list of paths with hashes and holds an installed folder against it.
 * Text from the network and from a file goes through the same parse, which throws on bad input;
 * the two loaders turn that into a log entry and an empty result. Both folder checks resolve paths
 * through contained_path and hash with calculate_file_hash, but compare_with_local collects the
 * differences while verify_files stops at the first.
 */
#include "infrastructure/update/manifest_handler.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <system_error>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/http/https_get.h"
#include "infrastructure/update/contained_path.h"
#include "infrastructure/update/file_sha256.h"

namespace velto::update {
namespace {

const std::shared_ptr<spdlog::logger>& manifest_handler_logger() {
  static const auto instance = log::get("velto.infrastructure.update.manifest_handler");
  return instance;
}

// 64 MiB, that is 67,108,864 bytes.
constexpr std::size_t kMaxManifestBytes = 64u << 20;

// Returns a reference into `object`, which must outlive the use of the result. An array or a
// number in place of an object is reported as a missing key.
const nlohmann::json& required(const nlohmann::json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) throw ValueError(std::string("нет ключа \"") + key + "\"");
  return object.at(key);
}

std::string required_text(const nlohmann::json& object, const char* key) {
  const auto& value = required(object, key);
  if (!value.is_string()) throw ValueError(std::string("ключ \"") + key + "\" не текст");
  return value.get<std::string>();
}

}  // namespace

Manifest ManifestHandler::parse(const std::string& json_text) {
  // With exceptions turned off, malformed text gives a discarded value, which is then reported as
  // a ValueError like the other format errors.
  const auto document = nlohmann::json::parse(json_text, nullptr, false);
  if (document.is_discarded()) throw ValueError("ответ не JSON");
  Manifest manifest;
  manifest.version = required_text(document, "version");
  const auto& files = required(document, "files");
  if (!files.is_array()) throw ValueError("ключ \"files\" не список");
  for (const auto& entry : files) manifest.files.push_back({required_text(entry, "path"), required_text(entry, "sha256")});
  return manifest;
}

std::optional<Manifest> ManifestHandler::fetch_from_server(const std::string& manifest_url) {
  VLOG_INFO(manifest_handler_logger(), "Загрузка манифеста: {}", manifest_url);
  http::HttpResponse response;
  try {
    response = http::get(manifest_url, std::chrono::seconds(DEFAULT_TIMEOUT), kMaxManifestBytes);
    // Thrown inside the try so that an error status takes the same way out as a failed transfer:
    // one log entry and nothing returned.
    if (response.status >= 400) throw http::HttpTransportError("HTTP " + std::to_string(response.status));
  } catch (const std::exception& e) {
    VLOG_ERROR(manifest_handler_logger(), "Ошибка загрузки манифеста: {}", e.what());
    return std::nullopt;
  }
  try {
    return parse(response.body);
  } catch (const std::exception& e) {
    VLOG_ERROR(manifest_handler_logger(), "Ошибка парсинга манифеста: {}", e.what());
    return std::nullopt;
  }
}

std::optional<Manifest> ManifestHandler::load_from_file(const std::filesystem::path& file) {
  try {
    return parse(fs::read_file_bytes(file));
  } catch (const std::exception& e) {
    VLOG_ERROR(manifest_handler_logger(), "Ошибка чтения манифеста из файла: {}", e.what());
    return std::nullopt;
  }
}

std::optional<std::string> ManifestHandler::calculate_file_hash(const std::filesystem::path& file) {
  try {
    return file_sha256(file, 4096);
  } catch (const std::exception& e) {
    VLOG_WARN(manifest_handler_logger(), "Ошибка вычисления хеша {}: {}", text::path_text(file), e.what());
    return std::nullopt;
  }
}

// The sum covers only files that exist, can be hashed and differ; a missing or unreadable file is
// listed but adds nothing. One differing local file of 100 bytes and one missing file give two
// entries and a sum of 100.
std::pair<std::vector<FileInfo>, std::int64_t> ManifestHandler::compare_with_local(const Manifest& manifest,
                                                                                 const std::filesystem::path& folder) {
  std::vector<FileInfo> changed;
  std::int64_t total = 0;
  for (const FileInfo& file : manifest.files) {
    const auto local = contained_path(folder, file.path);
    std::error_code error;
    // A path that contained_path refuses is treated like a missing file. The error_code overload
    // keeps a failed lookup from throwing, and such a file is listed as changed too.
    if (!local || !std::filesystem::is_regular_file(*local, error)) {
      changed.push_back(file);
      continue;
    }
    const auto hash = calculate_file_hash(*local);
    if (!hash) {
      VLOG_WARN(manifest_handler_logger(), "Не удалось вычислить хеш для {}", file.path);
      changed.push_back(file);
    } else if (*hash != file.sha256) {
      changed.push_back(file);
      const auto size = std::filesystem::file_size(*local, error);
      if (!error) total += static_cast<std::int64_t>(size);
    }
  }
  VLOG_INFO(manifest_handler_logger(), "Найдено {} измененных файлов из {}", changed.size(), manifest.files.size());
  return {changed, total};
}

bool ManifestHandler::verify_files(const Manifest& manifest, const std::filesystem::path& folder) {
  for (const FileInfo& file : manifest.files) {
    const auto local = contained_path(folder, file.path);
    std::error_code error;
    if (!local || !std::filesystem::is_regular_file(*local, error)) {
      VLOG_WARN(manifest_handler_logger(), "Файл отсутствует: {}", file.path);
      return false;
    }
    // An empty optional is unequal to any string, so a file that cannot be read fails here as a
    // mismatch. The comparison is exact and the computed digits are lower case, so the manifest's
    // must be as well.
    if (calculate_file_hash(*local) != file.sha256) {
      VLOG_WARN(manifest_handler_logger(), "Хеш не совпадает для {}", file.path);
      return false;
    }
  }
  VLOG_INFO(manifest_handler_logger(), "Все файлы прошли проверку целостности");
  return true;
}

}  // namespace velto::update
