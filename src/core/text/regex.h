#pragma once
// Unicode regular expressions on UTF-8 text (PCRE2 in UTF and UCP mode: \w, \d, \s, \b and
// case-insensitive matching know Cyrillic). A Regex is compiled once and is then immutable, so one
// object may be shared by threads. Malformed UTF-8 in a subject never matches and never fails.
//
// Syntax is Perl/PCRE2. In replacement templates "$1", "${1}", "${name}" insert groups and "$$" a
// dollar sign. A bad pattern or template fails with a ValueError that names the pattern.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::text {

enum RegexFlags : unsigned {
  kRegexNone = 0,
  kIgnoreCase = 1u << 0,  // letters of any script without regard to case
  kMultiline = 1u << 1,   // ^ and $ at every line
  kDotAll = 1u << 2,      // . also matches line breaks
  kExtended = 1u << 3,    // white space and # comments in the pattern are ignored
};

// One match: group 0 is the whole match; a group that took no part has no value.
class RegexMatch {
 public:
  std::size_t group_count() const { return spans_.size(); }  // including group 0
  bool has(std::size_t group) const;
  // Text of a group; empty for a group that took no part (see has()).
  std::string_view group(std::size_t group = 0) const;
  std::string_view group(std::string_view name) const;
  std::optional<std::string_view> group_if(std::size_t group) const;
  // Byte offsets of a group in the subject; npos for a group that took no part.
  std::size_t start(std::size_t group = 0) const;
  std::size_t end(std::size_t group = 0) const;
  std::string_view subject() const { return subject_; }

 private:
  friend class Regex;
  struct Span {
    std::size_t begin;
    std::size_t end;
  };
  std::string_view subject_;
  std::vector<Span> spans_;
  std::shared_ptr<const void> names_;  // the pattern's compiled code, for named groups
};

class Regex {
 public:
  // Copies share the compiled code.
  explicit Regex(std::string_view pattern, unsigned flags = kRegexNone);

  const std::string& pattern() const { return pattern_; }

  // Whether the whole subject matches.
  bool full_match(std::string_view subject) const;
  // A match that starts exactly at byte offset `start`.
  std::optional<RegexMatch> match(std::string_view subject, std::size_t start = 0) const;
  // The leftmost match at or after byte offset `start`.
  std::optional<RegexMatch> search(std::string_view subject, std::size_t start = 0) const;
  bool contains(std::string_view subject) const { return search(subject).has_value(); }
  // Every match, left to right, not overlapping (an empty match next to the previous one counts).
  // The matches view `subject`, which must outlive them.
  std::vector<RegexMatch> find_all(std::string_view subject) const;

  // The subject with the first `count` matches (all when negative) replaced by the expanded template.
  std::string replace_all(std::string_view subject, std::string_view replacement, long count = -1) const;
  // The same with the replacement computed from each match.
  std::string replace_all(std::string_view subject, const std::function<std::string(const RegexMatch&)>& replace,
                          long count = -1) const;

  // Pieces between matches; the texts of capturing groups of each match are put in between as well
  // (an absent group as empty text). At most `max_split` splits when positive.
  std::vector<std::string> split(std::string_view subject, std::size_t max_split = 0) const;

  // The pattern text with every special character escaped, to match `text` literally.
  static std::string escape(std::string_view text);

 private:
  struct Code;
  std::optional<RegexMatch> run(std::string_view subject, std::size_t start, unsigned options) const;
  // Calls `visit` for each match of the find_all order until it returns false.
  void for_each_match(std::string_view subject, const std::function<bool(const RegexMatch&)>& visit) const;
  std::string expand(std::string_view replacement, const RegexMatch& match) const;

  std::string pattern_;
  std::shared_ptr<const Code> code_;
};

}  // namespace velto::text
