/*
 * Compiles patterns with PCRE2 and turns its raw match offsets into byte spans over the caller's
 * subject. Single matches go through run(), which holds the PCRE2 match call and copies the
 * offsets out before the match data is freed. Finding all matches, replacing and splitting are
 * callbacks on one loop, for_each_match(), so they agree on how empty matches are treated. The
 * compiled code is shared between a Regex, its copies and its matches, which keeps named groups
 * usable after the Regex is gone; the subject text is only viewed and must outlive the matches.
 */
#include "core/text/regex.h"

// Must come before pcre2.h: it maps the generic PCRE2 names to the 8-bit library, so UTF-8 bytes
// are passed without conversion.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <fmt/format.h>
#include <pcre2.h>

#include "core/error/error.h"
#include "core/text/utf8.h"

#include <cctype>

namespace velto::text {

struct Regex::Code {
  // Owned here and held through a shared_ptr, so it is freed once, when the last Regex or
  // RegexMatch using it goes. It stays null when compilation fails, which pcre2_code_free accepts.
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
};

namespace {

std::string pcre2_message(int error_code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(error_code, buffer, sizeof buffer);
  return length < 0 ? fmt::format("код {}", error_code) : std::string(reinterpret_cast<const char*>(buffer));
}

// The cast holds because run() stores the pcre2_code pointer itself in names_, not the Code that
// owns it.
const pcre2_code* code_of(const std::shared_ptr<const void>& names) {
  return static_cast<const pcre2_code*>(names.get());
}

struct MatchData {
  // Sizing the block from the pattern gives room for every group, so pcre2_match never returns 0
  // for too few offset pairs.
  explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {
    if (data == nullptr) throw std::bad_alloc();
  }
  ~MatchData() { pcre2_match_data_free(data); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
  pcre2_match_data* data;
};

}  // namespace

// False both for a number beyond the pattern's groups and for a group that took no part, so the
// accessors built on it need no range check of their own.
bool RegexMatch::has(std::size_t group) const {
  return group < spans_.size() && spans_[group].begin != std::string_view::npos;
}

std::string_view RegexMatch::group(std::size_t group) const {
  if (!has(group)) return {};
  return subject_.substr(spans_[group].begin, spans_[group].end - spans_[group].begin);
}

std::string_view RegexMatch::group(std::string_view name) const {
  // PCRE2 wants a zero-terminated name, which a string_view does not promise.
  const std::string key(name);
  const int number = pcre2_substring_number_from_name(code_of(names_), reinterpret_cast<PCRE2_SPTR>(key.c_str()));
  // An unknown name throws, while a known group that took no part falls through to empty text.
  if (number < 0) throw IndexError(fmt::format("Нет группы с именем {}", name));
  return group(static_cast<std::size_t>(number));
}

// Tells an absent group from an empty one: for (a)|b on "b", group(1) is "" but group_if(1) is
// nullopt.
std::optional<std::string_view> RegexMatch::group_if(std::size_t group) const {
  if (!has(group)) return std::nullopt;
  return this->group(group);
}

std::size_t RegexMatch::start(std::size_t group) const {
  return has(group) ? spans_[group].begin : std::string_view::npos;
}

std::size_t RegexMatch::end(std::size_t group) const {
  return has(group) ? spans_[group].end : std::string_view::npos;
}

Regex::Regex(std::string_view pattern, unsigned flags) : pattern_(pattern) {
  // With PCRE2_MATCH_INVALID_UTF, malformed bytes in a subject do not make pcre2_match return an
  // error, which run() would throw. The pattern itself must still be valid UTF-8.
  std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (flags & kIgnoreCase) options |= PCRE2_CASELESS;
  if (flags & kMultiline) options |= PCRE2_MULTILINE;
  if (flags & kDotAll) options |= PCRE2_DOTALL;
  if (flags & kExtended) options |= PCRE2_EXTENDED;
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  auto code = std::make_shared<Code>();
  // The explicit length allows a pattern without a closing zero byte. The error offset counts
  // bytes, not characters.
  code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error_code,
                             &error_offset, nullptr);
  if (code->code == nullptr)
    throw ValueError(fmt::format("Ошибка в регулярном выражении «{}»: {} (позиция {})", pattern_,
                                 pcre2_message(error_code), error_offset));
  // JIT is an optimisation only: without it the interpreter runs the same pattern.
  pcre2_jit_compile(code->code, PCRE2_JIT_COMPLETE);
  // Published last, after JIT compilation has finished changing the block; from here on it is only
  // read.
  code_ = std::move(code);
}

std::optional<RegexMatch> Regex::run(std::string_view subject, std::size_t start, unsigned options) const {
  // An offset equal to the size is allowed, since an empty match can stand at the end. A larger
  // one would be a PCRE2 error, so it is reported as no match instead.
  if (start > subject.size()) return std::nullopt;
  MatchData match_data(code_->code);
  // The whole subject is passed with an offset rather than a substring, so that ^, \b and
  // lookbehind see the text before `start`.
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                             options, match_data.data, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  // Other negative codes, such as a match limit being reached, are failures and must not pass for
  // "no match".
  if (rc < 0)
    throw ValueError(fmt::format("Ошибка поиска по регулярному выражению «{}»: {}", pattern_, pcre2_message(rc)));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_data.data);
  std::uint32_t capture_count = 0;
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &capture_count);
  RegexMatch match;
  match.subject_ = subject;
  // The aliasing constructor points at the pcre2_code while sharing ownership of the Code around
  // it.
  match.names_ = std::shared_ptr<const void>(code_, code_->code);
  match.spans_.reserve(capture_count + 1);
  for (std::uint32_t i = 0; i <= capture_count; ++i) {
    // rc is one more than the highest group that was set. For (a)|(b)|(c) on "b" it is 3: group 1
    // is below rc but unset, group 2 has offsets, and group 3 is not below rc.
    const bool took_part = static_cast<int>(i) < rc && ovector[2 * i] != PCRE2_UNSET;
    match.spans_.push_back(took_part ? RegexMatch::Span{ovector[2 * i], ovector[2 * i + 1]}
                                     : RegexMatch::Span{std::string_view::npos, std::string_view::npos});
  }
  return match;
}

