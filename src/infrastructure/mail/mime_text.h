#pragma once
// The encodings of a MIME message: base64 in lines of 76, RFC 2047 encoded words for header text and
// RFC 2231 extended parameters for file names.

#include <string>
#include <string_view>

namespace velto::mail {

// Base64 of the bytes, without line breaks.
std::string base64(std::string_view bytes);
// Base64 in lines of at most 76 characters, each ending in CRLF.
std::string base64_lines(std::string_view bytes);
// The header value as it is when it is printable ASCII, else UTF-8 "B" encoded words that never split
// a character (each at most 75 characters), joined by CRLF and a blank (a folded header), each line
// at most 76 characters long;
// `used` characters of the first line are taken already (by "Subject: ").
std::string encode_header_text(std::string_view text, std::size_t used = 0);
// The RFC 2231 form of a parameter: `name*=UTF-8''` and the percent-encoded text, cut into numbered
// continuations (`name*0*=`, `name*1*=`, ...) on folded lines when it is long.
std::string extended_parameter(std::string_view name, std::string_view value);

}  // namespace velto::mail
