#pragma once
// A step's wall time in the log: "{step}: {seconds} с" at information level when the scope ends, so
// that a long run tells where its time went (a failed step too).

#include <chrono>
#include <memory>
#include <string>

#include "core/log/log.h"

namespace velto::log {

class ElapsedLog {
 public:
  ElapsedLog(std::shared_ptr<spdlog::logger> logger, std::string step)
      : logger_(std::move(logger)), step_(std::move(step)), start_(std::chrono::steady_clock::now()) {}
  ~ElapsedLog() {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    VLOG_INFO(logger_, "{}: {:.2f} с", step_, elapsed.count());
  }
  ElapsedLog(const ElapsedLog&) = delete;
  ElapsedLog& operator=(const ElapsedLog&) = delete;

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::string step_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace velto::log
