/*
 * Turns stored filter text into row records and back. read_filter_text() splits the text and
 * passes each line to read_filter_line(), which takes a record from FilterData::from_line() and
 * then checks that nothing outside the braces and the comment would be lost. A line that fails
 * this check travels as raw text. Blank lines are dropped on the way in.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/filter_line.h"

#include "core/text/strings.h"

namespace velto::gui {
namespace {

struct Braces {
  std::size_t open = std::string_view::npos;
  std::size_t close = std::string_view::npos;
};

// The first "{" followed, at least one character later, by a "}", and the nearest such "}".
Braces find_condition(std::string_view line) {
  for (std::size_t open = line.find('{'); open != std::string_view::npos; open = line.find('{', open + 1)) {
    if (open + 2 > line.size()) break;
    // Starting at open + 2 demands at least one character inside: "{a}" gives 0 and 2, while "{}"
    // gives no pair and the search goes on to the next "{".
    const std::size_t close = line.find('}', open + 2);
    if (close != std::string_view::npos) return {open, close};
  }
  return {};
}

// The line without its commented-out mark; `disabled` tells whether it had one.
std::string_view active_part(std::string_view line, bool& disabled) {
  disabled = !line.empty() && line.front() == '#';
  return disabled ? text::strip(line.substr(1)) : line;
}

}  // namespace

// Condition "ny>100", comment "winter" and disabled set give "# {ny>100}  # winter".
std::string FilterData::to_line() const {
  std::string line = "{" + condition + "}";
  if (!comment.empty()) line += "  # " + comment;
  return disabled ? "# " + line : line;
}

std::optional<FilterData> FilterData::from_line(std::string_view raw) {
  const std::string_view trimmed = text::strip(raw);
  if (trimmed.empty()) return std::nullopt;
  bool disabled = false;
  const std::string_view line = active_part(trimmed, disabled);
  if (line.find('{') == std::string_view::npos) return std::nullopt;
  const Braces braces = find_condition(line);
  if (braces.open == std::string_view::npos) return std::nullopt;
  FilterData record;
  record.condition = std::string(text::strip(line.substr(braces.open + 1, braces.close - braces.open - 1)));
  const std::string_view after = text::strip(line.substr(braces.close + 1));
  // Text before the braces, or after them without a "#", is ignored here; read_filter_line() is
  // what keeps such lines whole.
  if (!after.empty() && after.front() == '#') record.comment = std::string(text::strip(after.substr(1)));
  record.disabled = disabled;
  return record;
}

std::optional<std::string> check_filter_braces(std::string_view text) {
  // Testing the first "{" is enough, since a "}" behind a later one is also behind the first. "}{"
  // fails.
  const std::size_t open = text.find('{');
  if (open != std::string_view::npos && text.find('}', open + 1) != std::string_view::npos) return std::nullopt;
  return std::string("Должно содержать { и }");
}

std::optional<FilterLine> read_filter_line(std::string_view raw) {
  const std::string_view trimmed = text::strip(raw);
  if (trimmed.empty()) return std::nullopt;
  FilterLine kept;
  kept.raw = std::string(trimmed);
  std::optional<FilterData> record = FilterData::from_line(trimmed);
  if (!record || text::strip(record->condition).empty()) return kept;
  bool disabled = false;
  const std::string_view line = active_part(trimmed, disabled);
  const Braces braces = find_condition(line);
  const std::string_view before = text::strip(line.substr(0, braces.open));
  const std::string_view after = text::strip(line.substr(braces.close + 1));
  // "## {a}" loses one "#" as its disabled mark, and the second is then text before the brace, so
  // the line stays raw. "{a} b" stays raw because of the "b".
  if (!before.empty() || (!after.empty() && after.front() != '#')) return kept;
  kept.data = std::move(record);
  kept.raw.clear();
  return kept;
}

std::vector<FilterLine> read_filter_text(std::string_view text) {
  std::vector<FilterLine> lines;
  for (const std::string& line : text::split_lines(text))
    if (auto kept = read_filter_line(line)) lines.push_back(std::move(*kept));
  return lines;
}

}  // namespace velto::gui
