/*
 * Splits a caption pattern into its fixed pieces once, in the constructor, and then joins them
 * with a running counter and the text of each drawing. Making a caption advances the counter and
 * remembers the numbered part, which get_num_drawing_for_column can then return without advancing,
 * so the caption is made first and the column value read after it. The derived classes differ in
 * the suffix after the running number and in the situation code.
 */
#include "domain/drawings/drawings_name.h"

#include <vector>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::drawings {
namespace {

constexpr std::string_view kSeparator = " - ";

// The bracket groups of a part, each the shortest run between "[" and "]".
std::vector<std::string> bracket_groups(std::string_view part) {
  std::vector<std::string> groups;
  // A "[" without a closing "]" ends the search, and a second "[" inside a group is plain text:
  // "[a[b]" gives "a[b".
  for (std::size_t at = part.find('['); at != std::string_view::npos; at = part.find('[', at)) {
    const std::size_t close = part.find(']', at + 1);
    if (close == std::string_view::npos) break;
    groups.emplace_back(part.substr(at + 1, close - at - 1));
    at = close + 1;
  }
  return groups;
}

std::vector<std::string> two_groups(const std::string& part) {
  // Text outside the brackets, such as "Номер СРС." or the dots between groups, does not affect
  // the count.
  std::vector<std::string> groups = bracket_groups(part);
  if (groups.size() != 2) throw ValueError("Ошибка формата " + part + ": неверное количество квадратных скобок");
  return groups;
}

std::string trim_blanks_and_dots(std::string_view text) {
  std::size_t first = 0, last = text.size();
  const auto trimmed = [](char c) { return c == ' ' || c == '.' || c == '\t'; };
  while (first < last && trimmed(text[first])) ++first;
  while (last > first && trimmed(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

// An empty group gives nothing; a group of blanks or dots only gives the ending alone.
std::string tag_of(const std::string& group, std::string_view ending) {
  if (group.empty()) return {};
  // Trimming before the ending is added prevents a doubled dot: "Южный энергорайон." with the
  // ending "." keeps a single one.
  return trim_blanks_and_dots(group) + std::string(ending);
}

}  // namespace

BaseDrawingsName::BaseDrawingsName(std::string text) : pattern_name_drawing(std::move(text)) {
  // The first separator decides, so a later " - " belongs to the description.
  const std::size_t at = pattern_name_drawing.find(kSeparator);
  if (at == std::string::npos)
    throw ValueError("Ошибка формата " + pattern_name_drawing + ": отсутствует разделитель \"" + std::string(kSeparator) + "\"");
  part_num = pattern_name_drawing.substr(0, at);
  part_description = pattern_name_drawing.substr(at + kSeparator.size());
  const auto numbered = two_groups(part_num);
  const auto described = two_groups(part_description);
  num_drawing_base = std::string(text::strip(numbered[0]));
  // "Рисунок Б.1." gives "Б.1." for the table column. A label without a blank leaves this empty,
  // and the column then uses the base itself.
  if (const std::size_t blank = num_drawing_base.find(' '); blank != std::string::npos) {
    const std::string after(text::strip(num_drawing_base.substr(blank + 1)));
    if (!after.empty()) num_drawing_base_app = after;
  }
  const auto start = text::try_parse_int(text::strip(numbered[1]));
  if (!start) throw ValueError("Неверно указан номер рисунка: " + numbered[1]);
  num_drawing = num_drawing_up = *start;
  tag_pic_start = tag_of(described[0], ". ");
  tag_pic_end = tag_of(described[1], ".");
}

std::string BaseDrawingsName::get_description(std::string_view body) const {
  // "Вариант 1. ", the body "Схема." and "Южный энергорайон." give "Вариант 1. Схема. Южный
  // энергорайон."
  return tag_pic_start + trim_blanks_and_dots(body) + ". " + tag_pic_end;
}

std::optional<std::string> BaseDrawingsName::get_part_number(std::optional<std::int64_t> action_id, bool next_num) {
  if (!next_num) return part_number;
  // With base "Рисунок Б.1.", counter 3 and action 2, DrawingsNameCalc gets "Рисунок Б.1.3.2";
  // DrawingsNameEdit adds no suffix.
  part_number = num_drawing_base + std::to_string(get_next_num_drawing()) + numbered_suffix(action_id);
  return part_number;
}

std::string BaseDrawingsName::get_num_drawing_for_column(std::optional<std::int64_t> action_id, bool next_num) {
  // This branch uses up a running number but leaves `part_number` alone, so the remembered caption
  // number stays that of the last get_part_number call.
  if (next_num) {
    const std::string prefix = !num_drawing_base_app.empty() ? num_drawing_base_app
                                                             : text::replace(num_drawing_base, "Рисунок ", "");
    return std::string(text::strip(prefix + std::to_string(get_next_num_drawing()) + numbered_suffix(action_id)));
  }
  if (!part_number) return {};
  return std::string(text::strip(text::replace(*part_number, "Рисунок ", "")));
}

std::string DrawingsNameEdit::get_name_drawing(std::string_view in_description) {
  // The optional holds a value here because a call with `next_num` set fills it first.
  return *get_part_number(std::nullopt, true) + std::string(kSeparator) + get_description(in_description);
}

std::string DrawingsNameCalc::numbered_suffix(std::optional<std::int64_t> action_id) const {
  // An absent action counts as step 1.
  return "." + std::to_string(action_id.value_or(1));
}

std::string DrawingsNameCalc::get_srs(std::string_view code) const {
  // The code appears only if the pattern's description part contains "Номер СРС"; code "12" then
  // gives "Номер СРС 12. ".
  if (part_description.find(part_num_srs) == std::string::npos || code.empty()) return {};
  return std::string(part_num_srs) + " " + std::string(code) + ". ";
}

std::string DrawingsNameCalc::get_name_drawing(std::optional<std::int64_t> action_id, std::string_view num_srs,
                                               std::string_view in_description) {
  return *get_part_number(action_id, true) + std::string(kSeparator) + get_srs(num_srs) + get_description(in_description);
}

}  // namespace velto::drawings
