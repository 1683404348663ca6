#pragma once
// Collects every log record (formatted as "level|logger|message") while it lives; the sinks that
// were installed before come back at destruction.

#include <spdlog/sinks/sink.h>

#include <memory>
#include <string>
#include <vector>

namespace velto::test {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  // Whether some record contains `text`.
  bool contains(const std::string& text) const;

 private:
  std::shared_ptr<spdlog::sinks::sink> sink_;
  std::vector<spdlog::sink_ptr> previous_;
};

}  // namespace velto::test
