#pragma once
// A record layout written with named fields, as the logging settings give it:
//   "[%(asctime)s] [%(threadName)s] [%(module)s:%(lineno)d] %(levelname)s - %(message)s"
// Fields: asctime (local time in the date format, no fractions), module (source file name without
// folder and extension; the last part of the logger name when the record has no source), lineno,
// levelname (DEBUG, INFO, WARNING, ERROR, CRITICAL), message, processName, threadName, name (the
// logger), funcName, filename, process (the process id). "%%" is a percent sign; an unknown field is
// written as it stands.

#include <spdlog/formatter.h>

#include <memory>
#include <string>
#include <vector>

namespace velto {

class LogLayout final : public spdlog::formatter {
 public:
  LogLayout(std::string pattern, std::string datefmt);

  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
  std::unique_ptr<spdlog::formatter> clone() const override;

  // The name of the calling thread as layouts show it: the stoppable thread's name, "MainThread" for
  // the first thread of the process, else "Thread-" and a number.
  static std::string current_thread_name();

  enum class Field { literal, asctime, module, lineno, levelname, message, process_name, thread_name, logger_name,
                     func_name, filename, process };
  struct Piece {
    Field field;
    std::string text;  // the literal, or the pattern text of an unknown field
  };

 private:
  std::string pattern_;
  std::string datefmt_;
  std::vector<Piece> pieces_;
};

}  // namespace velto
