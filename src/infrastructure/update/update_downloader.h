#pragma once
// The release archive fetched to a file: a few attempts with growing pauses, a cut transfer resumed
// with a Range request, cancel between blocks, and the SHA-256 checked at the end.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velto::update {

struct DownloadRequest {
  std::string url;
  // Without it a new temporary ".zip" file, which the caller deletes.
  std::optional<std::filesystem::path> destination;
  // Bytes so far and the total (0 when the server announces none); called on the downloading thread.
  std::function<void(std::int64_t, std::int64_t)> progress;
  // True stops the download.
  std::function<bool()> cancelled;
  std::optional<std::string> expected_sha256;
  // The pause between attempts; tests replace it.
  std::function<void(std::chrono::seconds)> pause;
};

struct UpdateDownloader {
  static constexpr std::size_t CHUNK_SIZE = 8192;
  static constexpr int MAX_RETRIES = 3;
  static constexpr int RETRY_BACKOFF_BASE = 2;
  static constexpr int CONNECT_TIMEOUT = 30;  // seconds
  static constexpr int READ_TIMEOUT = 300;    // seconds without data

  // The complete file, or nothing (the reason is logged). A cancelled, exhausted or mismatching
  // download leaves no file behind.
  static std::optional<std::filesystem::path> download(const DownloadRequest& request);

  // "1023 Б", "1.5 КБ", "12.0 МБ", "1.2 ГБ".
  static std::string format_size(std::int64_t size_bytes);
};

}  // namespace velto::update
