#pragma once
// Unicode case mapping of UTF-8 text (ICU, locale-independent rules): Cyrillic letters including
// "Ё"/"ё" map like Latin ones. Malformed bytes become U+FFFD.

#include <string>
#include <string_view>

namespace velto::text {

std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);
// Full case folding, for comparing texts without regard to case ("Straße" and "STRASSE" fold alike).
std::string casefold(std::string_view text);
// Whether two texts are equal without regard to case.
bool iequals(std::string_view a, std::string_view b);
// Only the ASCII letters lowered, every other byte kept: for names of the program's own vocabulary
// and of outside formats (keywords, part names, database messages), which are ASCII.
std::string ascii_lower(std::string_view text);

}  // namespace velto::text
