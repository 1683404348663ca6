#pragma once
// Collects the log records written while it lives (every logger, every level), for tests that check
// logged texts. Restores the previous sinks and level at destruction.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace velto::test {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Records as "level|message", one per line.
  std::string text() const;
  // Whether some record holds `fragment` (at `level` when given: "info", "debug", "warning", "error").
  bool contains(const std::string& fragment, const std::string& level = {}) const;

 private:
  std::shared_ptr<std::ostringstream> stream_;
  std::vector<spdlog::sink_ptr> previous_;
  spdlog::level::level_enum previous_level_;
};

}  // namespace velto::test