bool Regex::full_match(std::string_view subject) const {
  // Both anchors go into the match itself so that PCRE2 backtracks to reach the end: a|ab fully
  // matches "ab", although match() would stop at "a".
  return run(subject, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED).has_value();
}

std::optional<RegexMatch> Regex::match(std::string_view subject, std::size_t start) const {
  return run(subject, start, PCRE2_ANCHORED);
}

std::optional<RegexMatch> Regex::search(std::string_view subject, std::size_t start) const {
  return run(subject, start, 0);
}

// For a* on "baac" the visits are the empty match at 0, "aa" at 1 to 3, then empty matches at 3
// and 4. Without the retry after an empty match the loop would find the same one forever.
void Regex::for_each_match(std::string_view subject, const std::function<bool(const RegexMatch&)>& visit) const {
  std::size_t pos = 0;
  bool last_was_empty = false;
  while (pos <= subject.size()) {
    std::optional<RegexMatch> found;
    if (last_was_empty) {
      // After an empty match, first look for a non-empty one at the same place, then move one character on.
      found = run(subject, pos, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
      if (!found) {
        if (pos >= subject.size()) return;
        // Steps over a whole code point, so the next search does not start inside a character.
        next_code_point(subject, pos);
        last_was_empty = false;
        continue;
      }
    } else {
      found = run(subject, pos, 0);
      if (!found) return;
    }
    if (!visit(*found)) return;
    pos = found->end();
    last_was_empty = found->start() == found->end();
  }
}

std::vector<RegexMatch> Regex::find_all(std::string_view subject) const {
  std::vector<RegexMatch> out;
  for_each_match(subject, [&](const RegexMatch& m) {
    out.push_back(m);
    return true;
  });
  return out;
}

// Reads the template once from left to right; inserted group text is not scanned again for $.
// Names are looked up in this pattern, so `match` must come from the same Regex.
std::string Regex::expand(std::string_view replacement, const RegexMatch& match) const {
  std::string out;
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c != '$') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= replacement.size())
      throw ValueError(fmt::format("Знак $ в конце шаблона замены для «{}»", pattern_));
    const char next = replacement[i + 1];
    // Both signs are consumed, so "$$1" gives the text "$1" and not a group.
    if (next == '$') {
      out.push_back('$');
      ++i;
      continue;
    }
    std::string name;
    if (next == '{') {
      const auto close = replacement.find('}', i + 2);
      if (close == std::string_view::npos)
        throw ValueError(fmt::format("Незакрытая скобка в шаблоне замены для «{}»", pattern_));
      name = std::string(replacement.substr(i + 2, close - i - 2));
      i = close;
    } else {
      // Takes as many digits as follow: "$10" is group 10, while "${1}0" is group 1 and a zero.
      std::size_t j = i + 1;
      while (j < replacement.size() && replacement[j] >= '0' && replacement[j] <= '9') ++j;
      if (j == i + 1) throw ValueError(fmt::format("Неверная ссылка на группу в шаблоне замены для «{}»", pattern_));
      name = std::string(replacement.substr(i + 1, j - i - 1));
      // Left on the last digit because the loop's ++i moves past it; the brace branch likewise
      // stops on the brace.
      i = j - 1;
    }
    // Digits in braces are a number as well. An empty "${}" goes to the name lookup and fails
    // there.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
      const auto number = static_cast<std::size_t>(std::stoul(name));
      if (number >= match.group_count())
        throw ValueError(fmt::format("Нет группы {} в регулярном выражении «{}»", number, pattern_));
      out += match.group(number);
    } else {
      const int number = pcre2_substring_number_from_name(code_->code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
      if (number < 0) throw ValueError(fmt::format("Нет группы {} в регулярном выражении «{}»", name, pattern_));
      out += match.group(static_cast<std::size_t>(number));
    }
  }
  return out;
}

