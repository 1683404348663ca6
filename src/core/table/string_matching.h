#pragma once
// Matching of object names written by different people (other word order, letter case, extra words):
// substations, stations, lines and equipment.

#include <cstddef>
#include <optional>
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

class DataTable;

// The lowest score that find_in_df accepts.
inline constexpr double FIND_IN_DF_MIN_SCORE = 70;

// The row whose text in `column_name` matches `value` best (the first of equals), copied as a one-row
// table with the column "score" set to its score; nothing for an empty table or a best score below
// FIND_IN_DF_MIN_SCORE. ValueError when the table has no such column. The table is not changed.
std::optional<DataTable> find_in_df(const DataTable& table, std::string_view column_name, std::string_view value);

}  // namespace velto
