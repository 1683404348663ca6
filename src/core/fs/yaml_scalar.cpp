/*
 * Decides what an unquoted scalar means and, from the same rules, whether a text needs quotes when
 * written. Each pattern must match the whole text; null and booleans are tried first, then
 * integers, then reals, and what is left stays text. The number readers first strip sign and
 * underscores, compute a magnitude and put the sign back last. needs_quotes() calls the resolver
 * itself, so a change to a pattern changes reading and quoting together.
 */
#include "core/fs/yaml_scalar.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/regex.h"
#include "core/text/strings.h"

namespace velto::yaml {
namespace {

const text::Regex& bool_pattern() {
  static const text::Regex re("yes|Yes|YES|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF");
  return re;
}
const text::Regex& null_pattern() {
  // The empty last alternative makes an empty scalar null.
  static const text::Regex re("~|null|Null|NULL|");
  return re;
}
const text::Regex& int_pattern() {
  // The alternatives are binary, octal, decimal, hexadecimal and base 60. "08" fits none of them,
  // as 8 is no octal digit, and stays text.
  static const text::Regex re(
      "[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(?:0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+");
  return re;
}
const text::Regex& float_pattern() {
  // An exponent needs both a point before it and a sign: "1.0e+5" matches, "1.0e5" does not.
  static const text::Regex re(
      "[-+]?(?:[0-9][0-9_]*)\\.[0-9_]*(?:[eE][-+][0-9]+)?|\\.[0-9_]+(?:[eE][-+][0-9]+)?"
      "|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\\.[0-9_]*|[-+]?\\.(?:inf|Inf|INF)|\\.(?:nan|NaN|NAN)");
  return re;
}
const text::Regex& timestamp_pattern() {
  static const text::Regex re(
      "[0-9][0-9][0-9][0-9]-[0-9][0-9]?-[0-9][0-9]?"
      "(?:(?:[Tt]|[ \\t]+)[0-9][0-9]?:[0-9][0-9]:[0-9][0-9](?:\\.[0-9]*)?"
      "(?:[ \\t]*(?:Z|[-+][0-9][0-9]?(?::[0-9][0-9])?))?)?");
  return re;
}

// The pattern has already vouched for the digits.
double to_double(const std::string& digits) {
  return text::try_parse_double(digits).value_or(std::numeric_limits<double>::quiet_NaN());
}

struct Signed {
  bool negative;
  std::string digits;  // without sign and underscores
};

// "-1_000" gives negative = true and digits "1000".
Signed split_sign(std::string_view text) {
  Signed out{false, text::replace(text, "_", "")};
  if (!out.digits.empty() && (out.digits.front() == '-' || out.digits.front() == '+')) {
    out.negative = out.digits.front() == '-';
    out.digits.erase(0, 1);
  }
  return out;
}

// "1:30:05" → 1*3600 + 30*60 + 5.
template <class Number>
Number sexagesimal(const std::string& digits) {
  Number total = 0;
  for (const auto& part : text::split(digits, ":")) {
    Number value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    total = total * 60 + value;
  }
  return total;
}

Value resolve_int(std::string_view text) {
  const Signed s = split_sign(text);
  std::uint64_t magnitude = 0;
  bool in_range = true;
  if (s.digits.find(':') != std::string::npos) {
    magnitude = sexagesimal<std::uint64_t>(s.digits);
  } else {
    int base = 10;
    std::string_view digits = s.digits;
    // The prefix is cut off because from_chars does not accept it. "-017" goes on as "17" in base
    // 8, which is 15, and ends as -15; a lone "0" stays decimal because of the size test.
    if (digits.starts_with("0b")) base = 2, digits.remove_prefix(2);
    else if (digits.starts_with("0x")) base = 16, digits.remove_prefix(2);
    else if (digits.size() > 1 && digits.front() == '0') base = 8, digits.remove_prefix(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    in_range = ec == std::errc();
  }
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (in_range && magnitude <= max) {
    const auto value = static_cast<std::int64_t>(magnitude);
    return s.negative ? -value : value;
  }
  // The lowest int64 needs its own case: its magnitude, max + 1, has no positive int64 to negate.
  if (in_range && s.negative && magnitude == max + 1) return std::numeric_limits<std::int64_t>::min();
  // Beyond 64 bits: kept as the nearest real rather than lost.
  const double value = to_double(s.digits);
  return s.negative ? -value : value;
}

Value resolve_float(std::string_view text) {
  const Signed s = split_sign(text);
  double value = 0;
  if (s.digits == ".inf" || s.digits == ".Inf" || s.digits == ".INF") {
    value = std::numeric_limits<double>::infinity();
  } else if (s.digits == ".nan" || s.digits == ".NaN" || s.digits == ".NAN") {
    value = std::numeric_limits<double>::quiet_NaN();
  } else if (s.digits.find(':') != std::string::npos) {
    // Base 60 with a fraction: "-1:30.5" gives 1*60 + 30 = 90, then "0.5" is added and the sign
    // applied, -90.5. The pattern requires the point, so it is always found here.
    const auto point = s.digits.find('.');
    value = static_cast<double>(sexagesimal<std::int64_t>(s.digits.substr(0, point)));
    value += to_double("0" + s.digits.substr(point));
  } else {
    value = to_double(s.digits);
  }
  return s.negative ? -value : value;
}

}  // namespace

Value resolve_plain_scalar(std::string_view text) {
  if (null_pattern().full_match(text)) return Value{};
  if (bool_pattern().full_match(text)) {
    // Empty text was already taken as null, so there is a first character. It settles all words
    // except on and off, which share theirs and are compared whole.
    const char first = text.front();
    return Value{first == 'y' || first == 'Y' || first == 't' || first == 'T' || text == "on" || text == "On" ||
                 text == "ON"};
  }
  if (int_pattern().full_match(text)) return resolve_int(text);
  if (float_pattern().full_match(text)) return resolve_float(text);
  return Value{std::string(text)};
}

bool needs_quotes(std::string_view text) {
  // "123" and the empty text resolve to other kinds and need quotes; "2026-06-26" resolves to text
  // and is caught by the date pattern.
  return !is_text(resolve_plain_scalar(text)) || timestamp_pattern().full_match(text);
}

std::string real_text(double value) {
  if (std::isnan(value)) return ".nan";
  if (std::isinf(value)) return value < 0 ? "-.inf" : ".inf";
  std::string out = text::float_repr(value);
  // Without a point the number would read back as text or as an integer, so "1e+16" becomes
  // "1.0e+16" and "5" becomes "5.0".
  if (out.find('.') == std::string::npos) {
    const auto e = out.find('e');
    out.insert(e == std::string::npos ? out.size() : e, ".0");
  }
  return out;
}

}  // namespace velto::yaml
