#pragma once
// Fixed names and levels of the logs.

#include <string_view>

#include "infrastructure/config/log/log_level.h"

namespace velto {

struct LogSettings {
  static constexpr std::string_view DIR_NAME = "logs";
  // INFO in the installed program, DEBUG in a run from the source tree.
  static LogLevelCode LEVEL_CONSOLE();
  static LogLevelCode LEVEL_FILE();
};

// The AI proxy client's own log in the logs folder.
inline constexpr std::string_view AI_PROXY_LOG_NAME = "ai_proxy.log";

// The logger of the child-process machinery: while a pool runs its records go to process.log only.
inline constexpr const char* POOL_MACHINERY_LOGGER = "velto.infrastructure.concurrency.new_process";

}  // namespace velto
