// Clean-up of names: Latin letters that look Cyrillic, doubled blanks, dashes with a blank on one side.

#include <fmt/format.h>

#include <string_view>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/check_parameters.h"

namespace velto::rastr {
namespace {

// Latin letter first, Cyrillic second; the two look the same on screen, so keep the sides apart
// when adding a pair. They are text pieces and not single chars because the Cyrillic letter takes
// two bytes in UTF-8.
constexpr std::pair<std::string_view, std::string_view> kLookAlikes[] = {
    {"E", "Е"}, {"T", "Т"}, {"O", "О"}, {"P", "Р"}, {"A", "А"}, {"H", "Н"}, {"K", "К"}, {"X", "Х"}, {"C", "С"},
    {"M", "М"}, {"e", "е"}, {"o", "о"}, {"p", "р"}, {"a", "а"}, {"x", "х"}, {"c", "с"}, {"b", "в"}, {"B", "В"},
};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The key columns of a table as one comma list.
std::string key_columns(RastrTable& table) {
  // A branch is identified by three columns together, which puts the text field at index 3 of the
  // rows that cor_letter_space reads.
  if (table.name() == "vetv") return "ip,iq,np";
  return table.key();
}

}  // namespace

// Blanks are collapsed before the dashes are looked at, and repeatedly, since one pass turns four
// blanks into two. Trimming comes last because the dash step can add a blank at either end: "- x"
// becomes " - x" and then "- x" again.
std::string CheckParameters::clean_name(const std::string& name) {
  std::string text = name;
  for (const auto& [latin, cyrillic] : kLookAlikes) text = text::replace(text, latin, cyrillic);
  while (contains(text, "  ")) text = text::replace(text, "  ", " ");
  // A name that already has one dash with blanks on both sides is left alone, so "a - b -c" stays
  // as it is. Otherwise "a -b" and "a- b" both become "a - b", while "a-b" has no blank to act on
  // and is kept.
  if (contains(text, " -") && !contains(text, " - "))
    text = text::replace(text, " -", " - ");
  else if (contains(text, "- ") && !contains(text, " - "))
    text = text::replace(text, "- ", " - ");
  return std::string(text::strip(text));
}

void CheckParameters::txt_field_right(RastrModel& rm, const std::string& tasks) {
  // The whole task text is parsed before the first table is touched, so a malformed item throws
  // while the model is still unchanged.
  std::vector<std::pair<std::string, std::vector<std::string>>> items;
  const std::string compact = text::remove_whitespace(tasks);
  std::size_t start = 0;
  while (true) {  // every piece between ";" counts, an empty one after a trailing ";" included
    const std::size_t end = compact.find(';', start);
    const std::string item = compact.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t colon = item.find(':');
    // An item with an empty table name is refused as well, and so is the empty piece after a
    // trailing ";", since it has no colon.
    if (colon == std::string::npos || item.find(':', colon + 1) != std::string::npos || colon == 0)
      throw ValueError(fmt::format(
          "Неверное задание исправления текста «{}»: ожидается «таблица: поле, поле; таблица: поле».", item));
    items.emplace_back(item.substr(0, colon), text::split(item.substr(colon + 1), ","));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (const auto& [table, fields] : items)
    for (const std::string& field : fields) cor_letter_space(rm, table, field);
}

std::string CheckParameters::cor_letter_space(RastrModel& rm, const std::string& table_name, const std::string& field) {
  RastrTable table = (*rm.tb)(table_name);
  const std::string keys = key_columns(table);
  const std::size_t key_count = text::split(keys, ",").size();
  Rows changed;
  std::vector<std::string> lines;
  for (Row row : table.get_array(keys + "," + field)) {
    const std::string old_text = as_text(row[key_count]);
    const std::string new_text = clean_name(old_text);
    // Names that are already in order are neither reported nor written back.
    if (new_text == old_text) continue;
    lines.push_back(fmt::format("\t\tИсправление текстового поля: ('{}', '{}') <{}> на <{}>", table_name, field,
                                old_text, new_text));
    row[key_count] = new_text;
    changed.push_back(std::move(row));
  }
  if (!changed.empty()) table.set_array(keys + "," + field, changed, 2);
  return text::join(lines, "\n");
}

}  // namespace velto::rastr
