/*
 * Escapes strings for the XML being written, reverses the "_xHHHH_" notation in strings that were
 * read, and formats reals. The append functions share append_impl, whose template parameters
 * select the attribute rules and the spreadsheet escapes at compile time. They add to the caller's
 * string without clearing it, so markup and values can be built up in one buffer.
 */
#include "core/xlsx/xml_text.h"

#include <charconv>
#include <cstring>

namespace velto::xlsx {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `s[i]` (a lead byte >= 0x80), 0 when invalid.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would pass U+10FFFF, so
  // neither is accepted as a lead byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07u;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: for E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Rejects code points written with more bytes than they need (E0 80 80 would be zero), values
  // past U+10FFFF, and UTF-16 surrogates.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  // U+FFFE and U+FFFF are not XML characters.
  if (cp == 0xFFFE || cp == 0xFFFF) return 0;
  return len;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Matches exactly seven characters with a lowercase 'x' and four hex digits of either case. The
// length test comes first and keeps the later indexes in range.
bool is_escape_at(std::string_view s, std::size_t i) {
  return i + 7 <= s.size() && s[i] == '_' && s[i + 1] == 'x' && is_hex(s[i + 2]) && is_hex(s[i + 3]) &&
         is_hex(s[i + 4]) && is_hex(s[i + 5]) && s[i + 6] == '_';
}

void append_hex_escape(std::string& out, unsigned code) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += "_x";
  // Takes the four hex digits from the highest down: 0x0D gives "_x000D_".
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code >> shift) & 0xFu];
  out += '_';
}

enum class Mode { text, attribute };

template <Mode mode, bool spreadsheet>
void append_impl(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      const std::size_t len = utf8_sequence_length(s, i);
      if (len == 0) {
        out += kReplacementUtf8;
        // Advance one byte only, so decoding picks up again at the next possible lead byte; a
        // truncated E2 82 therefore yields two replacement characters.
        ++i;
      } else {
        out.append(s.data() + i, len);
        i += len;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if constexpr (mode == Mode::attribute) out += "&quot;";
        else out += c;
        break;
      case '\t':
      case '\n':
      case '\r':
        if constexpr (mode == Mode::attribute) {
          // An XML parser turns literal tabs and line breaks in an attribute value into spaces;
          // character references survive.
          out += c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
        } else if constexpr (spreadsheet) {
          // A parser normalizes a literal carriage return in content to a line feed, so it needs
          // the escape, while tab and line feed come through unchanged.
          if (c == '\r') append_hex_escape(out, 0x0D);
          else out += c;
        } else {
          out += c;
        }
        break;
      case '_':
        if constexpr (spreadsheet) {
          if (is_escape_at(s, i)) {
            // Only the underscore is replaced and the rest is copied by later passes: "_x000D_"
            // becomes "_x005F_x000D_". The break leaves the switch, so the underscore is not
            // written a second time.
            out += "_x005F_";
            break;
          }
        }
        out += c;
        break;
      default:
        if (u < 0x20) {
          if constexpr (spreadsheet) append_hex_escape(out, u);
          // Outside spreadsheet strings a control character has no XML form: it is dropped.
        } else {
          out += c;
        }
    }
    ++i;
  }
}

// Expects a character that is_hex() has accepted; anything else falls through to the uppercase
// formula and gives a wrong number.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Stops at three bytes because its input comes from four hex digits and cannot exceed 0xFFFF.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void append_escaped_text(std::string& out, std::string_view text) { append_impl<Mode::text, false>(out, text); }
void append_escaped_attribute(std::string& out, std::string_view text) {
  append_impl<Mode::attribute, false>(out, text);
}
void append_spreadsheet_text(std::string& out, std::string_view text) { append_impl<Mode::text, true>(out, text); }
void append_spreadsheet_attribute(std::string& out, std::string_view text) {
  // Line breaks in names are written as escapes too, the way Excel writes table column names.
  std::string staged;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') {
      append_hex_escape(staged, static_cast<unsigned char>(c));
    } else {
      staged += c;
    }
  }
  append_impl<Mode::attribute, true>(out, staged);
}

bool needs_space_preserve(std::string_view text) {
  // The empty test must come first, as front() and back() are undefined on an empty view.
  return !text.empty() && (is_xml_space(text.front()) || is_xml_space(text.back()));
}

void decode_spreadsheet_escapes(std::string& text) {
  // Strings without "_x" cannot contain an escape and are left alone without allocating a copy.
  if (text.find("_x") == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_escape_at(text, i)) {
      const std::uint32_t cp = static_cast<std::uint32_t>((hex_value(text[i + 2]) << 12) |
                                                          (hex_value(text[i + 3]) << 8) |
                                                          (hex_value(text[i + 4]) << 4) | hex_value(text[i + 5]));
      append_utf8(out, cp);
      // Continuing after the whole escape keeps the decoded character from starting another one:
      // "_x005F_x000D_" yields the literal text "_x000D_".
      i += 7;
    } else {
      out += text[i++];
    }
  }
  text = std::move(out);
}

void append_real(std::string& out, double value) {
  // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
  // the conversion always fits.
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
  // The buffer has no terminating zero, hence the searches bounded by length. A bare "5" gets ".0"
  // so that it still reads as a real, while "0.1" and "1e+16" already do.
  if (std::memchr(buffer, '.', static_cast<std::size_t>(end - buffer)) == nullptr &&
      std::memchr(buffer, 'e', static_cast<std::size_t>(end - buffer)) == nullptr)
    out += ".0";
}

}  // namespace velto::xlsx
