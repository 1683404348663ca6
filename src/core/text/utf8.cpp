/*
 * Converts between UTF-8 bytes and code points, with one decoder, decode_at, behind every read.
 * The strict path (is_valid_utf8, decode_utf8) stops at the first malformed sequence, while
 * next_code_point turns it into a replacement character and goes on; code_points, utf8_length and
 * utf8_substr are loops over next_code_point and so agree on what counts as one character.
 * Encoding goes through append_utf8 for single values and whole strings alike.
 */
#include "core/text/utf8.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence at `pos` with its code point, or 0 when malformed.
std::size_t decode_at(std::string_view text, std::size_t pos, char32_t& out) {
  // The caller must pass `pos` inside the text, since this byte is read unchecked.
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  // Smallest code point that needs this length. The bytes C0 80 decode to 0, which is below 0x80,
  // so the overlong form is refused further down.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed, and the loop below may then index
  // without checks.
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if (!is_continuation(b)) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t length = decode_at(bytes, pos, cp);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::u32string decode_utf8(std::string_view bytes) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is an upper bound and the string never
  // regrows.
  out.reserve(bytes.size());
  char32_t cp = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t length = decode_at(bytes, pos, cp);
    if (length == 0)
      throw DecodingError(fmt::format("Некорректная последовательность UTF-8 в позиции {}", pos));
    out.push_back(cp);
    pos += length;
  }
  return out;
}

// Inverse of decode_at: the lead byte carries the length mark and the top bits, each later byte
// six more. 0x20AC gives E2 82 AC. Both failing branches throw before anything is appended, so
// `out` stays as it was.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF)
      throw EncodingError(fmt::format("Суррогатный код U+{:04X} не кодируется в UTF-8", static_cast<unsigned>(cp)));
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp <= 0x10FFFF) {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    throw EncodingError(fmt::format("Код U+{:X} вне диапазона Unicode", static_cast<unsigned>(cp)));
  }
}

std::string encode_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size());
  for (char32_t cp : code_points) append_utf8(out, cp);
  return out;
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  char32_t cp = 0;
  const std::size_t length = decode_at(text, pos, cp);
  if (length == 0) {
    // One byte only, not the length the lead byte promised, so a valid character right after a
    // broken lead byte is still read.
    ++pos;
    return kReplacement;
  }
  pos += length;
  return cp;
}

std::u32string code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(next_code_point(text, pos));
  return out;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) next_code_point(text, pos);
  return count;
}

// Walks from the beginning of the text, so the cost grows with `start`. Both loops stop at the end
// of the text: a `start` past it gives an empty string, and the default `count` takes the rest.
// Malformed bytes inside the range are copied unchanged.
std::string utf8_substr(std::string_view text, std::size_t start, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < start && pos < text.size(); ++i) next_code_point(text, pos);
  const std::size_t begin = pos;
  for (std::size_t i = 0; i < count && pos < text.size(); ++i) next_code_point(text, pos);
  return std::string(text.substr(begin, pos - begin));
}

std::string_view utf8_truncate_bytes(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // text[end] is the first byte left out. For two three-byte characters and a limit of 4, it is a
  // continuation byte; stepping back to 3 finds a lead byte, and one whole character is kept.
  std::size_t end = max_bytes;
  // Step back over continuation bytes to the lead byte of the cut character, then drop that character.
  while (end > 0 && is_continuation(static_cast<unsigned char>(text[end]))) --end;
  return text.substr(0, end);
}

}  // namespace velto::text
