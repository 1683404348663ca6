#include "core/log/log.h"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <mutex>
#include <unordered_map>

namespace velto::log {
namespace {

// Every logger writes into one distributing sink, so the real sinks can be swapped while
// other threads log.
struct Registry {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> dist = std::make_shared<spdlog::sinks::dist_sink_mt>(
      std::vector<spdlog::sink_ptr>{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()});
  spdlog::level::level_enum level = spdlog::level::debug;
  std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> loggers;
};

Registry& registry() {
  static Registry* instance = new Registry();  // never destroyed: loggers outlive static objects
  return *instance;
}

}  // namespace

std::shared_ptr<spdlog::logger> get(const std::string& name) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto& slot = reg.loggers[name];
  if (!slot) {
    slot = std::make_shared<spdlog::logger>(name, reg.dist);
    slot->set_level(reg.level);
  }
  return slot;
}

void install_sinks(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum logger_level) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.dist->set_sinks(std::move(sinks));
  reg.level = logger_level;
  for (auto& [name, logger] : reg.loggers) logger->set_level(logger_level);
}

std::vector<spdlog::sink_ptr> current_sinks() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  return reg.dist->sinks();
}

void flush_all() { registry().dist->flush(); }

}  // namespace velto::log
