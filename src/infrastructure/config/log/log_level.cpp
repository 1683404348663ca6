/*
 * Converts level names, numbers and settings values to LogLevelCode, and that to spdlog's levels.
 * Text is tried as a name first and then as a number; whatever fits no enum entry ends in refuse,
 * which throws.
 */
#include "infrastructure/config/log/log_level.h"

#include <fmt/format.h>

#include <charconv>

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/strings.h"

namespace velto {
namespace {

[[noreturn]] void refuse(std::string_view shown) {
  throw ValueError(fmt::format("Недопустимый уровень ведения журнала: {}", shown));
}

}  // namespace

LogLevelCode log_level_from_number(long long number) {
  for (const auto& entry : enum_entries<LogLevelCode>())
    if (entry.value == number) return entry.member;
  refuse(std::to_string(number));
}

LogLevelCode parse_log_level(std::string_view raw) {
  const std::string_view text = text::strip(raw);
  if (const auto member = enum_find_name<LogLevelCode>(text::to_upper(text))) return *member;
  long long number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must use up the whole text: "10" is DEBUG, "10x" and an empty text are refused
  // here, and "15" parses but is refused by log_level_from_number.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) refuse(raw);
  return log_level_from_number(number);
}

spdlog::level::level_enum to_spdlog_level(LogLevelCode level) {
  switch (level) {
    // trace is spdlog's lowest level, so nothing is filtered out.
    case LogLevelCode::NOTSET: return spdlog::level::trace;
    case LogLevelCode::DEBUG: return spdlog::level::debug;
    case LogLevelCode::INFO: return spdlog::level::info;
    case LogLevelCode::WARNING: return spdlog::level::warn;
    case LogLevelCode::ERROR: return spdlog::level::err;
    case LogLevelCode::CRITICAL: return spdlog::level::critical;
  }
  return spdlog::level::info;
}

void read_value(const yaml::Node& value, std::string_view, std::string_view, LogLevelCode& field) {
  // Anything but an integer or a text is refused; a value that is no scalar is shown as "?".
  if (value.is_int()) field = log_level_from_number(value.as_int());
  else if (value.is_text()) field = parse_log_level(value.as_text());
  else refuse(value.is_scalar() ? std::string(text::strip(as_text(value.to_value()))) : "?");
}

}  // namespace velto
