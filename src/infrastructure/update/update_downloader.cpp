/*
 * Fetches one address into a file over several attempts and hands the file back only when it is
 * whole and, if a digest was given, matches it. The file on disk is the state shared by the
 * attempts: each one measures it, asks for the bytes after that point and appends, or starts over
 * when the server sends everything. Callbacks given to the streamed request open the file, write
 * the pieces, report progress and poll for cancellation. The private error types then tell the
 * retry loop whether to try again or give up.
 */
#include "infrastructure/update/update_downloader.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "infrastructure/http/https_get.h"
#include "infrastructure/update/file_sha256.h"

namespace velto::update {
namespace {

const std::shared_ptr<spdlog::logger>& update_downloader_logger() {
  static const auto instance = log::get("velto.infrastructure.update.update_downloader");
  return instance;
}

// The type decides what download does next: a network error uses up one attempt and may be
// retried, while a cancellation or a write error ends the whole download at once.
VELTO_DECLARE_ERROR(DownloadCancelled, RuntimeError);
VELTO_DECLARE_ERROR(DownloadWriteError, OSError);
VELTO_DECLARE_ERROR(DownloadNetworkError, RuntimeError);

// Names are looked up exactly as passed, in lower case. For "content-range" the full size follows
// the last slash: "bytes 4096-9999/10000" gives 10000. A missing header, or text that does not
// start with a number such as the "*" of an unknown size, gives 0, which callers read as "total
// unknown".
std::int64_t header_number(const std::map<std::string, std::string>& headers, const std::string& name) {
  const auto found = headers.find(name);
  if (found == headers.end()) return 0;
  std::string_view value = found->second;
  if (name == "content-range") {
    const auto slash = value.rfind('/');
    if (slash == std::string_view::npos) return 0;
    value = value.substr(slash + 1);
  }
  std::int64_t number = 0;
  std::from_chars(value.data(), value.data() + value.size(), number);
  return number;
}

// A new empty "velto_update_….zip" in the system's temporary folder, made so that no other file is reused.
std::filesystem::path new_temporary_zip() {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velto_update_" + std::to_string(random()) + ".zip");
#ifdef _WIN32
    // The "x" in the mode makes opening fail when the name is taken, so a clash moves on to
    // another random number. The file left behind is empty, so the first attempt sends no Range
    // header.
    std::FILE* handle = _wfopen(file.c_str(), L"wbx");
#else
    std::FILE* handle = std::fopen(file.c_str(), "wbx");
#endif
    if (handle != nullptr) {
      std::fclose(handle);
      return file;
    }
  }
  throw DownloadWriteError("Не удалось создать временный файл");
}

// The error code is dropped on purpose: this runs during clean-up, where a failed deletion must
// not replace the result being returned.
void remove_quietly(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::remove(file, error);
}

// One attempt: answers whether the file is complete. Raises DownloadNetworkError, DownloadCancelled,
// DownloadWriteError.
bool download_with_resume(const DownloadRequest& request, const std::filesystem::path& file) {
  std::error_code error;
  // Whatever the file already holds counts as the start of this download, including a destination
  // the caller supplied with bytes in it.
  const std::int64_t already = std::filesystem::exists(file, error)
                                   ? static_cast<std::int64_t>(std::filesystem::file_size(file, error))
                                   : 0;
  http::StreamedGet get;
  get.address = request.url;
  get.connect_timeout = std::chrono::seconds(UpdateDownloader::CONNECT_TIMEOUT);
  get.stall_timeout = std::chrono::seconds(UpdateDownloader::READ_TIMEOUT);
  get.piece_bytes = UpdateDownloader::CHUNK_SIZE;
  if (already > 0) {
    get.headers.push_back("Range: bytes=" + std::to_string(already) + "-");
    VLOG_INFO(update_downloader_logger(), "Resume с {} байт", already);
  }
  std::ofstream out;
  std::int64_t loaded = 0;
  std::int64_t total = 0;
  long status = 0;
  get.on_response = [&](long code, const std::map<std::string, std::string>& headers) {
    status = code;
    // Refusing the response before the file is opened keeps an error page out of it and leaves the
    // bytes of earlier attempts intact for the next one.
    if (code >= 400) return false;
    // Status 206 means the server honoured the range. Any other accepted status is taken as the
    // whole file from byte 0, so the file is truncated; appending there would duplicate the
    // beginning.
    const bool append = code == 206;
    // The content-length of a partial answer covers just the remaining part, so the full size
    // comes from content-range. With 4096 bytes on disk of 10000, loaded starts at 4096 and total
    // is 10000.
    total = append ? header_number(headers, "content-range") : header_number(headers, "content-length");
    loaded = append ? already : 0;
    out.open(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!out) throw DownloadWriteError("Не удалось открыть файл " + text::path_text(file));
    VLOG_INFO(update_downloader_logger(), "Загрузка: url={}, total={}, already={}, mode={}", request.url, total, already,
              append ? "ab" : "wb");
    return true;
  };
  get.on_body = [&](std::string_view piece) {
    // Tested before the empty-piece check and before writing, so a cancelled download writes
    // nothing more.
    if (request.cancelled && request.cancelled()) {
      VLOG_INFO(update_downloader_logger(), "Загрузка отменена пользователем");
      throw DownloadCancelled("Загрузка отменена пользователем");
    }
    if (piece.empty()) return true;
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (!out) throw DownloadWriteError("Ошибка записи в " + text::path_text(file));
    loaded += static_cast<std::int64_t>(piece.size());
    if (request.progress) {
      // A progress callback that throws a standard exception costs a warning, not the download.
      try {
        request.progress(loaded, total);
      } catch (const std::exception& e) {
        VLOG_WARN(update_downloader_logger(), "Ошибка в progress_callback: {}", e.what());
      }
    }
    return true;
  };
  http::StreamEnd end;
  try {
    end = http::get_streamed(get);
  } catch (const http::HttpTransportError& e) {
    throw DownloadNetworkError(e.message());
  } catch (const http::HttpConnectionError& e) {
    throw DownloadNetworkError(e.message());
  } catch (const http::HttpTimeoutError& e) {
    throw DownloadNetworkError(e.message());
  }
  // Closing flushes the buffered bytes, so the next attempt measures the true length of the file.
  out.close();
  if (end == http::StreamEnd::stopped && status >= 400) throw DownloadNetworkError("HTTP " + std::to_string(status));
  // With a known total the byte count decides first. With total 0 the way the stream ended is the
  // only evidence, and a cut stream counts as incomplete.
  if (total > 0 && loaded < total) {
    VLOG_WARN(update_downloader_logger(), "Загрузка неполная: {} / {} байт", loaded, total);
    return false;
  }
  return end != http::StreamEnd::cut;
}

}  // namespace

