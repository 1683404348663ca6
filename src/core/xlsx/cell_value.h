#pragma once
// The value of one cell as the reader gives it and the writer takes it. Integers and reals stay
// apart; a number shown with a date format reads as a date; error values read as their text ("#N/A").

#include <cstdint>
#include <string>
#include <variant>

#include "core/xlsx/date_time.h"

namespace velto::xlsx {

using CellValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, DateTime>;

inline bool is_empty(const CellValue& v) { return std::holds_alternative<std::monostate>(v); }

// Ordinary printed form of a value: numbers in their shortest form ("5", "0.5", "1.0"), dates as
// "2024-01-05 00:00:00", booleans as "True"/"False", nothing as "".
std::string to_display_text(const CellValue& value);

}  // namespace velto::xlsx
