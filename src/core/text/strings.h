#pragma once
// Everyday text operations on UTF-8 strings. White space means Unicode white space (the blank, tab,
// line breaks, no-break and other Unicode spaces), as users paste it from office documents.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velto::text {

bool is_space(char32_t code_point);

std::string_view strip(std::string_view text);
std::string_view lstrip(std::string_view text);
std::string_view rstrip(std::string_view text);
// Strips the given characters (each code point of `chars`) instead of white space.
std::string_view strip(std::string_view text, std::string_view chars);

// Pieces between occurrences of `separator` (not empty); at most `max_split` splits when not negative.
std::vector<std::string> split(std::string_view text, std::string_view separator, long max_split = -1);
// Words between runs of white space; no empty words.
std::vector<std::string> split_whitespace(std::string_view text);
// Lines split at "\n", "\r\n" and "\r"; the line breaks are dropped, a final line break adds no empty line.
std::vector<std::string> split_lines(std::string_view text);

template <class Range>
std::string join(const Range& items, std::string_view separator) {
  std::string out;
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += separator;
    out += item;
    first = false;
  }
  return out;
}

// The text with the first `count` occurrences of `from` (all when negative) replaced by `to`, left to
// right without overlapping. An empty `from` inserts `to` at every character boundary.
std::string replace(std::string_view text, std::string_view from, std::string_view to, long count = -1);

// Line breaks "\r\n" and "\r" made "\n".
std::string normalize_newlines(std::string_view text);

// The text with every white-space character removed.
std::string remove_whitespace(std::string_view text);

}  // namespace velto::text
