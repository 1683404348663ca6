/*
 * Keeps a local folder of network data in step with a server. A process-wide client, made on
 * demand from the process settings, fetches the manifest, keeps it, and compares its entries with
 * the local files to decide what to download. Transfers go through download, which writes beside
 * the target and renames at the end, so a failed one leaves the earlier copy usable. Failed
 * transfers are logged and the local files serve instead, while an unknown region or a path
 * outside the data folder is thrown. The "cim_co" category goes its own way, by file age first and
 * the manifest last.
 */
#include "domain/grid/network_data/network_data_client.h"

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>

#include "core/text/local_time.h"
#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/fs/file.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/network_data/manifest.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/http/https_session.h"
#include "vocabulary/grid/regions.h"

namespace velto::grid {
namespace {

using Json = nlohmann::json;
namespace stdfs = std::filesystem;

// 64 MiB, or 67108864 bytes, passed to the session as the limit for the manifest request.
constexpr std::size_t kManifestLimit = 64 * 1024 * 1024;

// Addresses are later joined with "/" or "?", so every slash at the end goes, not just one.
std::string without_trailing_slash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// Becomes part of the CIM file name, so the day in that name changes at midnight UTC, not local
// midnight.
std::string utc_date_text() {
  const std::time_t now = std::time(nullptr);
  const std::tm utc = text::utc_time(now);
  return fmt::format("{:%d.%m.%Y}", utc);
}

// File times run on a clock of their own and are converted so that they can be compared with the
// manifest's times and with now. No value when the time cannot be read.
std::optional<std::chrono::system_clock::time_point> modification_time(const stdfs::path& path) {
  std::error_code error;
  const auto written = stdfs::last_write_time(path, error);
  if (error) return std::nullopt;
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written));
}

bool ends_with_json(std::string_view name) {
  const std::string lower = text::ascii_lower(name);
  // The length test must come first: with a shorter name size() - 5 would wrap.
  return lower.size() >= 5 && lower.compare(lower.size() - 5, 5, ".json") == 0;
}

std::string trace_of(const std::exception& error) { return format_traceback(error); }

}  // namespace

const std::vector<DataCoFile>& DATA_CO_FILES() {
  static const std::vector<DataCoFile> files{
      {"12537", "Значения_коэффициентов_и_расчетных_температур_энергосистем.xlsx"},
      {"12538", "Коэффициенты_зависимости_изменения_максимума_потребления_мощности_энергосистем.xlsx"}};
  return files;
}

// Throws for a region outside the known list, before its name is used to build a file name.
void check_region_name(std::string_view region) {
  if (!is_known_region(region)) throw ValueError("Неизвестный регион: «" + std::string(region) + "»");
}

// A file that is absent or whose time cannot be read counts as stale. The comparison is strict: at
// `days` = 1 a file is stale only after more than 24 hours.
bool is_stale(const stdfs::path& path, int days) {
  const auto written = modification_time(path);
  if (!written) return true;
  return std::chrono::system_clock::now() - *written > std::chrono::hours(24) * days;
}

// Tells an archive from, say, an HTML page by the leading "PK" and at least four bytes. It does
// not look inside, so another kind of ZIP passes too.
bool looks_like_ooxml_zip(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char head[4] = {};
  in.read(head, 4);
  return in.gcount() == 4 && head[0] == 'P' && head[1] == 'K';
}

// The times decide when both can be read, and equal times mean not newer. The size is consulted
// only if the entry's time is absent or unreadable or the local time cannot be had. Without an
// entry there is no ground for replacing the local file, so the answer is false.
bool server_is_newer(const stdfs::path& local_file, const Json* entry) {
  if (entry == nullptr || !entry->is_object()) return false;
  if (const auto it = entry->find("last_modified"); it != entry->end() && it->is_string() && !it->get<std::string>().empty()) {
    const auto server_time = parse_iso_time(it->get<std::string>());
    const auto local_time = modification_time(local_file);
    if (server_time && local_time) return *server_time > *local_time;
  }
  if (const auto it = entry->find("size"); it != entry->end() && it->is_number_integer()) {
    std::error_code error;
    const auto local_size = stdfs::file_size(local_file, error);
    // A local size that cannot be read speaks for downloading.
    if (error) return true;
    return static_cast<std::int64_t>(local_size) != it->get<std::int64_t>();
  }
  return false;
}

NetworkDataClient::NetworkDataClient(NetworkDataSettings settings) : settings_(std::move(settings)) {
  settings_.network_data_url = without_trailing_slash(settings_.network_data_url);
  settings_.design_data_download_base = without_trailing_slash(settings_.design_data_download_base);
  session_ = std::make_unique<http::HttpsSession>();
}

NetworkDataClient::~NetworkDataClient() = default;

