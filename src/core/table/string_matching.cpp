/*
 * Scores every candidate text against the sought name and returns the best ones. The list search
 * does the ranking; the overload for values turns them into text first, and the table search runs
 * it over one column. Positions are kept through the sorting, so a match leads back to its list
 * entry or table row.
 */
#include "core/table/string_matching.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/table/data_table.h"
#include "core/table/table_select.h"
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
  // The stable sort keeps equal scores in list order, so the earlier candidate also survives the
  // cut to `limit`.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const NameMatch& a, const NameMatch& b) { return a.score > b.score; });
  if (matches.size() > limit) matches.resize(limit);
  return matches;
}

std::vector<NameMatch> find_in_list(const std::vector<Value>& values, std::string_view value, std::size_t limit) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  // One text is added per value, so the index in a match is also the position in `values`.
  for (const Value& v : values) texts.push_back(as_text(v));
  return find_in_list(texts, value, limit);
}

std::optional<DataTable> find_in_df(const DataTable& table, std::string_view column_name, std::string_view value) {
  // This comes before the column look-up, so an empty table gives nothing even when the column
  // name is unknown.
  if (table.empty()) return std::nullopt;
  const auto column = table.find(ColumnKey(std::string(column_name)));
  if (!column) throw ValueError("Колонка '" + std::string(column_name) + "' не найдена в DataFrame");

  std::vector<std::string> texts;
  texts.reserve(table.row_count());
  for (std::size_t row = 0; row < table.row_count(); ++row) texts.push_back(as_text(table.at(row, *column)));
  const auto best = find_in_list(texts, value, 1);
  // A score of exactly 70 is accepted.
  if (best.empty() || best.front().score < FIND_IN_DF_MIN_SCORE) return std::nullopt;

  // The texts were gathered from row 0 on without gaps, so the match index is the row number.
  const std::size_t rows[] = {best.front().index};
  DataTable found = take_rows(table, rows);
  const ColumnKey score_key("score");
  Column score(ColumnType::Float, {Value{best.front().score}});
  // The source table may have its own "score" column; its value is then overwritten in the copied
  // row.
  if (found.contains(score_key)) {
    found.replace_column(score_key, std::move(score));
  } else {
    found.add_column(score_key, std::move(score));
  }
  return found;
}

}  // namespace velto
