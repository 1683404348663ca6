#pragma once
// A small MIME reader for checking the message files the program writes: headers (unfolded, RFC 2047
// words decoded), multipart bodies split at their boundary, base64 parts decoded, RFC 2231 file names.
// Written independently of the writer so that a fault in one does not hide in the other.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

struct MimePart {
  std::map<std::string, std::string> headers;  // names in lower case, raw values (unfolded)
  std::string body;                            // decoded bytes
  std::string header(const std::string& name) const;
  // The parameter of a header ("boundary" of Content-Type), RFC 2231 "name*" decoded.
  std::optional<std::string> parameter(const std::string& header_name, const std::string& parameter_name) const;
};

struct MimeMessage {
  std::map<std::string, std::string> headers;  // decoded header texts, names in lower case
  std::vector<MimePart> parts;
  std::string header(const std::string& name) const;
};

std::string decode_base64(const std::string& text);
// RFC 2047 encoded words ("=?UTF-8?B?...?=", "=?UTF-8?Q?...?=") decoded; blanks between words dropped.
std::string decode_encoded_words(const std::string& text);

// Raises std::runtime_error on anything it does not understand.
MimeMessage read_mime(const std::string& bytes);

}  // namespace velto::test