namespace {

// Null until the first get_client or a reset with settings. Use it only while holding
// process_client_mutex.
std::unique_ptr<NetworkDataClient>& process_client() {
  static std::unique_ptr<NetworkDataClient> client;
  return client;
}

std::mutex& process_client_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// The lock covers the test and the creation together, so two threads cannot make two clients. It
// does not cover later calls on the client, and the reference is valid only until reset_client.
NetworkDataClient& get_client() {
  const std::lock_guard lock(process_client_mutex());
  auto& client = process_client();
  if (!client) {
    client = std::make_unique<NetworkDataClient>(NetworkDataSettings{APP.network_data_url, APP.cim_so_url,
                                                                     APP.design_data_download_base,
                                                                     network_data_folder()});
  }
  return *client;
}

// Destroys the current client, which ends every reference from get_client and drops the cached
// manifest. Without settings the next get_client builds a new one from APP.
void reset_client(std::optional<NetworkDataSettings> settings) {
  const std::lock_guard lock(process_client_mutex());
  process_client().reset();
  if (settings) process_client() = std::make_unique<NetworkDataClient>(std::move(*settings));
}

void NetworkDataClient::check_inside_data_dir(const stdfs::path& path) const {
  // weakly_canonical resolves links and ".." but accepts a path whose tail does not exist yet, as
  // is the case before a first download.
  const stdfs::path root = stdfs::weakly_canonical(stdfs::absolute(settings_.data_dir));
  const stdfs::path target = stdfs::weakly_canonical(stdfs::absolute(path));
  const stdfs::path relative = target.lexically_relative(root);
  // With the root /data, /data/cim_co/x gives "cim_co/x" and passes, while /other/x gives
  // "../other/x" and is refused. An empty result means no relative path exists, and "." is the
  // folder itself.
  if (relative.empty() || *relative.begin() == ".." || relative == ".") {
    throw ValueError("Путь вне папки сетевых данных: " + text::path_text(path));
  }
}

// Only the file name is percent-encoded; the category goes in as it is and has to be fit for an
// address already.
std::string NetworkDataClient::file_url(std::string_view category, std::string_view filename) const {
  return settings_.network_data_url + "/" + std::string(category) + "/" + percent_encode_path(filename);
}

// Fetched once and then kept for the client's life; the pointer belongs to the client. A failure
// gives null and is not remembered, so the next call asks the server again.
const Json* NetworkDataClient::get_manifest() {
  if (manifest_) return manifest_.get();
  const std::string url = settings_.network_data_url + "/";
  try {
    const auto response = session_->get(url, TIMEOUT, kManifestLimit);
    if (response.status < 200 || response.status >= 300) {
      // Thrown into the handler below, so a bad status, a broken connection and invalid JSON all
      // end the same way.
      throw http::HttpTransportError("Статус ответа " + std::to_string(response.status));
    }
    manifest_ = std::make_unique<Json>(Json::parse(response.body));
    return manifest_.get();
  } catch (const std::exception& error) {
    grid_logger()->warn("Не удалось получить манифест с {}\n{}", url, trace_of(error));
    return nullptr;
  }
}

// Reports every failure as false with a log entry, including a path outside the data folder, which
// check_inside_data_dir throws.
bool NetworkDataClient::download(const std::string& url, const stdfs::path& dest) {
  stdfs::path temporary = dest;
  // The temporary file lies in the target's own folder, so the final rename stays within one file
  // system.
  temporary += ".tmp";
  try {
    check_inside_data_dir(dest);
    stdfs::create_directories(dest.parent_path());
    {
      // The inner scope closes the stream before the rename and, on an exception, before the
      // handler removes the temporary file; some platforms refuse to do either with an open file.
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) throw OSError("Не удалось создать файл " + text::path_text(temporary));
      const auto result = session_->get_streamed(
          url,
          [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            // Throwing from the callback leaves the transfer at the first failed write, for
            // instance on a full disk.
            if (!out) throw OSError("Ошибка записи файла");
          },
          TIMEOUT);
      // Checked before the rename, so the body of an error response does not replace a good local
      // file.
      if (result.status < 200 || result.status >= 300) {
        throw http::HttpTransportError("Статус ответа " + std::to_string(result.status));
      }
      // Closing flushes the buffer, and a write error may show only now, hence the second test
      // before the rename.
      out.close();
      if (!out) throw OSError("Ошибка записи файла " + text::path_text(temporary));
    }
    stdfs::rename(temporary, dest);
    return true;
  } catch (const std::exception& error) {
    grid_logger()->warn("Ошибка скачивания {}\n{}", url, trace_of(error));
    std::error_code ignored;
    stdfs::remove(temporary, ignored);
    return false;
  }
}

// Brings one file up to date and leaves the local copy in place if the download fails.
// `local_subdir` changes only the local folder; the address is still built from the category.
// Nothing is returned, so callers that need the outcome look at the disk.
void NetworkDataClient::ensure_single_file(std::string_view category, std::string_view filename, const Json* entry,
                                           std::optional<std::string_view> local_subdir) {
  auto log = grid_logger();
  if (!is_safe_file_name(filename)) {
    log->warn("Недопустимое имя файла {}/{} пропущено", category, filename);
    return;
  }
  const stdfs::path local = settings_.data_dir / text::to_path(local_subdir.value_or(category)) / text::to_path(filename);
  // Unlike the name check above, this one throws to the caller.
  check_inside_data_dir(local);
  stdfs::create_directories(local.parent_path());
  const bool present = stdfs::exists(local);
  if (present) {
    // A null entry also ends here when the file is present: without manifest data the local copy
    // is kept.
    if (!server_is_newer(local, entry)) return;
    log->info("На сервере новее: {}/{}, обновляем", category, filename);
  } else {
    log->info("Файл отсутствует локально: {}/{}, скачиваем", category, filename);
  }
  if (download(file_url(category, filename), local)) return;
  if (present) {
    log->warn("Скачивание не удалось, используется локальный {}", text::path_text(local));
  } else {
    log->warn("Не удалось скачать {}/{} и локального файла нет", category, filename);
  }
}

