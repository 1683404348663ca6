#pragma once
// A step's wall time in the log: "{step}: {seconds} с, пиковая память {MB} МБ" at information level
// when the scope ends (the process's peak so far), so that a long run tells where its time and its
// memory went (a failed step too).

#include <chrono>
#include <memory>
#include <string>

#include "core/log/log.h"
#include "core/process/peak_memory.h"

namespace velto::log {

class ElapsedLog {
 public:
  ElapsedLog(std::shared_ptr<spdlog::logger> logger, std::string step)
      : logger_(std::move(logger)), step_(std::move(step)), start_(std::chrono::steady_clock::now()) {}
  ~ElapsedLog() {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    const auto peak = process::peak_resident_bytes();
    VLOG_INFO(logger_, "{}: {:.2f} с, пиковая память {} МБ", step_, elapsed.count(),
              peak ? std::to_string(*peak / (1024 * 1024)) : std::string("?"));
  }
  ElapsedLog(const ElapsedLog&) = delete;
  ElapsedLog& operator=(const ElapsedLog&) = delete;

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::string step_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace velto::log
