#pragma once
// The ready conditions the row editors offer in their pop-ups, read from the condition examples of
// the condition language.

#include <string>
#include <string_view>
#include <vector>

namespace velto::gui {

struct CondExample {
  std::string display;    // the condition, and "  —  " with the comment when there is one
  std::string condition;  // the text inside the braces
  std::string comment;

  bool operator==(const CondExample&) const = default;
};

// The examples of the lines, in order: lines beginning with "#" or without a braced condition are skipped.
std::vector<CondExample> parse_cond_examples(const std::vector<std::string>& lines);
// The ready conditions of the command editor (every condition example), made once.
const std::vector<CondExample>& COND_EXAMPLES();
// The ready conditions of the filter editor (the file-name examples), made once.
const std::vector<CondExample>& FILTER_COND_EXAMPLES();

}  // namespace velto::gui
