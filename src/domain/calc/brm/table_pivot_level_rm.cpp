/*
 * Supplies the shared pieces of the per-model tables: reading the year from a model name, adding
 * it to a title, and building the Word table item.
 */
#include "domain/calc/brm/table_pivot_level_rm.h"

#include "core/text/number_parse.h"
#include "core/text/regex.h"

namespace velto::brm {

std::int64_t extract_year(std::string_view text) {
  // Static, so the pattern is compiled once. "2026 / 2030" gives 2026, while "12026" gives 0
  // because no word starts at its "20".
  static const text::Regex year(R"(\b20[0-9]{2}\b)");
  const auto match = year.search(text);
  if (!match) return 0;
  return text::try_parse_int(match->group()).value_or(0);
}

std::string with_year(std::string_view text, std::int64_t year) {
  return std::string(text) + " (" + std::to_string(year) + " г)";
}

WordTable make_word_table(const notes::Node::List& header, notes::Node::List rows, std::string_view caption,
                          const notes::Node::List& vertical_text_columns) {
  // The single header is wrapped in another list because header_rows is a list of rows.
  return notes::Node::map({{"caption", std::string(caption)},
                           {"header_rows", notes::Node::list({notes::Node(header)})},
                           {"rows", notes::Node(std::move(rows))},
                           {"vertical_text_columns", notes::Node(vertical_text_columns)},
                           {"repeat_header_rows", true},
                           {"merge_ranges", notes::Node::list()}});
}

}  // namespace velto::brm
