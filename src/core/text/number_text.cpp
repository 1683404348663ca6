#include "core/text/number_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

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

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case without the exact expansion: the scaled magnitude, rounded once, decides the direction
// unless it lies within its error of a tie, and the quotient of two exact doubles is rounded once, as the
// parse of the kept digits is. Nothing when the long way must decide.
std::optional<double> round_half_even_quickly(double value, int ndigits) {
  if (ndigits < 0 || ndigits >= static_cast<int>(std::size(kPowersOfTen))) return std::nullopt;
  const double power = kPowersOfTen[ndigits];
  const double scaled = std::fabs(value) * power;
  if (!(scaled < 0x1p52)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-50) return std::nullopt;
  const double out = (fraction > 0.5 ? whole + 1.0 : whole) / power;
  return std::signbit(value) ? -out : out;
}

}  // namespace

double round_half_even(double value, int ndigits) {
  if (!std::isfinite(value) || value == 0.0) return value;
  if (ndigits == 0) return round_half_even_whole(value);
  if (const auto quick = round_half_even_quickly(value, ndigits)) return *quick;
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

std::optional<std::int64_t> round_to_whole(double value) {
  const double whole = round_half_even(value);
  if (!(std::fabs(whole) <= 0x1p53)) return std::nullopt;
  return static_cast<std::int64_t>(whole);
}

std::string format_fixed(double value, int decimals) {
  if (decimals < 0) throw ValueError(fmt::format("Отрицательное число знаков после запятой: {}", decimals));
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // to_chars rounds the exact binary value half to even, as below; the long way is for very many decimals.
  if (char buffer[400]; decimals <= 40) {
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc()) return std::string(buffer, end);
  }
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
  char sci[32];
  const char* const sci_end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[24];
  int count = 0;
  for (; p != sci_end && *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), sci_end, exponent);

  char out[48];
  int size = 0;
  auto put = [&](char c) { out[size++] = c; };
  auto put_digits = [&](int from, int to) {
    for (int i = from; i < to; ++i) put(digits[i]);
  };
  if (negative) put('-');
  if (exponent >= -4 && exponent < 16) {
    if (exponent < 0) {
      put('0'), put('.');
      for (int i = 0; i < -exponent - 1; ++i) put('0');
      put_digits(0, count);
    } else if (count <= exponent + 1) {
      put_digits(0, count);
      for (int i = count; i < exponent + 1; ++i) put('0');
      put('.'), put('0');
    } else {
      put_digits(0, exponent + 1);
      put('.');
      put_digits(exponent + 1, count);
    }
    return std::string(out, static_cast<std::size_t>(size));
  }
  put(digits[0]);
  if (count > 1) put('.'), put_digits(1, count);
  put('e'), put(exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) put('0');
  size = static_cast<int>(std::to_chars(out + size, out + sizeof out, magnitude).ptr - out);
  return std::string(out, static_cast<std::size_t>(size));
}

}  // namespace velto::text
