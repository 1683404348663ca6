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
// The header value as it is when it is printable ASCII, else UTF-8 "B" encoded words of at most 75
// characters, never splitting a character, joined by CRLF and a blank (a folded header).
std::string encode_header_text(std::string_view text);
// `name*=UTF-8''` followed by the percent-encoded text (RFC 2231).
std::string extended_parameter(std::string_view name, std::string_view value);

}  // namespace velto::mail
