#pragma once
// One cell value of a table: empty, bool, integer, real or UTF-8 text. Integers and reals stay apart.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace velto {

using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

inline bool is_empty(const Value& v) { return std::holds_alternative<std::monostate>(v); }
inline bool is_bool(const Value& v) { return std::holds_alternative<bool>(v); }
inline bool is_int(const Value& v) { return std::holds_alternative<std::int64_t>(v); }
inline bool is_double(const Value& v) { return std::holds_alternative<double>(v); }
inline bool is_text(const Value& v) { return std::holds_alternative<std::string>(v); }
inline bool is_number(const Value& v) { return is_int(v) || is_double(v) || is_bool(v); }

// Numeric view: bool and int widen, text is parsed locale-independently; fails with a ValueError
// (empty value or text that is not a number) naming the value.
double as_double(const Value& v);
std::int64_t as_int(const Value& v);
bool as_bool(const Value& v);
// Text view in the fixed text forms of the program (shortest round-trip reals, "True"/"False", "" for empty).
std::string as_text(const Value& v);

}  // namespace velto
