/*
 * Splits the bracketed text of a stem into tags, answers conditions on them and edits them inside
 * a file name. The constructor fills the tag list, adds a date if needed, and then lets TagScheme
 * mark which tags are hidden. Display forms and numbered columns go through visible(), while
 * conditions and edits see the whole list. An edit changes both the list and the name passed in,
 * and the caller must keep the returned name for the next edit.
 */
#include "infrastructure/rastr/rastr_model_mixin/name_rm_tags.h"

#include <algorithm>
#include <array>

#include "core/log/log.h"
#include "core/text/regex.h"
#include "core/text/strings.h"
#include "infrastructure/table_DB/keys_table_db.h"

namespace velto {
namespace {

const auto& name_rm_tags_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_mixin.name_rm_tags");
  return log;
}

// A tag with the text around it, and what takes the place of the whole; the replacement keeps a
// bracket that neighbouring tags still need.
struct TagPattern {
  std::string_view before;
  std::string_view after;
  std::string_view replacement;
};

// The forms a tag takes in a name, tried in this order; the first found is replaced everywhere.
constexpr std::array<TagPattern, 17> DELETE_PATTERNS{{
    {"(", ")", ""},     {"( ", ")", ""},    {"(", " )", ""},    {"( ", " )", ""},
    {"; ", ")", ")"},   {";", ")", ")"},    {";", " )", ")"},   {"; ", " )", ")"},
    {"(", "; ", "("},   {"( ", "; ", "("},  {"(", " ; ", "("},  {"( ", " ; ", "("},
    {"( ", ";", "("},   {"; ", ";", ""},    {";", " ;", ""},    {"; ", " ;", ""},
    {";", ";", ""},
}};

// The name with the text between the last "(" before the last ")" and that ")" replaced; unchanged
// without such a pair.
std::string replace_in_brackets(const std::string& name, const std::string& inside) {
  const auto close = name.rfind(')');
  // The test for 0 keeps close - 1 from wrapping around, since positions are unsigned.
  if (close == std::string::npos || close == 0) return name;
  const auto open = name.rfind('(', close - 1);
  if (open == std::string::npos) return name;
  return name.substr(0, open + 1) + inside + name.substr(close);
}

}  // namespace

Tags::Tags(std::string_view stem, const std::optional<DateInName>& date) : PartName(KeyNameRM::TAGS, "tags") {
  // The greedy match runs to the last ")", so "A (x) B (y)" gives "x) B (y". Empty brackets do not
  // match.
  static const text::Regex brackets(R"(\((.+)\))");
  if (const auto match = brackets.search(stem)) {
    value = match->group(1);
    for (const std::string& piece : text::split(value, SEPARATOR)) values.emplace_back(text::strip(piece));
  }
  // A substring test is enough to avoid a duplicate: a date that is part of a longer tag also
  // counts as present.
  if (date && value.find(date->tags) == std::string::npos) {
    values.push_back(date->tags);
    value = text::join(values, "; ");
  }
  // This must stay last: it reads the finished list, date included, and fills values_hide. Its
  // errors leave the constructor.
  scheme_tags = TagScheme(values, values_hide);
}

bool Tags::has_tag(std::string_view tag) const { return std::find(values.begin(), values.end(), tag) != values.end(); }

std::vector<std::string> Tags::visible() const {
  std::vector<std::string> out;
  for (const std::string& tag : values)
    if (std::find(values_hide.begin(), values_hide.end(), tag) == values_hide.end()) out.push_back(tag);
  return out;
}

std::string Tags::get_value(bool hide) const {
  if (!hide) return value;
  return text::join(visible(), "; ");
}

