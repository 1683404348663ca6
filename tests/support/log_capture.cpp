/*
 * Swaps the program's log sinks for one that writes to a string stream, after saving the old sinks
 * and level, and searches the collected lines on request.
 */
#include "support/log_capture.h"

#include <spdlog/sinks/ostream_sink.h>

#include "core/log/log.h"

namespace velto::test {

LogCapture::LogCapture()
    : stream_(std::make_shared<std::ostringstream>()),
      previous_(log::current_sinks()),
      previous_level_(log::root_level()) {
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(*stream_);
  sink->set_pattern("%l|%v");
  log::install_sinks({sink}, spdlog::level::trace);
}

// Restoring here, before the members go, matters because the sink refers to the stream without
// owning it.
LogCapture::~LogCapture() { log::install_sinks(previous_, previous_level_); }

std::string LogCapture::text() const {
  log::flush_all();
  return stream_->str();
}

bool LogCapture::contains(const std::string& fragment, const std::string& level) const {
  std::istringstream lines(text());
  for (std::string line; std::getline(lines, line);) {
    // Only the first bar splits, so a message may contain bars.
    const auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    if (!level.empty() && line.substr(0, bar) != level) continue;
    if (line.find(fragment, bar + 1) != std::string::npos) return true;
  }
  return false;
}

}  // namespace velto::test
