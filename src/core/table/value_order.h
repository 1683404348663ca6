#pragma once
// Order, equality and hash of cell values as tables use them to sort, group, join and compare.
//
// Numbers of every kind (bool, integer, real) compare by their value across kinds, so 1, 1.0 and
// true are one key; NaN follows every other number and equals itself; numbers precede texts;
// texts compare by their bytes, which for UTF-8 is the order of code points; null follows
// everything. This is a total order, so it is safe for sorting mixed ("object") columns.

#include <cstddef>
#include <cstdint>

#include "core/value/value.h"

namespace velto {

// Negative, zero or positive as a orders before, with or after b.
int compare_values(const Value& a, const Value& b);

// Equal under the order above (keys of groups and joins).
inline bool values_equal(const Value& a, const Value& b) { return compare_values(a, b) == 0; }

// Same kind and same value, NaN identical to NaN (equality of tables in tests and checks).
bool values_identical(const Value& a, const Value& b);

// Hash consistent with values_equal.
std::size_t hash_value(const Value& value);

// The same order and hash for cells read from typed storage.
int compare_reals(double a, double b);
std::size_t hash_integer(std::int64_t value);
std::size_t hash_real(double value);

struct ValueHash {
  std::size_t operator()(const Value& value) const { return hash_value(value); }
};
struct ValueEqual {
  bool operator()(const Value& a, const Value& b) const { return values_equal(a, b); }
};
struct ValueLess {
  bool operator()(const Value& a, const Value& b) const { return compare_values(a, b) < 0; }
};

// Mixes a hash into a running seed.
inline std::size_t hash_combine(std::size_t seed, std::size_t hash) {
  return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace velto
