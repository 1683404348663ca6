/*
 * Builds a quoted, escaped literal by decoding one code point at a time and choosing its form from
 * the most specific case to the most general. Printable characters are copied as their original
 * bytes.
 */
#include "core/text/repr.h"

#include <fmt/format.h>

#include "core/text/char_class.h"
#include "core/text/utf8.h"

namespace velto::text {
std::string repr(std::string_view text) {
  const bool has_single = text.find('\'') != std::string_view::npos;
  const bool has_double = text.find('"') != std::string_view::npos;
  // it's becomes "it's"; with both kinds of quote present, single quotes enclose and the inner
  // ones are escaped.
  const char quote = has_single && !has_double ? '"' : '\'';
  std::string out(1, quote);
  out.reserve(text.size() + 2);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t cp = next_code_point(text, pos);
    if (cp == static_cast<unsigned char>(quote) || cp == U'\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(cp));
    } else if (cp == U'\t') {
      out += "\\t";
    } else if (cp == U'\n') {
      out += "\\n";
    } else if (cp == U'\r') {
      out += "\\r";
    } else if (is_printable(cp)) {
      out.append(text.substr(start, pos - start));
    } else if (cp < 0x100) {
      // Fixed widths keep a following digit from being read as part of the escape.
      out += fmt::format("\\x{:02x}", static_cast<unsigned>(cp));
    } else if (cp < 0x10000) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned>(cp));
    } else {
      out += fmt::format("\\U{:08x}", static_cast<unsigned>(cp));
    }
  }
  out.push_back(quote);
  return out;
}

}  // namespace velto::text
