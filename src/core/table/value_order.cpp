/*
 * Defines one total order over values of all kinds and a hash that agrees with it, so that sorting
 * and hashed lookup treat the same values as equal. Each value first gets a rank, and only values
 * of equal rank are compared by content. A change to what compares equal must be matched in the
 * hash functions, or equal keys would land in different buckets.
 */
#include "core/table/value_order.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace velto {
namespace {

// Ranks of the order: numbers, NaN, texts, null.
enum Rank { kNumber = 0, kNan = 1, kText = 2, kNull = 3 };

// The cases follow the order of the alternatives in Value: null, bool, integer, real, text. A new
// or moved alternative needs this switch and the one in hash_value changed together.
Rank rank_of(const Value& v) {
  switch (v.index()) {
    case 0: return kNull;
    case 3: return std::isnan(std::get<double>(v)) ? kNan : kNumber;
    case 4: return kText;
    default: return kNumber;
  }
}

// Takes only a bool or an integer; for another kind std::get throws.
std::int64_t integer_of(const Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return std::get<std::int64_t>(v);
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Exact comparison of an integer with a real that is not NaN.
int compare_int_real(std::int64_t i, double d) {
  // The largest integer is 2^63 - 1, so a real of 2^63 or more exceeds them all, while -2^63 is
  // itself an integer and passes. These tests must precede the cast, which is undefined outside
  // that range.
  constexpr double two_63 = 9223372036854775808.0;
  if (d >= two_63) return -1;
  if (d < -two_63) return 1;
  // The integer is not converted to a real, because that rounds: 9007199254740993 would equal
  // 9007199254740992.0. If the whole parts agree, the fraction decides: 2 against 2.5 gives -1,
  // and -2 against -2.5 gives 1.
  const double whole = std::trunc(d);
  const auto whole_int = static_cast<std::int64_t>(whole);
  if (i != whole_int) return i < whole_int ? -1 : 1;
  return -sign(d - whole);
}

int compare_numbers(const Value& a, const Value& b) {
  const bool a_real = std::holds_alternative<double>(a);
  const bool b_real = std::holds_alternative<double>(b);
  if (a_real && b_real) return compare_reals(std::get<double>(a), std::get<double>(b));
  // The operands are swapped for the helper, so its sign is turned back.
  if (a_real) return -compare_int_real(integer_of(b), std::get<double>(a));
  if (b_real) return compare_int_real(integer_of(a), std::get<double>(b));
  const std::int64_t x = integer_of(a);
  const std::int64_t y = integer_of(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

int compare_values(const Value& a, const Value& b) {
  const Rank ra = rank_of(a);
  const Rank rb = rank_of(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case kNumber: return compare_numbers(a, b);
    case kText: {
      const int c = std::get<std::string>(a).compare(std::get<std::string>(b));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Two NaNs or two nulls tie.
    default: return 0;
  }
}

// Stricter than values_equal about the kind: 1 and 1.0 are equal keys but not identical. 0.0 and
// -0.0 are identical, as they compare equal.
bool values_identical(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return (std::isnan(*x) && std::isnan(y)) || *x == y;
  }
  return a == b;
}

int compare_reals(double a, double b) {
  const bool a_nan = std::isnan(a);
  const bool b_nan = std::isnan(b);
  if (a_nan || b_nan) return a_nan == b_nan ? 0 : (a_nan ? 1 : -1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::size_t hash_integer(std::int64_t value) { return std::hash<std::int64_t>{}(value); }

// NaNs of every bit pattern share one hash because they compare equal. 3.0 hashes like the integer
// 3; 2.5, the infinities and whole reals outside the integer range use the real hash, as no
// integer equals them.
std::size_t hash_real(double value) {
  constexpr std::size_t nan_hash = 0x2545f4914f6cdd1dULL;
  if (std::isnan(value)) return nan_hash;
  // Whole reals hash like the integer they equal.
  if (value == std::trunc(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0)
    return hash_integer(static_cast<std::int64_t>(value));
  return std::hash<double>{}(value);
}

std::size_t hash_value(const Value& value) {
  constexpr std::size_t null_hash = 0x51ed270b27a1f5c3ULL;
  constexpr std::size_t text_salt = 0x9e3779b97f4a7c15ULL;
  switch (value.index()) {
    case 0: return null_hash;
    case 1:
    case 2: return hash_integer(integer_of(value));
    case 3: return hash_real(std::get<double>(value));
    default: return std::hash<std::string>{}(std::get<std::string>(value)) ^ text_salt;
  }
}

}  // namespace velto