// Without a manifest, or without the category in it, nothing is downloaded and the local files
// stand.
void NetworkDataClient::ensure_category(std::string_view category) {
  if (category == "cim_co") {
    ensure_cim_co();
    return;
  }
  const Json* manifest = get_manifest();
  if (manifest == nullptr) {
    grid_logger()->debug("Манифест недоступен, используются локальные файлы для {}", category);
    return;
  }
  const auto entries = manifest_entries(*manifest, category);
  if (!entries) {
    grid_logger()->debug("Категория {} не найдена в манифесте", category);
    return;
  }
  for (const auto& entry : *entries) {
    if (!entry.is_object() || !entry.contains("name")) {
      // Ends the whole category; files handled earlier in the loop stay updated.
      throw KeyError("Запись манифеста без имени в категории " + std::string(category));
    }
    const std::string name = entry.at("name").get<std::string>();
    // Applies only when a whole category is fetched; ensure_file can still get a JSON file by its
    // name.
    if (ends_with_json(name)) continue;
    ensure_single_file(category, name, &entry, std::nullopt);
  }
}

// For "cim_co" the file name is ignored and the whole category is refreshed. Elsewhere a file the
// manifest does not list is downloaded only if it is absent locally.
void NetworkDataClient::ensure_file(std::string_view category, std::string_view filename,
                                    std::optional<std::string_view> local_subdir) {
  if (category == "cim_co") {
    ensure_cim_co();
    return;
  }
  const Json* manifest = get_manifest();
  // Holds its own copy of the entry, so the pointer passed below stays valid throughout the call.
  std::optional<Json> entry;
  if (manifest != nullptr) entry = find_manifest_entry(*manifest, category, filename);
  ensure_single_file(category, filename, entry ? &*entry : nullptr, local_subdir);
}

void NetworkDataClient::ensure_structure(std::string_view region) {
  check_region_name(region);
  // The server's category and the local folder have different names here, hence the third
  // argument.
  ensure_file("network_structures", prebuilt_file_name(region), PREBUILT_STRUCTURES_DIR);
}

// Tries sources in order and stops at the first that serves: a recent local CSV, today's file, the
// address in cim_so_url, then the manifest's entries. If all fail, an older local CSV is still
// accepted.
void NetworkDataClient::ensure_cim_co() {
  auto log = grid_logger();
  const stdfs::path folder = settings_.data_dir / "cim_co";
  stdfs::create_directories(folder);
  if (const auto latest = fs::get_latest_file(folder, ".csv"); latest && !is_stale(*latest, STALE_DAYS)) {
    log->debug("CIM CO актуален: {}", text::path_text(*latest));
    return;
  }
  const stdfs::path target = folder / text::to_path("cim_co_" + utc_date_text() + ".csv");
  // Reached when the newest CSV is stale or there is none. A file bearing today's UTC date is not
  // fetched again, whatever its modification time says.
  if (stdfs::exists(target)) {
    log->debug("CIM CO за сегодня уже скачан: {}", text::path_text(target));
    return;
  }
  if (download(settings_.cim_so_url, target)) {
    log->info("CIM CO скачан: {}", text::path_text(target));
    return;
  }
  log->debug("Выгрузка CIM оператора недоступна (отказ или нет сети), пробуем сервер сетевых данных");
  if (const Json* manifest = get_manifest()) {
    if (const auto entries = manifest_entries(*manifest, "cim_co")) {
      for (const auto& entry : *entries) {
        // Entries without a text name are skipped here, whereas ensure_category throws on them.
        if (!entry.is_object() || !entry.contains("name") || !entry.at("name").is_string()) continue;
        const std::string name = entry.at("name").get<std::string>();
        if (!is_safe_file_name(name)) {
          log->warn("Недопустимое имя файла cim_co/{} пропущено", name);
          continue;
        }
        // Only files not yet in the folder are fetched; those present are not compared with the
        // server.
        if (!stdfs::exists(folder / text::to_path(name))) ensure_single_file("cim_co", name, &entry, std::nullopt);
      }
    }
  }
  // Searched again because the loop above may have added files; age no longer matters at this
  // point.
  if (const auto latest = fs::get_latest_file(folder, ".csv")) {
    log->warn("Не удалось скачать CIM CO с серверов, используется {}", text::path_text(*latest));
  } else {
    log->error("Нет локального файла CIM CO и скачивание не удалось");
  }
}

}  // namespace velto::grid
