#pragma once
// ai_proxy.log in the logs folder: opened on first use, once per process, appended to.

#include <spdlog/logger.h>

#include <memory>

namespace velto::ai_proxy {

// The logger of ai_proxy.log, or null when the file cannot be opened (then only the module logger
// gets the entries).
std::shared_ptr<spdlog::logger> file_log();

}  // namespace velto::ai_proxy
