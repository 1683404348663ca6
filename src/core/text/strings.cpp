/*
 * Trims, splits and replaces in UTF-8 text, working on bytes where ASCII is enough and decoding
 * code points where a character's class matters. The strip functions return views into the
 * caller's text, while the others build new strings. Trimming from the right first has to find
 * where the last character begins, which previous_start() does. is_space() decides what white
 * space is for stripping, word splitting and removal, and the ASCII shortcut must agree with it.
 */
#include "core/text/strings.h"

#include "core/text/utf8.h"

namespace velto::text {
namespace {

bool in_set(char32_t cp, std::string_view chars) {
  for (std::size_t pos = 0; pos < chars.size();)
    if (next_code_point(chars, pos) == cp) return true;
  return false;
}

// Byte offset where the code point ending at `end` starts.
std::size_t previous_start(std::string_view text, std::size_t end) {
  // `end` must be above 0. The loop steps back over continuation bytes, at most four bytes in all,
  // the longest UTF-8 form.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
  return start;
}

template <class Pred>
std::string_view lstrip_if(std::string_view text, Pred pred) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    if (!pred(next_code_point(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

template <class Pred>
std::string_view rstrip_if(std::string_view text, Pred pred) {
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = previous_start(text, end);
    std::size_t pos = start;
    const char32_t cp = next_code_point(text, pos);
    // A character that does not decode to exactly `end` means a malformed tail, where stripping
    // stops.
    if (pos != end || !pred(cp)) break;
    end = start;
  }
  return text.substr(0, end);
}

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The ASCII members of is_space.
bool is_ascii_space(char c) { return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20); }

}  // namespace

bool is_space(char32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x1C: case 0x1D: case 0x1E: case 0x1F:
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000:
      return true;
    default:
      // The range ends before the zero-width space U+200B, which does not count as white space.
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// Most text is ASCII at its ends: those bytes are tested without decoding, the rest by code point.
std::string_view lstrip(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && is_ascii_space(text[pos])) ++pos;
  text.remove_prefix(pos);
  // An ASCII byte left in front is not a space, so the work is done; a non-ASCII one may be, and
  // the slower loop then also takes ASCII spaces behind it.
  return !text.empty() && !is_ascii(text.front()) ? lstrip_if(text, is_space) : text;
}

std::string_view rstrip(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return !text.empty() && !is_ascii(text.back()) ? rstrip_if(text, is_space) : text;
}
std::string_view strip(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && is_ascii_space(text[begin])) ++begin;
  while (end > begin && is_ascii_space(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
  // Decoding is needed only when an end is non-ASCII; otherwise both ends already hold visible or
  // other non-space bytes.
  return !text.empty() && (!is_ascii(text.front()) || !is_ascii(text.back())) ? rstrip(lstrip(text)) : text;
}

// `chars` is a set of code points, not a prefix or suffix; an empty set strips nothing.
std::string_view strip(std::string_view text, std::string_view chars) {
  auto pred = [chars](char32_t cp) { return in_set(cp, chars); };
  return rstrip_if(lstrip_if(text, pred), pred);
}

// "a,b,c" with max_split 1 gives "a" and "b,c". A negative limit means no limit, and 0 returns the
// text whole.
std::vector<std::string> split(std::string_view text, std::string_view separator, long max_split) {
  std::vector<std::string> out;
  // An empty separator would be found at the same place again and again, so the text is returned
  // as one piece.
  if (separator.empty()) {
    out.emplace_back(text);
    return out;
  }
  std::size_t begin = 0;
  long done = 0;
  for (;;) {
    const std::size_t found = (max_split >= 0 && done >= max_split) ? std::string_view::npos
                                                                     : text.find(separator, begin);
    if (found == std::string_view::npos) break;
    out.emplace_back(text.substr(begin, found - begin));
    begin = found + separator.size();
    ++done;
  }
  out.emplace_back(text.substr(begin));
  return out;
}

std::vector<std::string> split_whitespace(std::string_view text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  std::size_t word_start = std::string_view::npos;
  while (pos < text.size()) {
    const std::size_t here = pos;
    const bool space = is_space(next_code_point(text, pos));
    // A word closes at the start of the space, and further spaces find no open word, so no empty
    // pieces arise.
    if (space && word_start != std::string_view::npos) {
      out.emplace_back(text.substr(word_start, here - word_start));
      word_start = std::string_view::npos;
    } else if (!space && word_start == std::string_view::npos) {
      word_start = here;
    }
  }
  if (word_start != std::string_view::npos) out.emplace_back(text.substr(word_start));
  return out;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    out.emplace_back(text.substr(begin, i - begin));
    // Takes \r\n as one line end; otherwise it would add an empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  // A closing line end opens no further line: "a\r\n\nb\n" gives "a", "", "b".
  if (begin < text.size()) out.emplace_back(text.substr(begin));
  return out;
}

std::string replace(std::string_view text, std::string_view from, std::string_view to, long count) {
  std::string out;
  out.reserve(text.size());
  long done = 0;
  auto more = [&] { return count < 0 || done < count; };
  // An empty `from` matches before each code point and at the end: "ab" with "-" gives "-a-b-", or
  // "-ab" when count is 1. The loop runs on after the count is used up, to copy the rest.
  if (from.empty()) {
    std::size_t pos = 0;
    while (pos <= text.size()) {
      if (more()) {
        out += to;
        ++done;
      }
      if (pos == text.size()) break;
      const std::size_t start = pos;
      next_code_point(text, pos);
      out.append(text.substr(start, pos - start));
    }
    return out;
  }
  std::size_t begin = 0;
  while (more()) {
    const std::size_t found = text.find(from, begin);
    if (found == std::string_view::npos) break;
    out.append(text.substr(begin, found - begin));
    out += to;
    // Continues after the replaced text in the source, so matches do not overlap and `to` is not
    // searched: "aaa" with "aa" to "b" gives "ba".
    begin = found + from.size();
    ++done;
  }
  out.append(text.substr(begin));
  return out;
}

std::string normalize_newlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      // The \n of a pair is skipped because its \r has already produced one.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string remove_whitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    // Kept characters are copied as their source bytes, not encoded again.
    if (!is_space(next_code_point(text, pos))) out.append(text.substr(start, pos - start));
  }
  return out;
}

}  // namespace velto::text