std::string Regex::replace_all(std::string_view subject, std::string_view replacement, long count) const {
  // The template is read anew for each replaced match, so an error in it shows only when there is
  // a match to replace.
  return replace_all(subject, [&](const RegexMatch& m) { return expand(replacement, m); }, count);
}

std::string Regex::replace_all(std::string_view subject, const std::function<std::string(const RegexMatch&)>& replace,
                               long count) const {
  std::string out;
  std::size_t copied = 0;
  long done = 0;
  // Must return before the loop, whose callback replaces a match first and checks the count
  // afterwards.
  if (count == 0) return std::string(subject);
  for_each_match(subject, [&](const RegexMatch& m) {
    out.append(subject.substr(copied, m.start() - copied));
    out += replace(m);
    copied = m.end();
    return count < 0 || ++done < count;
  });
  out.append(subject.substr(copied));
  return out;
}

// Splitting "a1b2c" by (\d) with max_split 1 gives "a", "1", "b2c". The last piece is added even
// when empty, so the result has at least one element.
std::vector<std::string> Regex::split(std::string_view subject, std::size_t max_split) const {
  std::vector<std::string> out;
  std::size_t copied = 0;
  std::size_t done = 0;
  for_each_match(subject, [&](const RegexMatch& m) {
    out.emplace_back(subject.substr(copied, m.start() - copied));
    for (std::size_t g = 1; g < m.group_count(); ++g) out.emplace_back(m.group(g));
    copied = m.end();
    ++done;
    return max_split == 0 || done < max_split;
  });
  out.emplace_back(subject.substr(copied));
  return out;
}

std::string Regex::escape(std::string_view text) {
  // A backslash before any ASCII character that is not a letter or digit makes it literal in PCRE2;
  // control characters are written by code so that extended mode cannot drop them.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and must stay together; a backslash
    // would split them.
    if (byte >= 0x80 || std::isalnum(byte) || c == '_') {
      out.push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      // Doubled braces are literal ones in fmt, so a line feed becomes \x{0a}.
      out += fmt::format("\\x{{{:02x}}}", byte);
    } else {
      out.push_back('\\');
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace velto::text
