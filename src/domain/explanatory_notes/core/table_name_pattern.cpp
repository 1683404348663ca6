/*
 * Validates a table caption pattern in the constructor and later builds captions from it. The
 * wider expression is tried first, because it also captures the text stuck to the number. The
 * bracket-only expression is the fallback and also finds the places that replace_num fills.
 */
#include "domain/explanatory_notes/core/table_name_pattern.h"

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/regex.h"
#include "core/text/strings.h"

namespace velto {
namespace {

// Needs at least one character between the blank and the bracket: "Таблица В.[1]" gives "В." and
// 1, while "Таблица [1]" does not match and falls to the simpler expression.
const text::Regex& number_with_base() {
  static const text::Regex regex(R"(\w\s(\S+)\[(\d+)\])");
  return regex;
}

const text::Regex& bracketed_number() {
  static const text::Regex regex(R"(\[(\d+)\])");
  return regex;
}

std::string with_hint(std::string message, std::string_view source) {
  message +=
      "Ожидается непустая строка с номером в квадратных скобках, например: \"Таблица [1]\", \"И 2[1]\", \"В.[1]\".";
  if (!source.empty()) message.append(" Настройка: ").append(source).append(".");
  return message;
}

}  // namespace

NameTablePattern::NameTablePattern(std::string_view pattern_name_table, std::string_view source) {
  pattern_name_table_ = std::string(text::strip(pattern_name_table));
  if (pattern_name_table_.empty()) throw ValueError(with_hint("Шаблон имени таблицы пуст. ", source));

  if (auto match = number_with_base().search(pattern_name_table_)) {
    base_name_num_table_ = std::string(match->group(1));
    start_num_table_ = text::parse_int(match->group(2));
  } else if (auto number = bracketed_number().search(pattern_name_table_)) {
    start_num_table_ = text::parse_int(number->group(1));
  } else {
    // Quotes the pattern as passed in, with any outer blanks.
    throw ValueError(
        with_hint("Неверный формат шаблона имени таблицы: '" + std::string(pattern_name_table) + "'. ", source));
  }
}

// The brackets are replaced with the number: "Таблица В.[1]" and "7" give "Таблица В.7".
std::string NameTablePattern::replace_num(std::string_view txt) const {
  return bracketed_number().replace_all(pattern_name_table_,
                                        [txt](const text::RegexMatch&) { return std::string(txt); });
}

}  // namespace velto
