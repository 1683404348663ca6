/*
 * Strips MTEXT formatting in one pass from left to right, without building a tree of groups. Each
 * step looks at the character at the current index, appends what it stands for, if anything, and
 * moves the index past the whole code. Malformed codes do not raise: they are kept as text,
 * shortened or skipped.
 */
#include "infrastructure/dxf/mtext_plain_text.h"

#include <charconv>
#include <algorithm>
#include <cstdint>

#include "core/text/utf8.h"

namespace velto::dxf {
namespace {

// Codes whose argument runs up to ";": font, height, width, colour, alignment, tracking, obliquing,
// paragraph properties.
bool takes_argument(char code) {
  switch (code) {
    case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q':
    case 'T': case 't': case 'W': case 'w': case 'p':
      return true;
    default:
      return false;
  }
}

// Codes without argument: underline, overline, strike-through on and off, new column.
bool is_toggle(char code) {
  switch (code) {
    case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N': case 'n':
      return true;
    default:
      return false;
  }
}

// Gives the index just past the ";". Without one it gives the end of the text, so an unfinished
// code swallows the rest.
std::size_t skip_to_semicolon(std::string_view raw, std::size_t at) {
  const auto end = raw.find(';', at);
  return end == std::string_view::npos ? raw.size() : end + 1;
}

}  // namespace

std::string mtext_plain_text(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const char c = raw[i];
    // Bare braces only group, so they vanish. Escaped ones never get here, since the backslash
    // branch steps over both characters.
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    // Pairs other than the three below are dropped whole; a caret that ends the text is kept.
    if (c == '^' && i + 1 < raw.size()) {  // caret notation of control characters
      const char next = raw[i + 1];
      if (next == 'J')
        out += '\n';
      else if (next == 'I')
        out += ' ';
      else if (next == ' ')
        out += '^';
      i += 2;
      continue;
    }
    // A backslash as the last character has no code after it and is copied as it is.
    if (c != '\\' || i + 1 >= raw.size()) {
      out += c;
      ++i;
      continue;
    }
    // Letter case matters: "\P" is a line break, while "\p" takes an argument that is skipped up
    // to ";".
    const char code = raw[i + 1];
    if (code == 'P') {
      out += '\n';
      i += 2;
    } else if (code == '~') {
      out += ' ';
      i += 2;
    } else if (code == '\\' || code == '{' || code == '}') {
      out += code;
      i += 2;
    } else if (code == 'S') {  // stacked fraction "\Sup^down;" as "up/down"
      // For "\S1^2;" at index 0 the end is 6; indexes 2 to 4 are copied as "1/2" and the loop
      // stops at the ";".
      const std::size_t end = skip_to_semicolon(raw, i + 2);
      for (std::size_t k = i + 2; k < end; ++k) {
        const char s = raw[k];
        if (s == ';') break;
        out += (s == '^' || s == '#') ? '/' : s;
      }
      i = end;
    } else if (code == 'U' && i + 2 < raw.size() && raw[i + 2] == '+') {  // "\U+0416"
      std::uint32_t code_point = 0;
      const char* first = raw.data() + i + 3;
      // At most four hexadecimal digits are read, fewer when the text ends earlier.
      const char* last = raw.data() + std::min(raw.size(), i + 7);
      const auto [ptr, error] = std::from_chars(first, last, code_point, 16);
      const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
      // Every character in the window must be a digit, and surrogates are refused because UTF-8
      // has no form for them. Otherwise "\U" stays and the "+" and what follows are read as
      // ordinary text.
      if (error == std::errc() && ptr == last && !surrogate) {
        text::append_utf8(out, static_cast<char32_t>(code_point));
        i += 7;
      } else {
        out += "\\U";
        i += 2;
      }
    } else if (takes_argument(code)) {
      i = skip_to_semicolon(raw, i + 2);
    } else if (is_toggle(code)) {
      i += 2;
    } else {
      // An unknown code loses its backslash and keeps its letter.
      out += code;
      i += 2;
    }
  }
  return out;
}

}  // namespace velto::dxf
