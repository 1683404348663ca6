#pragma once
// A log file: one record at a time under the sink's lock, flushed after each, so a crash loses
// nothing already logged. It can be emptied in place while open (the logs folder is cleared before
// each run with its files still open) and can roll over at a size (main.log.1, main.log.2, ...).

#include <spdlog/sinks/base_sink.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velto {

class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // `mode` "w" starts the file empty, "a" appends. Records are written in `encoding` (characters it
  // cannot hold as "?"). `max_bytes` above 0 rolls the file over at that size, keeping `backup_count`
  // older files. The folder must exist; a file that cannot be opened is an OSError.
  LogFileSink(std::filesystem::path file, std::string mode = "w", std::string encoding = "utf-8",
              std::int64_t max_bytes = 0, std::int64_t backup_count = 0);
  ~LogFileSink() override;
  LogFileSink(const LogFileSink&) = delete;
  LogFileSink& operator=(const LogFileSink&) = delete;

  const std::filesystem::path& file() const { return file_; }
  // Cuts the file to length 0 under the sink's lock; the next record is written at its start.
  void truncate();

  // Every log file open in this process.
  static std::vector<std::shared_ptr<LogFileSink>> open_sinks();
  // Copies the descriptors of the open log files into `out` (at most `capacity`) and answers how many.
  // Safe in a signal handler: it only reads atomics.
  static std::size_t signal_safe_descriptors(int* out, std::size_t capacity);

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  void open(const char* mode);
  void close();
  void roll_over();

  std::filesystem::path file_;
  std::string encoding_;
  std::int64_t max_bytes_;
  std::int64_t backup_count_;
  std::FILE* stream_ = nullptr;
};

// Makes a file sink and registers it among the open ones.
std::shared_ptr<LogFileSink> make_log_file_sink(std::filesystem::path file, std::string mode = "w",
                                                std::string encoding = "utf-8", std::int64_t max_bytes = 0,
                                                std::int64_t backup_count = 0);

}  // namespace velto
