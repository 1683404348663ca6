/*
 * Checks the prepared-name similarity functions against the plain calculation on 4000 random pairs
 * of names. Each pair is scored both ways, then the upper bound and the threshold answers are
 * compared with the plain score.
 */
#include "domain/grid/name_similarity.h"

#include <gtest/gtest.h>

#include <random>

#include "core/text/number_text.h"
#include "core/table/string_matching.h"

namespace velto::grid {
namespace {

// The bounds only skip work: every answer equals the plain rounded score compared with the threshold.
TEST(NameSimilarity, ThresholdAnswersEqualThePlainScore) {
  const std::vector<std::string> pieces{"Южная", "Северная", "ПС", "ТЭЦ-2", "южная", "Лесная", "Т1", "Т2", "110",
                                        "Южн", "ая", "-", "  ", "Юж ная", "Новая", "Лес", "№", "Южная Южная", ""};
  // A fixed seed repeats the same pairs on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  auto name = [&] {
    std::string out;
    // Zero to three pieces; zero gives an empty name.
    const int words = static_cast<int>(random() % 4);
    for (int i = 0; i < words; ++i) out += (i ? " " : "") + pieces[random() % pieces.size()];
    return out;
  };
  for (int k = 0; k < 4000; ++k) {
    const std::string a = name();
    const std::string b = name();
    const PreparedName pa(a);
    const PreparedName pb(b);
    const double plain = text::round_half_even(calculate_similarity_string(a, b), 1);
    ASSERT_EQ(rounded_similarity(pa, pb), plain) << a << " | " << b;
    // The bound is held against the unrounded score; 1e-9 absorbs floating-point noise.
    ASSERT_GE(similarity_upper_bound(pa, pb) + 1e-9, calculate_similarity_string(a, b)) << a << " | " << b;
    for (double threshold : {80.0, 90.0}) {
      ASSERT_EQ(similarity_reaches(pa, pb, threshold), plain >= threshold) << a << " | " << b;
      // The last argument makes the comparison strict: a score of 90.0 reaches 90 above but not
      // here.
      ASSERT_EQ(similarity_reaches(pa, pb, threshold, true), plain > threshold) << a << " | " << b;
    }
  }
}

}  // namespace
}  // namespace velto::grid
