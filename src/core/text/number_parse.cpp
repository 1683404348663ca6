/*
 * Reads integers and doubles with std::from_chars, which ignores the locale. The try_ functions go
 * through parse_all and return nothing on failure; parse_int and parse_double call them and throw
 * a ValueError instead.
 */
#include "core/text/number_parse.h"

#include <fmt/format.h>

#include <charconv>

#include "core/error/error.h"
#include "core/text/strings.h"

namespace velto::text {
namespace {

// The number's own characters: stripped, with a leading "+" dropped unless a sign follows it.
std::string_view number_part(std::string_view text) {
  std::string_view s = strip(text);
  // from_chars takes no leading "+", so it is dropped here. "+-5" keeps its plus and fails rather
  // than reading as -5.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

template <class T>
std::optional<T> parse_all(std::string_view text) {
  const std::string_view s = number_part(text);
  if (s.empty()) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be used: "12abc" stops after 12 and fails, as does a number out of range.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> try_parse_int(std::string_view text) { return parse_all<std::int64_t>(text); }
std::optional<double> try_parse_double(std::string_view text) { return parse_all<double>(text); }

std::int64_t parse_int(std::string_view text) {
  if (auto value = try_parse_int(text)) return *value;
  throw ValueError(fmt::format("Значение не является целым числом: {}", text));
}

double parse_double(std::string_view text) {
  if (auto value = try_parse_double(text)) return *value;
  throw ValueError(fmt::format("Значение не является числом: {}", text));
}

}  // namespace velto::text
