#include "core/text/similarity.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/text/char_class.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace velto::text {
namespace {

// Length of the longest common subsequence of a fixed pattern and any text, bit-parallel
// (Hyyrö 2004): V' = (V + (V & M[c])) | (V & ~M[c]) over the pattern's bit vector V, one step per
// character of the text; the LCS length is the number of zero bits of V at the end.
class LcsPattern {
 public:
  explicit LcsPattern(std::u32string_view pattern) : size_(pattern.size()), words_((size_ + 63) / 64) {
    std::u32string chars(pattern);
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    chars_ = std::move(chars);
    masks_.assign(chars_.size() * words_, 0);
    for (std::size_t i = 0; i < size_; ++i) mask_of(pattern[i])[i / 64] |= std::uint64_t{1} << (i % 64);
  }

  std::size_t size() const { return size_; }
  bool contains(char32_t ch) const { return std::binary_search(chars_.begin(), chars_.end(), ch); }

  std::size_t lcs(std::u32string_view text) const {
    std::vector<std::uint64_t> v(words_, ~std::uint64_t{0});
    for (char32_t ch : text) {
      const std::uint64_t* m = find(ch);
      if (!m) continue;  // V & M is empty: V stays as it is
      std::uint64_t carry = 0;
      for (std::size_t w = 0; w < words_; ++w) {
        const std::uint64_t u = v[w] & m[w];
        std::uint64_t sum = v[w] + u;
        const std::uint64_t carry_out = sum < u ? 1 : 0;
        sum += carry;
        const std::uint64_t carry_in = sum < carry ? 1 : 0;
        v[w] = sum | (v[w] - u);
        carry = carry_out | carry_in;
      }
    }
    std::size_t common = 0;
    for (std::size_t w = 0; w < words_; ++w) {
      std::uint64_t zeros = ~v[w];
      const std::size_t bits = std::min<std::size_t>(64, size_ - w * 64);
      if (bits < 64) zeros &= (std::uint64_t{1} << bits) - 1;
      common += static_cast<std::size_t>(std::popcount(zeros));
    }
    return common;
  }

  // Normalised Indel similarity in [0, 1]: 1 − (len1 + len2 − 2·LCS) / (len1 + len2).
  double normalized_similarity(std::u32string_view text) const {
    const std::size_t lensum = size_ + text.size();
    if (lensum == 0) return 1.0;
    const std::size_t distance = lensum - 2 * lcs(text);
    return 1.0 - static_cast<double>(distance) / static_cast<double>(lensum);
  }

 private:
  std::uint64_t* mask_of(char32_t ch) {
    const auto at = std::lower_bound(chars_.begin(), chars_.end(), ch) - chars_.begin();
    return masks_.data() + static_cast<std::size_t>(at) * words_;
  }
  const std::uint64_t* find(char32_t ch) const {
    const auto it = std::lower_bound(chars_.begin(), chars_.end(), ch);
    if (it == chars_.end() || *it != ch) return nullptr;
    return masks_.data() + static_cast<std::size_t>(it - chars_.begin()) * words_;
  }

