/*
 * Parses a multipart message from its raw bytes back into headers and decoded parts, throwing on
 * malformed input so that a test fails loudly. read_mime splits off the top headers, finds the
 * boundary through MimePart::parameter and then cuts the body into parts, each split again into
 * headers and content. Header names are stored in lower case and lookups lower the requested name.
 * Headers of the message are decoded when stored, while those of a part stay raw until a parameter
 * is asked for.
 */
#include "infrastructure/mail/mime_reader.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace velto::test {
namespace {

std::string lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // bytes above 0x7F would be in a signed char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // For blank text there is no first position, and substr would throw on npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  // The remainder after the last CRLF is always added, so "a" followed by CRLF gives "a" and an
  // empty line, and empty text gives one empty line.
  lines.push_back(text.substr(start));
  return lines;
}

// Headers up to the first empty line (folded lines joined); the rest is the body.
std::pair<std::map<std::string, std::string>, std::string> split_entity(const std::string& bytes) {
  const auto end = bytes.find("\r\n\r\n");
  if (end == std::string::npos) throw std::runtime_error("no end of headers");
  std::map<std::string, std::string> headers;
  std::string last;
  for (const auto& line : crlf_lines(bytes.substr(0, end))) {
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (last.empty()) throw std::runtime_error("continuation without header");
      // Only the CRLF of a fold disappears; the leading blank stays and separates the joined
      // pieces.
      headers[last] += line;
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos) throw std::runtime_error("bad header line: " + line);
    last = lower(line.substr(0, colon));
    // A header that occurs twice keeps its last value.
    headers[last] = trim(line.substr(colon + 1));
  }
  return {headers, bytes.substr(end + 4)};
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::runtime_error("bad hex digit");
}

std::string percent_decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Two hex digits make one byte: "%D0" gives 13 * 16 + 0 = 208. The loop itself steps over
      // the percent sign, hence only two more below.
      out += static_cast<char>(hex_value(text.at(i + 1)) * 16 + hex_value(text.at(i + 2)));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The name must be passed in lower case, since only the name found in the header is lowered.
// Throwing std::out_of_range is the signal for "not present" that MimePart::parameter relies on to
// try the next form.
std::string parameter_in(const std::string& value, const std::string& name) {
  // Parameters are "; name=value" or "; name="value"".
  std::size_t pos = 0;
  // Starting at the first semicolon passes over the leading value, such as the media type. After a
  // mismatch pos stands just behind a semicolon, so the search goes on to the next one.
  while ((pos = value.find(';', pos)) != std::string::npos) {
    ++pos;
    const auto eq = value.find('=', pos);
    if (eq == std::string::npos) break;
    if (lower(trim(value.substr(pos, eq - pos))) != name) continue;
    std::string rest = value.substr(eq + 1);
    // A quoted value runs to the next quote, so a semicolon inside it is kept.
    if (!rest.empty() && rest[0] == '"') return rest.substr(1, rest.find('"', 1) - 1);
    return trim(rest.substr(0, rest.find(';')));
  }
  throw std::out_of_range(name);
}

}  // namespace

std::string decode_base64(const std::string& text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == '=') break;
    const auto value = alphabet.find(c);
    if (value == std::string::npos) throw std::runtime_error("bad base64 character");
    // Each character adds six bits, and a byte is taken off the top once eight are there. For "TW"
    // the values 19 and 22 give 19 * 64 + 22 = 1238 with 12 bits; shifting right by 4 gives 77,
    // the letter "M". Bits already used drift upwards and are masked away.
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