std::optional<std::filesystem::path> UpdateDownloader::download(const DownloadRequest& request) {
  std::filesystem::path file;
  try {
    file = request.destination ? *request.destination : new_temporary_zip();
  } catch (const std::exception& e) {
    VLOG_ERROR(update_downloader_logger(), "Ошибка записи файла: {}", e.what());
    return std::nullopt;
  }
  try {
    bool complete = false;
    // An incomplete transfer and a network error both lead to another attempt, and the partial
    // file stays in place between them for the resume.
    for (int attempt = 1; attempt <= MAX_RETRIES && !complete; ++attempt) {
      try {
        complete = download_with_resume(request, file);
      } catch (const DownloadNetworkError& e) {
        VLOG_WARN(update_downloader_logger(), "Попытка {}/{} не удалась: {}", attempt, MAX_RETRIES, e.message());
        if (attempt < MAX_RETRIES) {
          // The pause is RETRY_BACKOFF_BASE to the power of the attempt: 2 seconds after the first
          // failure and 4 after the second. The last attempt has none, as nothing follows it.
          int pause = 1;
          for (int i = 0; i < attempt; ++i) pause *= RETRY_BACKOFF_BASE;
          VLOG_INFO(update_downloader_logger(), "Повтор через {} с…", pause);
          if (request.pause)
            request.pause(std::chrono::seconds(pause));
          else
            std::this_thread::sleep_for(std::chrono::seconds(pause));
        }
      }
    }
    if (!complete) {
      VLOG_ERROR(update_downloader_logger(), "Все попытки загрузки исчерпаны");
      remove_quietly(file);
      return std::nullopt;
    }
    if (request.expected_sha256) {
      // Only the expected digest is lowered, so an upper-case one still matches; the comparison
      // relies on file_sha256 giving lower-case hex.
      const std::string expected = text::ascii_lower(*request.expected_sha256);
      const std::string actual = file_sha256(file);
      if (expected != actual) {
        VLOG_ERROR(update_downloader_logger(), "SHA-256 mismatch: expected={}, actual={}", expected, actual);
        VLOG_ERROR(update_downloader_logger(), "SHA-256 скачанного файла не совпадает с ожидаемым");
        remove_quietly(file);
        return std::nullopt;
      }
      VLOG_INFO(update_downloader_logger(), "SHA-256 проверен успешно");
    }
    VLOG_INFO(update_downloader_logger(), "Загрузка завершена: {}", text::path_text(file));
    return file;
  } catch (const DownloadCancelled&) {
    remove_quietly(file);
    return std::nullopt;
  } catch (const DownloadWriteError& e) {
    VLOG_ERROR(update_downloader_logger(), "Ошибка записи файла: {}", e.message());
    return std::nullopt;
  } catch (const std::exception& e) {
    VLOG_ERROR(update_downloader_logger(), "Неожиданная ошибка при загрузке: {}", e.what());
    return std::nullopt;
  }
}

// The unit is chosen from the exact byte count, in steps of 1024, and the value is then shown with
// one decimal: 1536 gives "1.5 КБ". Below 1024 the number stays whole.
std::string UpdateDownloader::format_size(std::int64_t size_bytes) {
  const double size = static_cast<double>(size_bytes);
  if (size_bytes < 1024) return std::to_string(size_bytes) + " Б";
  if (size_bytes < 1048576) return text::format_fixed(size / 1024.0, 1) + " КБ";
  if (size_bytes < 1073741824) return text::format_fixed(size / 1048576.0, 1) + " МБ";
  return text::format_fixed(size / 1073741824.0, 1) + " ГБ";
}

}  // namespace velto::update
