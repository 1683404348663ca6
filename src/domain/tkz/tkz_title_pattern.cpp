/*
 * Builds a table title by putting a number, and optionally the equipment's name, into a panel's
 * pattern.
 */
#include "domain/tkz/tkz_title_pattern.h"

#include "core/text/number_parse.h"
#include "core/text/regex.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/table_name_pattern.h"

namespace velto::tkz {
namespace {

const text::Regex& bracketed_number_pattern() {
  static const text::Regex regex(R"(\[(\d+)\])");
  return regex;
}

constexpr std::string_view kEquipmentPlaceholder = "{оборудование}";

}  // namespace

int extract_table_num(std::string_view pattern, int fallback) {
  if (pattern.empty()) return fallback;
  const std::string text(pattern);
  // Just digits directly inside the brackets match: "Таблица [3] – [5]" gives 3, while "[ 3 ]"
  // gives the fallback.
  const auto match = bracketed_number_pattern().search(text);
  return match ? static_cast<int>(text::parse_int(match->group(1))) : fallback;
}

std::string title_from_pattern(std::string_view pattern, std::string_view source, std::optional<int> table_num,
                               std::optional<std::string_view> equipment_genitive) {
  const NameTablePattern parsed(pattern, source);
  // An explicit table_num wins over the pattern's own number. Without it, "Таблица [3]" becomes
  // "Таблица 3".
  const int number = table_num.value_or(extract_table_num(parsed.pattern_name_table()));
  std::string title = parsed.replace_num(std::to_string(number));
  // With no genitive given the placeholder stays in the title.
  if (equipment_genitive) title = text::replace(title, kEquipmentPlaceholder, *equipment_genitive);
  return title;
}

std::string pattern_source(std::string_view panel, std::string_view field) {
  return "панель «" + std::string(panel) + "», поле «" + std::string(field) + "»";
}

}  // namespace velto::tkz
