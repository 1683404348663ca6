#pragma once
// Matching of object names written by different people (other word order, letter case, extra words):
// substations, stations, lines and equipment.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/value.h"

namespace velto {

// Score from 0 to 100: both names pre-processed (lower case, anything but letters and digits a blank,
// trimmed), then the larger of the plain ratio and the token-set ratio, so word order and repeated
// words do not lower it.
double calculate_similarity_string(std::string_view str1, std::string_view str2);

struct NameMatch {
  std::string candidate;
  double score = 0;
  std::size_t index = 0;  // position in the searched list, from 0
};

// The `limit` best matches of `value` among `values`, best first; among equal scores the earlier
// value comes first. Values are compared in their text form.
std::vector<NameMatch> find_in_list(const std::vector<std::string>& values, std::string_view value,
                                    std::size_t limit = 1);
std::vector<NameMatch> find_in_list(const std::vector<Value>& values, std::string_view value, std::size_t limit = 1);

// The lowest score that find_in_df accepts.
inline constexpr double FIND_IN_DF_MIN_SCORE = 70;

}  // namespace velto
