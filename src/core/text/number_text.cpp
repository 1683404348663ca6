#include "core/text/number_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/error/error.h"

namespace velto::text {
namespace {

// Every double has a finite decimal expansion; this is it, without sign: integer digits and fraction digits.
struct ExactDecimal {
  std::string digits;      // integer digits followed by fraction digits, no point
  std::size_t int_digits;  // how many of `digits` stand before the point
};

ExactDecimal exact_decimal(double magnitude) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  // magnitude = M * 2^(exponent - 53) with an integer M: that many binary, hence decimal, fraction digits.
  const int fraction_digits = std::max(0, 53 - exponent);
  std::string buffer(static_cast<std::size_t>(fraction_digits) + 330, '\0');
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::fixed, fraction_digits);
  buffer.resize(static_cast<std::size_t>(end - buffer.data()));
  const auto point = buffer.find('.');
  ExactDecimal out;
  out.int_digits = point == std::string::npos ? buffer.size() : point;
  out.digits = buffer;
  if (point != std::string::npos) out.digits.erase(point, 1);
  return out;
}

// Digits of round(magnitude * 10^ndigits) as an integer, half to even on the exact value.
std::string rounded_scaled_digits(double magnitude, int ndigits) {
  const ExactDecimal exact = exact_decimal(magnitude);
  const long keep = static_cast<long>(exact.int_digits) + ndigits;
  if (keep < 0) return "0";
  if (keep >= static_cast<long>(exact.digits.size())) {
    std::string kept = exact.digits;
    kept.append(static_cast<std::size_t>(keep) - exact.digits.size(), '0');
    return kept;
  }
  std::string kept = exact.digits.substr(0, static_cast<std::size_t>(keep));
  const char first_dropped = exact.digits[static_cast<std::size_t>(keep)];
  const bool rest_nonzero =
      exact.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
  const bool last_odd = !kept.empty() && (kept.back() - '0') % 2 == 1;
  const bool round_up = first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || last_odd));
  if (kept.empty()) kept = "0";
  if (round_up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i - 1];
  }
  return kept;
}

}  // namespace

double round_half_even(double value, int ndigits) {
  if (!std::isfinite(value) || value == 0.0) return value;
  // Beyond these every double is already exact, or rounds to zero.
  if (ndigits > 400) return value;
  if (ndigits < -400) return 0.0 * value;
  std::string digits = rounded_scaled_digits(std::fabs(value), ndigits);
  std::string text = digits;
  if (ndigits > 0) {
    text = digits + "e-" + std::to_string(ndigits);
  } else if (ndigits < 0) {
    text = digits + "e" + std::to_string(-ndigits);
  }
  double out = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return std::signbit(value) ? -out : out;
}

std::string format_fixed(double value, int decimals) {
  if (decimals < 0) throw ValueError(fmt::format("Отрицательное число знаков после запятой: {}", decimals));
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string digits = rounded_scaled_digits(std::fabs(value), decimals);
  const auto places = static_cast<std::size_t>(decimals);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  std::string out = std::signbit(value) ? "-" : "";
  out += digits.substr(0, digits.size() - places);
  if (places > 0) out += "." + digits.substr(digits.size() - places);
  return out;
}

std::string float_repr(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  // Shortest round-trip digits in scientific form, then laid out by the decimal exponent.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string sci(buffer, end);
  const bool negative = sci.front() == '-';
  if (negative) sci.erase(0, 1);
  const auto e_pos = sci.find('e');
  std::string digits = sci.substr(0, e_pos);
  const int exponent = std::atoi(sci.c_str() + e_pos + 1);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());

  std::string out = negative ? "-" : "";
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
      out += digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0') + ".0";
    } else {
      out += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
             digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char exp_text[16];
  std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + exp_text;
}

}  // namespace velto::text
