/*
 * Converts a cell value to a number, truth value or text by testing which alternative the variant
 * holds. as_double is the common fallback: as_int and as_bool settle their own cases first and
 * pass the rest to it, so text is parsed in one place.
 */
#include "core/value/value.h"

#include <cmath>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"

namespace velto {
namespace {

std::string describe(const Value& v) { return is_empty(v) ? std::string("None") : as_text(v); }

}  // namespace

double as_double(const Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (const auto* s = std::get_if<std::string>(&v)) return text::parse_double(*s);
  throw ValueError("Пустое значение не является числом");
}

std::int64_t as_int(const Value& v) {
  // Integers return directly because a detour through double would round those beyond 2^53.
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  // Reals and text arrive here; the cast below drops the fraction, so 2.9 gives 2 and -2.9 gives
  // -2. The negated comparison also catches NaN.
  const double d = as_double(v);
  // Beyond 2^63 the cast is undefined: such a number is no integer either.
  if (!(std::fabs(d) < 0x1p63)) throw ValueError(fmt::format("Значение не является целым числом: {}", describe(v)));
  return static_cast<std::int64_t>(d);
}

bool as_bool(const Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* s = std::get_if<std::string>(&v)) {
    if (*s == "True" || *s == "true") return true;
    if (*s == "False" || *s == "false" || s->empty()) return false;
  }
  // Checked before as_double, which throws on an empty value.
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
