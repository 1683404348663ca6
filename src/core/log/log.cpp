#include "core/log/log.h"
#include "core/log/info_as_debug.h"

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace velto::log {
namespace {

thread_local bool info_demoted = false;

// The root level as the sinks see it, without the registry's mutex.
std::atomic<spdlog::level::level_enum> sink_level{spdlog::level::debug};

// A distributing sink that writes the information records of a thread inside InfoAsDebug at the debug
// level, and drops them when the root level is above debug.
class Dist : public spdlog::sinks::dist_sink_mt {
 public:
  using spdlog::sinks::dist_sink_mt::dist_sink_mt;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (msg.level != spdlog::level::info || !info_demoted) return spdlog::sinks::dist_sink_mt::sink_it_(msg);
    if (sink_level.load(std::memory_order_relaxed) > spdlog::level::debug) return;
    spdlog::details::log_msg demoted = msg;
    demoted.level = spdlog::level::debug;
    spdlog::sinks::dist_sink_mt::sink_it_(demoted);
  }
};

// Every logger writes into a distributing sink of its own, which normally holds the one shared
// distributing sink; both can be refilled while other threads log.
struct Entry {
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<Dist> own;
};

struct Registry {
  std::mutex mutex;
  std::shared_ptr<Dist> shared = std::make_shared<Dist>(
      std::vector<spdlog::sink_ptr>{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()});
  spdlog::level::level_enum level = spdlog::level::debug;
  std::unordered_map<std::string, Entry> loggers;
  std::unordered_map<std::string, std::vector<spdlog::sink_ptr>> routes;

  // The root level, given to every logger; the caller holds the mutex.
  void set_level(spdlog::level::level_enum root) {
    level = root;
    sink_level = root;
    for (auto& [name, entry] : loggers) entry.logger->set_level(root);
  }

  std::vector<spdlog::sink_ptr> sinks_of(const std::string& name) const {
    const auto route = routes.find(name);
    if (route != routes.end()) return route->second;
    return {shared};
  }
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
  if (!slot.logger) {
    slot.own = std::make_shared<Dist>(reg.sinks_of(name));
    slot.logger = std::make_shared<spdlog::logger>(name, slot.own);
    slot.logger->set_level(reg.level);
  }
  return slot.logger;
}

void install_sinks(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum logger_level) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.shared->set_sinks(std::move(sinks));
  reg.set_level(logger_level);
}

std::vector<spdlog::sink_ptr> current_sinks() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  return reg.shared->sinks();
}

spdlog::level::level_enum root_level() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  return reg.level;
}

void set_root_level(spdlog::level::level_enum level) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.set_level(level);
}

void route_to_own_sinks(const std::string& name, std::vector<spdlog::sink_ptr> sinks) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.routes[name] = sinks;
  if (const auto found = reg.loggers.find(name); found != reg.loggers.end()) found->second.own->set_sinks(sinks);
}

void clear_own_sinks(const std::string& name) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.routes.erase(name);
  if (const auto found = reg.loggers.find(name); found != reg.loggers.end())
    found->second.own->set_sinks({reg.shared});
}

void flush_all() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  // A logger's own distributing sink holds either the shared one or its route's sinks: flushing
  // those once each reaches every record.
  reg.shared->flush();
  for (auto& [name, sinks] : reg.routes)
    for (auto& sink : sinks) sink->flush();
}

InfoAsDebug::InfoAsDebug() : previous_(info_demoted) { info_demoted = true; }
InfoAsDebug::~InfoAsDebug() { info_demoted = previous_; }

bool info_as_debug() { return info_demoted; }

}  // namespace velto::log
