#pragma once
// Text encodings of files (through iconv; single-byte code pages through the system's tables on
// Windows): decoding bytes to UTF-8 and encoding UTF-8 to bytes.
// Encoding names are those of the files the program meets ("utf-8", "cp1251", "windows-1251", ...;
// case, "_" and "-" do not matter). An unknown name fails with a ValueError (not a Decoding/EncodingError).

#include <string>
#include <string_view>

namespace velto::text {

// What to do with a byte that cannot be decoded or a character that cannot be encoded.
enum class ErrorMode {
  strict,   // fail: DecodingError / EncodingError
  replace,  // decoding writes U+FFFD, encoding writes "?"
  ignore,   // leave it out
};

// "strict", "replace" or "ignore"; anything else fails with a ValueError.
ErrorMode parse_error_mode(std::string_view name);

// Bytes in `encoding` as UTF-8 text.
std::string decode(std::string_view bytes, std::string_view encoding, ErrorMode errors = ErrorMode::strict);
// UTF-8 text as bytes in `encoding`. Malformed UTF-8 in the input is an unencodable character.
std::string encode(std::string_view text, std::string_view encoding, ErrorMode errors = ErrorMode::strict);

// Whether the name means UTF-8, so that callers can skip a conversion.
bool is_utf8_name(std::string_view encoding);
// Whether two names mean the same encoding ("UTF_8" and "utf-8", "cp1251" and "windows-1251").
bool same_encoding(std::string_view a, std::string_view b);

std::string decode_cp1251(std::string_view bytes, ErrorMode errors = ErrorMode::strict);
std::string encode_cp1251(std::string_view text, ErrorMode errors = ErrorMode::strict);

// Text of a file that is UTF-8 or, failing that, CP1251 (older files of the program).
struct DecodedText {
  std::string text;      // UTF-8
  std::string encoding;  // "utf-8" or "cp1251"
};
// UTF-8 when the bytes are well-formed UTF-8, else CP1251 (strict: a byte CP1251 does not define fails
// with a DecodingError).
DecodedText decode_utf8_or_cp1251(std::string_view bytes);

}  // namespace velto::text
