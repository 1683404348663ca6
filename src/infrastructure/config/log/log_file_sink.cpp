/*
 * Writes log records to one file through a C stream, re-encoding them and rolling the file over
 * where asked. The constructor opens the stream, sink_it_ appends to it, and roll_over closes and
 * reopens it around the renames. Two process-wide tables follow the sinks: a mutex-guarded list of
 * weak pointers, filled by make_log_file_sink, and an atomic array of descriptors, kept by open
 * and close.
 */
#include "infrastructure/config/log/log_file_sink.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/error/error.h"
#include "core/text/encoding.h"
#include "core/text/path_text.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velto {
namespace {

struct OpenSinks {
  std::mutex mutex;
  std::vector<std::weak_ptr<LogFileSink>> sinks;
};

// Descriptors of open log files, readable from a signal handler. A slot holds the descriptor plus
// one, so that the zero of static initialisation means a free slot.
constexpr std::size_t kDescriptorSlots = 32;
std::atomic<int> descriptor_slots[kDescriptorSlots];

// Claims the first slot holding 0, so descriptor 5 is stored as 6. With all slots taken the
// descriptor goes unrecorded, while logging to the file still works.
void remember_descriptor(int fd) {
  for (auto& slot : descriptor_slots) {
    int free_slot = 0;
    if (slot.compare_exchange_strong(free_slot, fd + 1)) return;
  }
}

void forget_descriptor(int fd) {
  for (auto& slot : descriptor_slots) {
    int expected = fd + 1;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

OpenSinks& open_sinks_registry() {
  static auto* instance = new OpenSinks();  // sinks may close after static destruction began
  return *instance;
}

std::FILE* open_file(const std::filesystem::path& file, const char* mode) {
#ifdef _WIN32
  const std::wstring wide_mode(mode, mode + std::strlen(mode));
  return _wfopen(file.c_str(), wide_mode.c_str());
#else
  return std::fopen(file.c_str(), mode);
#endif
}

int descriptor_of(std::FILE* stream) {
#ifdef _WIN32
  return _fileno(stream);
#else
  return ::fileno(stream);
#endif
}

}  // namespace

LogFileSink::LogFileSink(std::filesystem::path file, std::string mode, std::string encoding, std::int64_t max_bytes,
                         std::int64_t backup_count)
    : file_(std::move(file)), encoding_(std::move(encoding)), max_bytes_(max_bytes), backup_count_(backup_count) {
  if (mode == "w") {
    // Emptied once at opening; afterwards every write appends, so the file can be cut while open.
    open("wb");
    close();
  }
  open("ab");
}

LogFileSink::~LogFileSink() { close(); }

// Expects no open stream, since the old one would be overwritten unclosed. On failure stream_ is
// left null, which the other methods take as "no file".
void LogFileSink::open(const char* mode) {
  stream_ = open_file(file_, mode);
  if (stream_ == nullptr)
    throw OSError(fmt::format("Не удалось открыть файл журнала {}: {}", text::path_text(file_), std::strerror(errno)));
  remember_descriptor(descriptor_of(stream_));
}

void LogFileSink::close() {
  if (stream_ == nullptr) return;
  // The slot is freed before fclose, because afterwards the system may give the same number to
  // another file.
  forget_descriptor(descriptor_of(stream_));
  std::fclose(stream_);
  stream_ = nullptr;
}

void LogFileSink::truncate() {
  std::lock_guard lock(mutex_);
  if (stream_ == nullptr) return;
  std::fflush(stream_);
#ifdef _WIN32
  const int failed = _chsize_s(descriptor_of(stream_), 0);
#else
  const int failed = ::ftruncate(descriptor_of(stream_), 0);
#endif
  if (failed != 0)
    throw OSError(fmt::format("Не удалось очистить файл журнала {}: {}", text::path_text(file_), std::strerror(errno)));
  // In the "wb" mode left by a rollover without backups, the next write would otherwise land at
  // the old offset.
  std::fseek(stream_, 0, SEEK_SET);
}

void LogFileSink::sink_it_(const spdlog::details::log_msg& msg) {
  if (stream_ == nullptr) return;
  spdlog::memory_buf_t formatted;
  formatter_->format(msg, formatted);
  std::string_view bytes(formatted.data(), formatted.size());
  std::string encoded;
  if (!text::is_utf8_name(encoding_)) {
    encoded = text::encode(bytes, encoding_, text::ErrorMode::replace);
    bytes = encoded;
  }
  if (max_bytes_ > 0) {
    const long size = std::ftell(stream_);
    // Sizes are bytes after encoding. With a limit of 100, a file of 90 and a record of 20 make
    // 110 and roll over; a record of 10 still fits. An empty file is not rolled, so a record above
    // the limit is written whole.
    if (size > 0 && size + static_cast<long>(bytes.size()) > max_bytes_) roll_over();
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stream_);
  std::fflush(stream_);
}

void LogFileSink::flush_() {
  if (stream_ != nullptr) std::fflush(stream_);
}

// With 3 backups, .3 is removed, .2 becomes .3, .1 becomes .2 and the file becomes .1; counting
// down keeps a rename from hitting a file not yet moved. Errors are ignored because numbered files
// may not exist yet.
void LogFileSink::roll_over() {
  close();
  std::error_code ec;
  const auto numbered = [this](std::int64_t n) {
    std::filesystem::path p = file_;
    p += "." + std::to_string(n);
    return p;
  };
  if (backup_count_ > 0) {
    std::filesystem::remove(numbered(backup_count_), ec);
    for (std::int64_t n = backup_count_ - 1; n >= 1; --n) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
    std::filesystem::rename(file_, numbered(1), ec);
    open("ab");
  } else {
    open("wb");
  }
}

std::vector<std::shared_ptr<LogFileSink>> LogFileSink::open_sinks() {
  auto& registry = open_sinks_registry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::shared_ptr<LogFileSink>> out;
  std::erase_if(registry.sinks, [](const auto& weak) { return weak.expired(); });
  // A sink can still die after the sweep above, so each lock() is tested. The returned pointers
  // keep their files open while held.
  for (const auto& weak : registry.sinks)
    if (auto sink = weak.lock()) out.push_back(std::move(sink));
  return out;
}

std::size_t LogFileSink::signal_safe_descriptors(int* out, std::size_t capacity) {
  std::size_t count = 0;
  for (auto& slot : descriptor_slots) {
    const int stored = slot.load();
    if (stored > 0 && count < capacity) out[count++] = stored - 1;
  }
  return count;
}

std::shared_ptr<LogFileSink> make_log_file_sink(std::filesystem::path file, std::string mode, std::string encoding,
                                                std::int64_t max_bytes, std::int64_t backup_count) {
  auto sink = std::make_shared<LogFileSink>(std::move(file), std::move(mode), std::move(encoding), max_bytes,
                                            backup_count);
  auto& registry = open_sinks_registry();
  std::lock_guard lock(registry.mutex);
  registry.sinks.push_back(sink);
  return sink;
}

}  // namespace velto
