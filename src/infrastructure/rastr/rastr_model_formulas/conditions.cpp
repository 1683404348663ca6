/*
 * Decides whether the conditions written in a text hold for the model rm points to.
 * gen_rows_conditions picks the rows with braces, and check_conditions takes the inside of the
 * braces, has the links replaced with values from the model and evaluates what is left. Rows are
 * alternatives, so one true row is enough. A condition that cannot be evaluated is reported as
 * ValueError with its text. rm must be set before any check.
 */
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/condition_expression.h"
#include "infrastructure/rastr/rastr_model_formulas/funs_link_replace.h"

namespace velto::rastr {

const std::vector<std::string>& Conditions::EXAMPLE_NAME_RM() {
  static const std::vector<std::string> examples{
      "{season: зим & max_min: макс & (not tags: tср)}  # Зимний максимум ХП",
      "{season: зим & max_min: макс & tags: tср}  # Зимний максимум ГОСТ",
      "{season: зим & max_min: мин & (not tags: tср)}  # Зимний минимум ХП",
      "{season: зим & max_min: мин & tags: tср}  # Зимний минимум ГОСТ",
      "{season: зим & (not tags: tср)}  # Зима ХП",
      "{season: зим & tags: tср}  # Зима ГОСТ",
      "{tags: tэкст}  # ПЭВТ",
      "{season: лет & max_min: макс & (not tags: tэкст)}  # Летний максимум tср",
      "{season: лет & max_min: мин & tags: tср}  # Летний минимум tср",
      "{season: лет & tags: tср}  # Лето tср",
      "{years: 2024, 2026...2030}",
  };
  return examples;
}

const std::vector<std::string>& Conditions::EXAMPLE() {
  static const std::vector<std::string> examples = [] {
    std::vector<std::string> all = EXAMPLE_NAME_RM();
    all.insert(all.end(),
               {
                   "{1: index > -1}  # Выполнить при наличии узла 1 в РМ (при отсутствии index == -1)",
                   "{years: 2026, 2026...2029 == False & (ny=1: vras > 125) | (not (ny=1: na == 2))}",
                   "{15:vras > 100*} # Выполнять пока напряжение не снизится ниже 100 кВ",
                   "# операторы: + - () & | * / == != > < <= =< >= => not True False",
               });
    return all;
  }();
  return examples;
}

std::string Conditions::get_from_curly_braces(std::string_view text) {
  const std::size_t open = text.find('{');
  // A text without "{" comes back unchanged. With one, a missing "}" or nothing but blanks between
  // the braces is an error, and whatever follows the first "}" is ignored.
  if (open == std::string_view::npos) return std::string(text);
  const std::size_t close = text.find('}', open + 1);
  if (close != std::string_view::npos) {
    const std::string_view inner = text::strip(text.substr(open + 1, close - open - 1));
    if (!inner.empty()) return std::string(inner);
  }
  throw ValueError(fmt::format("Ошибка в условии {}", text));
}

std::vector<std::string> Conditions::gen_rows_conditions(std::string_view text) {
  std::vector<std::string> rows;
  for (const std::string& line : text::split_lines(text)) {
    std::string_view row = line;
    // The comment is cut before the search for "{", so a condition commented out as "# {...}" is
    // dropped. A "#" ends the row wherever it stands, even inside the braces.
    if (const std::size_t hash = row.find('#'); hash != std::string_view::npos) row = row.substr(0, hash);
    row = text::strip(row);
    if (row.empty() || row.find('{') == std::string_view::npos) continue;
    rows.emplace_back(row);
  }
  return rows;
}

bool Conditions::only_file_name_in_filter(std::string_view text) {
  // True as well when there are no rows or no links, since nothing then refers to anything else.
  for (const std::string& row : gen_rows_conditions(text))
    for (const std::string& link : gen_formula_i(get_from_curly_braces(row)))
      if (link_kind(link) != NameFun::NAME_RM) return false;
  return true;
}

bool Conditions::check_conditions(std::string_view condition) const {
  std::string inner = condition.find('{') != std::string_view::npos ? get_from_curly_braces(condition)
                                                                     : std::string(condition);
  const std::size_t first = inner.find_first_not_of('*');
  // Removes asterisks at the two ends only: "15:vras > 100*" becomes "15:vras > 100", while a
  // multiplication inside stays.
  inner = first == std::string::npos ? std::string() : inner.substr(first, inner.find_last_not_of('*') - first + 1);
  // Stands outside the try, so an exception from the replacement passes on without the wording
  // below.
  const std::string replaced = replace_links(*rm, inner);
  try {
    return condition_truth(evaluate_condition_expression(replaced));
  } catch (const ConditionFault& fault) {
    throw ValueError(fmt::format("Ошибка в условии: {}. {}", condition, fault.what()));
  }
}

bool Conditions::check_any_in_many_conditions(std::string_view text) const {
  const std::vector<std::string> rows = gen_rows_conditions(text);
  // No rows means no restriction; any_of alone would give false for an empty list.
  if (rows.empty()) return true;
  // Stops at the first true row, so a fault in a later row is not noticed, while one in an earlier
  // row throws even if a later row holds.
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return check_conditions(row); });
}

}  // namespace velto::rastr
