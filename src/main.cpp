// Entry point: start-up only.
#include <exception>

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"

int main() {
  auto logger = velto::log::get("velto.main");
  try {
    velto::build_process_config();
  } catch (const std::exception& e) {
    VLOG_CRITICAL(logger, "{}", velto::to_user_message(e));
    return 1;
  }
  VLOG_INFO(logger, "Базовая папка: {}", velto::text::path_text(velto::CONFIG.base_dir));
  VLOG_INFO(logger, "{} {}", velto::APP.name, velto::APP.version_full());
  return 0;
}
