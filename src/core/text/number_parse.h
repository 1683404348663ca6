#pragma once
// Locale-independent number parsing: "1.5" is one and a half whatever the system locale says.
// White space around the number is allowed, a leading "+" too; anything else fails.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velto::text {

// Fails with a ValueError "Значение не является целым числом: {text}".
std::int64_t parse_int(std::string_view text);
// Decimal point only; "inf", "-inf" and "nan" are accepted. Fails with a ValueError
// "Значение не является числом: {text}".
double parse_double(std::string_view text);

std::optional<std::int64_t> try_parse_int(std::string_view text);
std::optional<double> try_parse_double(std::string_view text);

}  // namespace velto::text
