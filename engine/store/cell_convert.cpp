/*
 * Converts a Value into the integer, real or text a column stores, and a number into its text
 * form. The three cell converters test what the Value holds one alternative after another, and an
 * empty one yields the caller's fallback. Text bound for a numeric cell goes through
 * parse_number_text, whose empty result they turn into a CellConversionError carrying that text.
 */
#include "engine/store/cell_convert.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velto::engine {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// std::from_chars accepts neither leading blanks nor a plus sign, so both are stripped first. The
// parse must then end exactly where the trimmed text ends: " +2.5 " gives 2.5, while "2.5x" gives
// nothing.
std::optional<double> parse_number_text(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  if (b < e && text[b] == '+') ++b;
  if (b == e) return std::nullopt;
  double out = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, out);
  if (ec != std::errc() || ptr != text.data() + e) return std::nullopt;
  return out;
}

std::int64_t to_int_cell(const Value& value, std::int64_t fallback) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (std::holds_alternative<std::monostate>(value)) return fallback;
  double d = 0;
  if (const auto* r = std::get_if<double>(&value)) {
    d = *r;
  } else {
    const auto& s = std::get<std::string>(value);
    const auto parsed = parse_number_text(s);
    if (!parsed) throw CellConversionError{s};
    d = *parsed;
  }
  // The rounded result must fit 64 bits, and 9.2e18 lies just below 2^63 (about 9.223e18). Halves
  // round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw CellConversionError{velto::as_text(value)};
  return std::llround(d);
}

double to_real_cell(const Value& value, double fallback) {
  if (const auto* r = std::get_if<double>(&value)) return *r;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
  if (std::holds_alternative<std::monostate>(value)) return fallback;
  const auto& s = std::get<std::string>(value);
  const auto parsed = parse_number_text(s);
  if (!parsed) throw CellConversionError{s};
  return *parsed;
}

std::string to_text_cell(const Value& value, const std::string& fallback) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (std::holds_alternative<std::monostate>(value)) return fallback;
  if (const auto* r = std::get_if<double>(&value)) return number_text(*r);
  return velto::as_text(value);
}

// Whole values below 1e15 convert to long long exactly, so 3.0 gives "3". Others take the shortest
// text that reads back as the same double.
std::string number_text(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    const auto whole = static_cast<long long>(value);
    return std::to_string(whole);
  }
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

}  // namespace velto::engine
