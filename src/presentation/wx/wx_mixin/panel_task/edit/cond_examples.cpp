/*
 * Turns raw example lines into entries for the pop-up lists: the text inside the braces, the
 * comment after them and a display text made of both. The two accessors run parse_cond_examples
 * once each, on their own set of lines, and keep the result in a function static, so the
 * references they return stay valid while the program runs.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/cond_examples.h"

#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"

namespace velto::gui {

std::vector<CondExample> parse_cond_examples(const std::vector<std::string>& lines) {
  std::vector<CondExample> examples;
  for (const std::string& raw : lines) {
    const std::string_view line = text::strip(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t open = line.find('{');
    if (open == std::string_view::npos || open + 2 > line.size()) continue;
    // The search starts at open + 2, so at least one character must stand inside the braces and
    // "{}" is skipped. "{a>1} ## note" gives the condition "a>1" and the comment "note".
    const std::size_t close = line.find('}', open + 2);
    if (close == std::string_view::npos) continue;
    CondExample example;
    example.condition = std::string(text::strip(line.substr(open + 1, close - open - 1)));
    const std::string_view after = text::strip(line.substr(close + 1));
    if (!after.empty() && after.front() == '#')
      example.comment = std::string(text::strip(after.substr(after.find_first_not_of('#') == std::string_view::npos
                                                                  ? after.size()
                                                                  : after.find_first_not_of('#'))));
    example.display = example.comment.empty() ? example.condition : example.condition + "  —  " + example.comment;
    examples.push_back(std::move(example));
  }
  return examples;
}

const std::vector<CondExample>& COND_EXAMPLES() {
  static const std::vector<CondExample> examples = parse_cond_examples(rastr::Conditions::EXAMPLE());
  return examples;
}

const std::vector<CondExample>& FILTER_COND_EXAMPLES() {
  static const std::vector<CondExample> examples = parse_cond_examples(rastr::Conditions::EXAMPLE_NAME_RM());
  return examples;
}

}  // namespace velto::gui