  std::size_t size_;
  std::size_t words_;
  std::u32string chars_;
  std::vector<std::uint64_t> masks_;
};

std::size_t indel_distance(std::u32string_view s1, std::u32string_view s2) {
  return s1.size() + s2.size() - 2 * LcsPattern(s1).lcs(s2);
}

// 100 − 100·dist/lensum, as the token scorers compute it.
double norm_distance_score(std::size_t distance, std::size_t lensum) {
  if (lensum == 0) return 100.0;
  return 100.0 - 100.0 * static_cast<double>(distance) / static_cast<double>(lensum);
}

// Best similarity (0..1) of `needle` against the windows of `haystack`, needle no longer than haystack:
// the prefixes shorter than the needle, the windows of the needle's length, then the suffixes; a window
// is tried only when its last (for suffixes: first) character occurs in the needle.
double partial_ratio_impl(std::u32string_view needle, std::u32string_view haystack) {
  const LcsPattern pattern(needle);
  const std::size_t len1 = needle.size();
  const std::size_t len2 = haystack.size();
  double best = 0.0;
  auto consider = [&](std::u32string_view window) {
    const double score = pattern.normalized_similarity(window);
    if (score > best) best = score;
    return best == 1.0;
  };
  for (std::size_t i = 1; i < len1; ++i)
    if (pattern.contains(haystack[i - 1]) && consider(haystack.substr(0, i))) return best;
  for (std::size_t i = 0; i < len2 - len1; ++i)
    if (pattern.contains(haystack[i + len1 - 1]) && consider(haystack.substr(i, len1))) return best;
  for (std::size_t i = len2 - len1; i < len2; ++i)
    if (pattern.contains(haystack[i]) && consider(haystack.substr(i))) return best;
  return best;
}

// Sorted distinct words between runs of white space.
std::vector<std::u32string> word_set(std::u32string_view text) {
  std::vector<std::u32string> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || is_space(text[i])) {
      if (i > start) words.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

std::u32string join_words(const std::vector<std::u32string>& words) {
  std::u32string out;
  for (const auto& word : words) {
    if (&word != &words.front()) out += U' ';
    out += word;
  }
  return out;
}

}  // namespace

std::u32string default_process(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& cp : out) {
    cp = is_letter_or_number(cp) ? lower_char(cp) : U' ';
  }
  const std::size_t first = out.find_first_not_of(U' ');
  if (first == std::u32string::npos) return {};
  const std::size_t last = out.find_last_not_of(U' ');
  return out.substr(first, last - first + 1);
}

std::string default_process(std::string_view text) { return encode_utf8(default_process(code_points(text))); }

double ratio(std::u32string_view s1, std::u32string_view s2) {
  return LcsPattern(s1).normalized_similarity(s2) * 100.0;
}

double ratio(std::string_view s1, std::string_view s2) { return ratio(code_points(s1), code_points(s2)); }

double partial_ratio(std::u32string_view s1, std::u32string_view s2) {
  if (s1.empty() && s2.empty()) return 100.0;
  const bool first_shorter = s1.size() <= s2.size();
  const std::u32string_view shorter = first_shorter ? s1 : s2;
  const std::u32string_view longer = first_shorter ? s2 : s1;
  if (shorter.empty()) return 0.0;
  double best = partial_ratio_impl(shorter, longer);
  if (best != 1.0 && s1.size() == s2.size()) best = std::max(best, partial_ratio_impl(longer, shorter));
  return best == 1.0 ? 100.0 : best * 100.0;
}

double partial_ratio(std::string_view s1, std::string_view s2) {
  return partial_ratio(code_points(s1), code_points(s2));
}

double token_set_ratio(std::u32string_view s1, std::u32string_view s2) {
  const auto words_a = word_set(s1);
  const auto words_b = word_set(s2);
  if (words_a.empty() || words_b.empty()) return 0.0;

  std::vector<std::u32string> common, only_a, only_b;
  std::set_intersection(words_a.begin(), words_a.end(), words_b.begin(), words_b.end(), std::back_inserter(common));
  std::set_difference(words_a.begin(), words_a.end(), words_b.begin(), words_b.end(), std::back_inserter(only_a));
  std::set_difference(words_b.begin(), words_b.end(), words_a.begin(), words_a.end(), std::back_inserter(only_b));

  // One text's words are all among the other's.
  if (!common.empty() && (only_a.empty() || only_b.empty())) return 100.0;

  const std::u32string joined_a = join_words(only_a);
  const std::u32string joined_b = join_words(only_b);
  const std::size_t sect_len = join_words(common).size();
  const std::size_t separator = sect_len ? 1 : 0;
  // Lengths of "common + a" and "common + b" as joined texts.
  const std::size_t sect_ab_len = sect_len + separator + joined_a.size();
  const std::size_t sect_ba_len = sect_len + separator + joined_b.size();

  const double diff_score = norm_distance_score(indel_distance(joined_a, joined_b), sect_ab_len + sect_ba_len);
  if (sect_len == 0) return diff_score;

  // "common" against "common + a": only the added words differ.
  const double sect_ab = norm_distance_score(separator + joined_a.size(), sect_len + sect_ab_len);
  const double sect_ba = norm_distance_score(separator + joined_b.size(), sect_len + sect_ba_len);
  return std::max({diff_score, sect_ab, sect_ba});
}

double token_set_ratio(std::string_view s1, std::string_view s2) {
  return token_set_ratio(code_points(s1), code_points(s2));
}

}  // namespace velto::text
