/*
 * Ranks candidate names by likeness to a wanted one. Each candidate is scored, the scores are
 * sorted and the list is cut to the limit; other values are turned into text first and take the
 * same path.
 */
#include "domain/network/string_matching.h"

#include <algorithm>

#include "core/text/similarity.h"

namespace velto {

double calculate_similarity_string(std::string_view str1, std::string_view str2) {
  const std::string a = text::default_process(str1);
  const std::string b = text::default_process(str2);
  return std::max(text::ratio(a, b), text::token_set_ratio(a, b));
}

std::vector<NameMatch> find_in_list(const std::vector<std::string>& values, std::string_view value, std::size_t limit) {
  std::vector<NameMatch> matches;
  matches.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    matches.push_back({values[i], calculate_similarity_string(values[i], value), i});
  // Stability keeps equal scores in list order, so the result is repeatable.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const NameMatch& a, const NameMatch& b) { return a.score > b.score; });
  if (matches.size() > limit) matches.resize(limit);
  return matches;
}

std::vector<NameMatch> find_in_list(const std::vector<Value>& values, std::string_view value, std::size_t limit) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const Value& v : values) texts.push_back(as_text(v));
  // There is one text per value in the same order, so each match's index also fits the original
  // list.
  return find_in_list(texts, value, limit);
}

}  // namespace velto
