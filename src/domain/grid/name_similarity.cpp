/*
 * Scores how alike two names are and tests the score against a threshold, avoiding the full
 * computation where possible. A PreparedName keeps the forms that repeated comparisons need;
 * similarity_reaches first derives an upper bound from them and calls rounded_similarity only if
 * the threshold is still within reach. This holds only while the bound is never below the real
 * score, so a change to the scoring needs a matching change to the bound.
 */
#include "domain/grid/name_similarity.h"

#include <algorithm>

#include "core/text/number_text.h"
#include "core/text/similarity.h"
#include "core/text/utf8.h"

namespace velto::grid {
namespace {

// Rounding to one decimal lifts a score by at most 0.05; the margin keeps float noise out as well.
constexpr double kRoundingMargin = 0.1;

// The loop goes one step past the end to close the last word, and runs of spaces give no empty
// words. similarity_upper_bound relies on the result being sorted and distinct.
std::vector<std::u32string> words_of(const std::u32string& processed) {
  std::vector<std::u32string> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= processed.size(); ++i) {
    if (i == processed.size() || processed[i] == U' ') {
      if (i > start) words.push_back(processed.substr(start, i - start));
      start = i + 1;
    }
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// Characters both sorted texts share, counted with multiplicity: a bound of their longest common
// subsequence, and of that of any texts made of their words.
std::size_t shared_characters(const std::u32string& a, const std::u32string& b) {
  std::size_t shared = 0;
  std::size_t i = 0;
  std::size_t j = 0;
  // Walks both sorted texts together: "aab" and "abb" share one "a" and one "b", which gives 2.
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j]) {
      ++shared;
      ++i;
      ++j;
    } else if (a[i] < b[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return shared;
}

// A larger common subsequence only raises the score, so a bound of the one gives a bound of the
// other. Lengths 4 and 6 with 3 shared and a sum of 10 give 100 - 100 * 4 / 10 = 60. Clipping to
// the shorter length keeps the unsigned subtraction from wrapping.
double indel_score_bound(std::size_t lcs_bound, std::size_t len_a, std::size_t len_b, std::size_t lensum) {
  if (lensum == 0) return 100.0;
  const std::size_t lcs = std::min({lcs_bound, len_a, len_b});
  return 100.0 - 100.0 * static_cast<double>(len_a + len_b - 2 * lcs) / static_cast<double>(lensum);
}

}  // namespace

PreparedName::PreparedName(std::string_view text) : text_(text) {
  processed_ = text::default_process(text::decode_utf8(text));
  sorted_chars_ = processed_;
  std::sort(sorted_chars_.begin(), sorted_chars_.end());
  words_ = words_of(processed_);
}

double similarity_upper_bound(const PreparedName& a, const PreparedName& b) {
  const std::size_t shared = shared_characters(a.sorted_chars_, b.sorted_chars_);
  const std::size_t m = a.processed_.size();
  const std::size_t n = b.processed_.size();
  double bound = indel_score_bound(shared, m, n, m + n);
  if (a.words_.empty() || b.words_.empty()) return bound;

  // The token-set parts, from the lengths of the common words and of each side's own words.
  std::size_t common_count = 0, common_chars = 0, only_a_count = 0, only_a_chars = 0, only_b_count = 0,
              only_b_chars = 0;
  std::size_t i = 0;
  std::size_t j = 0;
  // Merges the two sorted word lists, counting each word once as common or as belonging to one
  // side.
  while (i < a.words_.size() || j < b.words_.size()) {
    if (j == b.words_.size() || (i < a.words_.size() && a.words_[i] < b.words_[j])) {
      ++only_a_count;
      only_a_chars += a.words_[i++].size();
    } else if (i == a.words_.size() || b.words_[j] < a.words_[i]) {
      ++only_b_count;
      only_b_chars += b.words_[j++].size();
    } else {
      ++common_count;
      common_chars += a.words_[i++].size();
      ++j;
    }
  }
  // All words of one name occur in the other, as with "north" and "north east": the word sets
  // count as a full match.
  if (common_count != 0 && (only_a_count == 0 || only_b_count == 0)) return 100.0;
  // Length of the words joined by single spaces: words of 3 and 4 letters give 8. Zero words are
  // handled apart, because count - 1 would wrap.
  auto joined = [](std::size_t count, std::size_t chars) { return count == 0 ? 0 : chars + count - 1; };
  const std::size_t joined_a = joined(only_a_count, only_a_chars);
  const std::size_t joined_b = joined(only_b_count, only_b_chars);
  const std::size_t sect_len = joined(common_count, common_chars);
  const std::size_t separator = sect_len ? 1 : 0;
  const std::size_t sect_ab_len = sect_len + separator + joined_a;
  const std::size_t sect_ba_len = sect_len + separator + joined_b;
  // `shared` covers the whole texts, so it can only overstate what the sides' own words have in
  // common and remains a bound.
  bound = std::max(bound, indel_score_bound(shared, joined_a, joined_b, sect_ab_len + sect_ba_len));
  if (sect_len != 0) {
    // The common words are a prefix of the same words followed by one side's own, so the distance
    // is exactly the added tail. With 5 common characters and 4 own ones: 100 - 100 * 5 / 15,
    // about 66.7.
    bound = std::max(bound, 100.0 - 100.0 * static_cast<double>(separator + joined_a) /
                                        static_cast<double>(sect_len + sect_ab_len));
    bound = std::max(bound, 100.0 - 100.0 * static_cast<double>(separator + joined_b) /
                                        static_cast<double>(sect_len + sect_ba_len));
  }
  return bound;
}

double rounded_similarity(const PreparedName& a, const PreparedName& b) {
  const double score = std::max(text::ratio(a.processed_, b.processed_), text::token_set_ratio(a.processed_, b.processed_));
  return text::round_half_even(score, 1);
}

bool similarity_reaches(const PreparedName& a, const PreparedName& b, double threshold, bool strictly_above) {
  // With a threshold of 80 only bounds under 79.9 are dismissed, so a score of 79.96, which rounds
  // to 80, still gets the full computation.
  if (similarity_upper_bound(a, b) < threshold - kRoundingMargin) return false;
  const double score = rounded_similarity(a, b);
  return strictly_above ? score > threshold : score >= threshold;
}

}  // namespace velto::grid
