#pragma once
// Conversions of a Value into the stored form of a column, and of a stored cell back to a Value.
// Stand-in rules: an empty value is the default; a real written into an integer column is rounded
// to the nearest integer; a text written into a numeric column is parsed and must be a number.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/api/rastr_types.h"

namespace velto::engine {

// Failure of one conversion; the caller names the table and the column.
struct CellConversionError {
  std::string value_text;
};

std::int64_t to_int_cell(const Value& value, std::int64_t fallback);
double to_real_cell(const Value& value, double fallback);
std::string to_text_cell(const Value& value, const std::string& fallback);

// Parses a whole text (blanks around allowed) as a number; nothing when it is not one.
std::optional<double> parse_number_text(std::string_view text);

// Text form of a number as str() and the key fields show it: integral values without a fraction.
std::string number_text(double value);

}  // namespace velto::engine