bool Tags::test(std::string_view condition) const {
  for (const std::string& piece : text::split(condition, SEPARATOR)) {
    const std::string wanted = text::remove_whitespace(piece);
    // Empty pieces demand nothing, so a condition made only of blanks and ";" is met by every
    // name.
    if (wanted.empty()) continue;
    const bool found = std::any_of(values.begin(), values.end(),
                                   [&](const std::string& tag) { return text::remove_whitespace(tag) == wanted; });
    if (!found) return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> Tags::get_dict_tags() const {
  std::vector<std::pair<std::string, std::string>> out;
  int number = 0;
  // Numbers are given to visible tags only, so hidden ones leave no gaps in the columns.
  for (const std::string& tag : visible())
    out.emplace_back(std::string(KeyTableModelsDB::tags) + " " + std::to_string(++number), tag);
  return out;
}

std::string Tags::add(std::string_view raw_tag, std::string_view name) {
  const std::string tag(text::strip(raw_tag));
  VLOG_INFO(name_rm_tags_logger(), "Добавление тега: {}.", tag);
  if (has_tag(tag)) {
    VLOG_INFO(name_rm_tags_logger(), "Тег {} уже есть в имени файла.", tag);
    return std::string(name);
  }
  // The list is extended before the name is rebuilt, because the join below must already contain
  // the new tag.
  values.push_back(tag);
  std::string new_name(name);
  if (const auto close = new_name.rfind(')'); close != std::string::npos) {
    // With a full pair of brackets the content is rewritten from the whole list, so a date found
    // outside them moves in too: adding "y" to "Замер 20.12.23 (x).rst" gives "Замер 20.12.23 (x;
    // 20.12.23; y).rst". A lone ")" just gets the tag put before it.
    const bool has_open = close > 0 && new_name.rfind('(', close - 1) != std::string::npos;
    new_name = has_open ? replace_in_brackets(new_name, text::join(values, "; "))
                        : new_name.substr(0, close) + "; " + tag + new_name.substr(close);
  } else if (const auto dot = new_name.rfind('.'); dot != std::string::npos) {
    // Without brackets a new pair goes before the last dot: "A.rst" with "x" becomes "A (x).rst".
    new_name = new_name.substr(0, dot) + " (" + tag + ")" + new_name.substr(dot);
  }
  VLOG_INFO(name_rm_tags_logger(), "Тег успешно добавлен. Новое имя модели: {}", new_name);
  return new_name;
}

std::string Tags::delete_(std::string_view raw_tag, std::string_view name) {
  static const text::Regex empty_tail(R"(; \s*\))");
  const std::string tag(text::strip(raw_tag));
  VLOG_INFO(name_rm_tags_logger(), "Удаление тега: {}.", tag);
  if (!has_tag(tag)) {
    VLOG_INFO(name_rm_tags_logger(), "Тег {} отсутствует в имени файла.", tag);
    return std::string(name);
  }
  std::string new_name(name);
  bool replaced = false;
  // For "A (x; y).rst", deleting "y" matches "; y)" and leaves "A (x).rst"; deleting "x" matches
  // "(x; " and leaves "A (y).rst".
  for (const TagPattern& pattern : DELETE_PATTERNS) {
    const std::string form = std::string(pattern.before) + tag + std::string(pattern.after);
    if (new_name.find(form) == std::string::npos) continue;
    new_name = text::replace(new_name, form, pattern.replacement);
    replaced = true;
    VLOG_INFO(name_rm_tags_logger(), "Тег успешно удален. Новое имя модели: {}", new_name);
    break;
  }
  if (!replaced) VLOG_INFO(name_rm_tags_logger(), "Не удалось удалить тег [{}] из имени файла.", tag);
  // Drops a separator left hanging before the bracket: "(a; )" becomes "(a)".
  new_name = empty_tail.replace_all(new_name, ")");
  // An unchanged name means nothing was removed, so the tag stays in the list as well.
  if (new_name == name) return new_name;

  // has_tag succeeded above, so find cannot return end() here.
  values.erase(std::find(values.begin(), values.end(), tag));
  // Rebuilding restores separators: deleting "y" from "(x; y; z)" first leaves "(x z)", and the
  // join turns it into "(x; z)".
  if (!values.empty() && new_name.find(')') != std::string::npos) {
    new_name = replace_in_brackets(new_name, text::join(values, "; "));
  } else if (values.empty()) {
    if (new_name.find('(') != std::string::npos) {
      new_name = text::replace(new_name, " ()", "");
      new_name = text::replace(new_name, "().", ".");
    }
  }
  return new_name;
}

}  // namespace velto
