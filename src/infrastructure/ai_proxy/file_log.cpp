/*
 * Opens the log file of the AI exchange through the logging manager on first use and hands out
 * that same logger afterwards.
 */
#include "infrastructure/ai_proxy/file_log.h"

#include <string>

#include "infrastructure/config/log/log_settings.h"
#include "infrastructure/config/log/logging_setup.h"

namespace velto::ai_proxy {

std::shared_ptr<spdlog::logger> file_log() {
  // The initializer runs once, so a null result is kept as well and later calls do not retry.
  static const std::shared_ptr<spdlog::logger> logger = []() -> std::shared_ptr<spdlog::logger> {
    try {
      const auto manager = get_logging_manager();
      if (!manager->config().has_logs_dir()) return nullptr;
      return manager->open_own_log("velto.infrastructure.ai_proxy.file", std::string(AI_PROXY_LOG_NAME));
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return logger;
}

}  // namespace velto::ai_proxy