std::string decode_encoded_words(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  bool previous_was_word = false;
  while (pos < text.size()) {
    const auto start = text.find("=?", pos);
    const std::string between = text.substr(pos, start == std::string::npos ? std::string::npos : start - pos);
    // Blanks between two encoded words only come from folding and are dropped. Blanks next to
    // plain text, and text after the last word, are kept.
    if (!(previous_was_word && trim(between).empty() && start != std::string::npos)) out += between;
    if (start == std::string::npos) break;
    const auto q1 = text.find('?', start + 2);
    const auto q2 = text.find('?', q1 + 1);
    // The search starts behind the second question mark because a Q payload may begin with "=", as
    // in "?Q?=D0", which would otherwise look like the end of the word.
    const auto end = text.find("?=", q2 + 1);
    if (q1 == std::string::npos || q2 == std::string::npos || end == std::string::npos) {
      throw std::runtime_error("bad encoded word");
    }
    if (lower(text.substr(start + 2, q1 - start - 2)) != "utf-8") throw std::runtime_error("charset");
    const std::string encoding = lower(text.substr(q1 + 1, q2 - q1 - 1));
    const std::string payload = text.substr(q2 + 1, end - q2 - 1);
    if (encoding == "b") {
      out += decode_base64(payload);
    } else if (encoding == "q") {
      std::string underscored = payload;
      // Underscores stand for blanks in Q encoding. Turning "=" into "%" afterwards lets
      // percent_decode handle the "=D0" escapes.
      std::replace(underscored.begin(), underscored.end(), '_', ' ');
      for (std::size_t i = 0; i < underscored.size(); ++i) {
        if (underscored[i] == '=') underscored[i] = '%';
      }
      out += percent_decode(underscored);
    } else {
      throw std::runtime_error("encoding");
    }
    pos = end + 2;
    previous_was_word = true;
  }
  return out;
}

std::string MimePart::header(const std::string& name) const {
  const auto it = headers.find(lower(name));
  return it == headers.end() ? std::string() : it->second;
}

// Tries the forms in order: "name*", then the numbered pieces, then plain "name". A missing header
// reads as empty text and so ends in nullopt.
std::optional<std::string> MimePart::parameter(const std::string& header_name, const std::string& name) const {
  const std::string value = header(header_name);
  std::string extended;
  try {
    extended = parameter_in(value, name + "*");
  } catch (const std::out_of_range&) {
    // RFC 2231 continuations: name*0*, name*1*, ... joined before decoding.
    for (int i = 0;; ++i) {
      try {
        // Pieces are taken from 0 up to the first missing number. If there is none, extended stays
        // empty and the plain form is tried.
        extended += parameter_in(value, name + "*" + std::to_string(i) + "*");
      } catch (const std::out_of_range&) {
        break;
      }
    }
  }
  if (!extended.empty()) {
    // The value has the form charset, empty language, text: in "UTF-8''%D0%81" the quotes are at
    // 5, so decoding starts at 7.
    const auto quote = extended.find("''");
    if (quote == std::string::npos || lower(extended.substr(0, quote)) != "utf-8") throw std::runtime_error("2231");
    return percent_decode(extended.substr(quote + 2));
  }
  try {
    return decode_encoded_words(parameter_in(value, name));
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

// An absent header and an empty one look the same to the caller.
std::string MimeMessage::header(const std::string& name) const {
  const auto it = headers.find(lower(name));
  return it == headers.end() ? std::string() : it->second;
}

MimeMessage read_mime(const std::string& bytes) {
  auto [headers, body] = split_entity(bytes);
  MimeMessage message;
  for (const auto& [name, value] : headers) message.headers[name] = decode_encoded_words(value);
  MimePart top;
  // A temporary part holds the raw headers, so the boundary is looked up in the undecoded value.
  top.headers = headers;
  if (lower(top.header("content-type")).rfind("multipart/", 0) != 0) throw std::runtime_error("not multipart");
  const std::string boundary = top.parameter("content-type", "boundary").value();
  const std::string delimiter = "\r\n--" + boundary;
  // The delimiter includes the CRLF before the dashes. Putting one in front lets a boundary on the
  // very first line match, and the position found stays valid because body gets the same prefix
  // below.
  std::size_t pos = ("\r\n" + body).find(delimiter);
  if (pos == std::string::npos) throw std::runtime_error("no first boundary");
  body = "\r\n" + body;
  while (true) {
    pos += delimiter.size();
    // Two dashes right after the delimiter mark the closing boundary; anything behind it is
    // ignored.
    if (body.compare(pos, 2, "--") == 0) break;
    if (body.compare(pos, 2, "\r\n") != 0) throw std::runtime_error("boundary line");
    pos += 2;
    const auto next = body.find(delimiter, pos);
    if (next == std::string::npos) throw std::runtime_error("no closing boundary");
    // The line break before the next boundary belongs to the delimiter and is not part of the
    // content.
    auto [part_headers, part_body] = split_entity(body.substr(pos, next - pos));
    MimePart part;
    part.headers = part_headers;
    const std::string transfer = lower(part.header("content-transfer-encoding"));
    // Content in any other transfer encoding is passed on as it stands.
    part.body = transfer == "base64" ? decode_base64(part_body) : part_body;
    message.parts.push_back(std::move(part));
    pos = next;
  }
  return message;
}

}  // namespace velto::test
