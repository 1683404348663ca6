#pragma once
// Threshold tests of name similarity for the many comparisons of building a structure. A name is
// prepared once (processed text, its sorted letters and words); a pair whose score cannot reach the
// threshold is told apart by cheap upper bounds, any other pair gets the full score. The answers are
// those of rounding calculate_similarity_string to one decimal and comparing.

#include <string>
#include <string_view>
#include <vector>

namespace velto::grid {

class PreparedName {
 public:
  explicit PreparedName(std::string_view text);

  const std::string& text() const { return text_; }

 private:
  friend double similarity_upper_bound(const PreparedName& a, const PreparedName& b);
  friend double rounded_similarity(const PreparedName& a, const PreparedName& b);

  std::string text_;
  std::u32string processed_;
  std::u32string sorted_chars_;          // the processed text's characters, sorted
  std::vector<std::u32string> words_;    // sorted, distinct
};

// At least the similarity of the two names (0 to 100).
double similarity_upper_bound(const PreparedName& a, const PreparedName& b);
// calculate_similarity_string of the two texts rounded to one decimal.
double rounded_similarity(const PreparedName& a, const PreparedName& b);
// Whether that rounded score is at least `threshold` (above it with `strictly_above`).
bool similarity_reaches(const PreparedName& a, const PreparedName& b, double threshold, bool strictly_above = false);

}  // namespace velto::grid
