#include "support/log_capture.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/log/log.h"

namespace velto::test {

LogCapture::LogCapture() : previous_(log::current_sinks()) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10000);
  sink->set_pattern("%l|%n|%v");
  sink_ = sink;
  log::install_sinks({sink_}, spdlog::level::trace);
}

LogCapture::~LogCapture() { log::install_sinks(previous_, spdlog::level::debug); }

std::vector<std::string> LogCapture::lines() const {
  return std::static_pointer_cast<spdlog::sinks::ringbuffer_sink_mt>(sink_)->last_formatted();
}

bool LogCapture::contains(const std::string& text) const {
  for (const auto& line : lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace velto::test
