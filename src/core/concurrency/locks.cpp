/*
 * Writes the debug lines that `run_fun_with_lock` puts around a locked call, through one logger
 * fetched on first use and kept afterwards.
 */
#include "core/concurrency/locks.h"

#include "core/log/log.h"

namespace velto::detail {
namespace {
const std::shared_ptr<spdlog::logger>& locks_logger() {
  static const auto instance = log::get("velto.core.concurrency.locks");
  return instance;
}
}  // namespace

void log_locked_call_start(std::string_view function_name) {
  VLOG_DEBUG(locks_logger(), "Запуск {} с lock", function_name);
}

void log_locked_call_end(std::string_view function_name) {
  VLOG_DEBUG(locks_logger(), "Завершение {} с lock", function_name);
}

}  // namespace velto::detail
