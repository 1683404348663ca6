#pragma once
// Number formats: the built-in format ids of spreadsheets and the test for date and time formats.

#include <optional>
#include <string>
#include <string_view>

namespace velto::xlsx {

// Format code of a built-in id (0 "General", 14 "mm-dd-yy", ...); nullopt for ids without a fixed code.
std::optional<std::string_view> builtin_number_format(unsigned id);
// Built-in id of a format code, nullopt when the code is not built in.
std::optional<unsigned> builtin_number_format_id(std::string_view code);
// Whether a format shows its number as a date or a time ("yyyy-mm-dd", "h:mm", "[h]:mm"; not "0.00" or "@").
bool is_date_format(std::string_view code);
// Whether a built-in id is a date or time format (14-22, 27-36, 45-47, 50-58).
bool is_builtin_date_format(unsigned id);

}  // namespace velto::xlsx
