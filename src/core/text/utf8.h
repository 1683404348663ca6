#pragma once
// UTF-8 text and Unicode code points. All text of the program is UTF-8 in std::string; these helpers
// work on code points where a byte count would cut a character in two.

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::text {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Code points of well-formed UTF-8; anything else fails with a DecodingError naming the byte offset.
std::u32string decode_utf8(std::string_view bytes);

// UTF-8 of code points; a surrogate or a value above U+10FFFF fails with an EncodingError.
std::string encode_utf8(std::u32string_view code_points);
void append_utf8(std::string& out, char32_t code_point);

// Reads the code point starting at `pos` and moves `pos` past it. A malformed sequence yields
// U+FFFD and moves one byte on, so scanning never stalls.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// Code points of the text read with next_code_point (malformed bytes become U+FFFD).
std::u32string code_points(std::string_view text);

// Number of code points (each malformed byte counts as one).
std::size_t utf8_length(std::string_view text);

// Code points [start, start + count) of the text, as UTF-8; out-of-range parts are simply empty.
std::string utf8_substr(std::string_view text, std::size_t start, std::size_t count = std::string_view::npos);

// The longest prefix of at most `max_bytes` bytes that does not end inside a character.
std::string_view utf8_truncate_bytes(std::string_view text, std::size_t max_bytes);

}  // namespace velto::text
