#include "core/value/value.h"

#include <charconv>
#include <cmath>

#include "core/error/error.h"
#include "core/text/number_text.h"

namespace velto {
namespace {

std::string describe(const Value& v) { return is_empty(v) ? std::string("None") : as_text(v); }

double parse_double(const std::string& text) {
  double out = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  if (first < last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec != std::errc() || ptr != last || first == last)
    throw ValueError(fmt::format("Значение не является числом: {}", text));
  return out;
}

}  // namespace

double as_double(const Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (const auto* s = std::get_if<std::string>(&v)) return parse_double(*s);
  throw ValueError("Пустое значение не является числом");
}

std::int64_t as_int(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  const double d = as_double(v);
  if (!std::isfinite(d)) throw ValueError(fmt::format("Значение не является целым числом: {}", describe(v)));
  return static_cast<std::int64_t>(d);
}

bool as_bool(const Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* s = std::get_if<std::string>(&v)) {
    if (*s == "True" || *s == "true") return true;
    if (*s == "False" || *s == "false" || s->empty()) return false;
  }
  if (is_empty(v)) return false;
  return as_double(v) != 0.0;
}

std::string as_text(const Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return text::float_repr(*d);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  return {};
}

}  // namespace velto
