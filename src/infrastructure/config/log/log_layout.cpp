/*
 * Turns a pattern with named fields into a list of pieces once, then writes each record by walking
 * that list. parse splits the pattern into literal text and fields when a LogLayout is built, so
 * format does no pattern work per record. Source names are cut as views into the record, while
 * process and thread names are taken from the process and thread that run format.
 */
#include "infrastructure/config/log/log_layout.h"

#include <atomic>
#include <string_view>
#include <thread>

#include "core/text/local_time.h"
#include "infrastructure/concurrency/child_context.h"
#include "infrastructure/concurrency/new_threading.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace velto {
namespace {

// Static initialisation runs on the first thread of the process.
const std::thread::id kFirstThread = std::this_thread::get_id();

struct FieldName {
  std::string_view name;
  LogLayout::Field field;
};

// Names are compared whole and case-sensitively, so the order of entries does not matter.
constexpr FieldName kFields[] = {
    {"asctime", LogLayout::Field::asctime},         {"module", LogLayout::Field::module},
    {"lineno", LogLayout::Field::lineno},           {"levelname", LogLayout::Field::levelname},
    {"message", LogLayout::Field::message},         {"processName", LogLayout::Field::process_name},
    {"threadName", LogLayout::Field::thread_name},  {"name", LogLayout::Field::logger_name},
    {"funcName", LogLayout::Field::func_name},      {"filename", LogLayout::Field::filename},
    {"process", LogLayout::Field::process},
};

// Collects plain characters in `literal` and flushes them before each field, which keeps the
// pieces in pattern order. "[%(lineno)d] 5%%" gives the literal "[", the field lineno and the
// literal "] 5%".
std::vector<LogLayout::Piece> parse(std::string_view pattern) {
  std::vector<LogLayout::Piece> pieces;
  std::string literal;
  const auto flush_literal = [&] {
    if (!literal.empty()) pieces.push_back({LogLayout::Field::literal, std::move(literal)});
    // A moved-from string has an unspecified value, so it is cleared before being filled again.
    literal.clear();
  };
  for (std::size_t i = 0; i < pattern.size();) {
    // Tested before "%(" so that "%%(name)s" comes out as the text "%(name)s". A single "%" at the
    // end matches neither test and is copied as it stands.
    if (pattern.compare(i, 2, "%%") == 0) {
      literal += '%';
      i += 2;
      continue;
    }
    if (pattern.compare(i, 2, "%(") == 0) {
      const auto close = pattern.find(')', i + 2);
      // "%(name)" and one conversion letter such as s or d.
      if (close != std::string_view::npos && close + 1 < pattern.size()) {
        const std::string_view name = pattern.substr(i + 2, close - i - 2);
        const std::string_view whole = pattern.substr(i, close + 2 - i);
        bool known = false;
        for (const auto& candidate : kFields) {
          if (candidate.name != name) continue;
          flush_literal();
          pieces.push_back({candidate.field, {}});
          known = true;
          break;
        }
        // Joins the surrounding literal text instead of becoming a piece of its own.
        if (!known) literal += whole;
        // Skips the parenthesis and exactly one character, whatever it is; a width as in
        // "%(lineno)5d" would leave "d" behind as text.
        i = close + 2;
        continue;
      }
    }
    literal += pattern[i++];
  }
  flush_literal();
  return pieces;
}

std::string_view level_name(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::info: return "INFO";
    case spdlog::level::warn: return "WARNING";
    case spdlog::level::err: return "ERROR";
    case spdlog::level::critical: return "CRITICAL";
    default: return "NOTSET";
  }
}

// A record without source has a null path and gives an empty name. Both kinds of slash are cut at,
// whichever platform wrote the path.
std::string_view file_name_of(const char* path) {
  std::string_view name(path ? path : "");
  const auto slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return name;
}

// "log/log_layout.cpp" gives "log_layout"; without a source, the logger "velto.core.fs" gives
// "fs". The view points into `msg` or its source path and must not outlive them.
std::string_view module_of(const spdlog::details::log_msg& msg) {
  std::string_view name = file_name_of(msg.source.filename);
  if (name.empty()) {
    name = std::string_view(msg.logger_name.data(), msg.logger_name.size());
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
  }
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

void append(spdlog::memory_buf_t& dest, std::string_view text) { dest.append(text.data(), text.data() + text.size()); }

}  // namespace

// parse reads the member pattern_, as the parameter has already been moved from; pattern_ must
// therefore stay declared before pieces_.
LogLayout::LogLayout(std::string pattern, std::string datefmt)
    : pattern_(std::move(pattern)), datefmt_(std::move(datefmt)), pieces_(parse(pattern_)) {}

std::unique_ptr<spdlog::formatter> LogLayout::clone() const { return std::make_unique<LogLayout>(pattern_, datefmt_); }

std::string LogLayout::current_thread_name() {
  std::string name = StoppableThread::current_name();
  if (!name.empty()) return name;
  if (std::this_thread::get_id() == kFirstThread) return "MainThread";
  static std::atomic<int> counter{0};
  // Set when a thread first gets this far and kept for its life, so numbers follow the order of
  // asking, not of creation: the third unnamed thread to ask is "Thread-3".
  thread_local const int number = ++counter;
  return "Thread-" + std::to_string(number);
}

// Must run on the thread that logged the record, because the thread name is that of the caller and
// not taken from `msg`. The closing line break is added here, since the sinks write the formatted
// bytes as they are.
void LogLayout::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
  for (const Piece& piece : pieces_) {
    switch (piece.field) {
      case Field::literal: append(dest, piece.text); break;
      case Field::asctime: append(dest, text::format_local_time(msg.time, datefmt_.c_str())); break;
      case Field::module: append(dest, module_of(msg)); break;
      case Field::lineno: append(dest, std::to_string(msg.source.line)); break;
      case Field::levelname: append(dest, level_name(msg.level)); break;
      case Field::message: append(dest, std::string_view(msg.payload.data(), msg.payload.size())); break;
      case Field::process_name: append(dest, current_process_name()); break;
      case Field::thread_name: append(dest, current_thread_name()); break;
      case Field::logger_name: append(dest, std::string_view(msg.logger_name.data(), msg.logger_name.size())); break;
      case Field::func_name: append(dest, msg.source.funcname ? msg.source.funcname : ""); break;
      case Field::filename: append(dest, file_name_of(msg.source.filename)); break;
#ifdef _WIN32
      case Field::process: append(dest, std::to_string(_getpid())); break;
#else
      case Field::process: append(dest, std::to_string(::getpid())); break;
#endif
    }
  }
  append(dest, "\n");
}

}  // namespace velto
