/*
 * Reads the automation records of a model once, in the constructor, and answers queries by record
 * number from that copy. Loading filters out records with a non-zero sta, then replaces action and
 * condition texts that name a pattern. scheme_description selects records by number and optional
 * step and remembers its answers; that cache stays valid because the records do not change after
 * construction.
 */
#include "domain/with_disable/automation.h"

#include <optional>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::contingency {
namespace {

const auto& automation_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.automation");
  return log;
}

constexpr const char* kAutomation = "automation";
constexpr const char* kPatterns = "automation_pattern";

std::string cell_text(const Value& value) { return is_empty(value) ? std::string() : as_text(value); }

std::map<std::string, std::string> read_patterns(rastr::RastrModel& rm) {
  std::map<std::string, std::string> patterns;
  // The pattern table is optional: without it the record texts are used as they stand.
  if (rm.tb->find(kPatterns) < 0) return patterns;
  for (const auto& row : (*rm.tb)(kPatterns).get_array("name,pattern", ""))
    patterns[std::string(text::strip(cell_text(row.at(0))))] = cell_text(row.at(1));  // the last row of a name wins
  return patterns;
}

void put_pattern(std::string& text, const std::map<std::string, std::string>& patterns) {
  // The whole text must equal a pattern name; a name inside a longer text is not replaced, and the
  // inserted text is not looked up again.
  if (const auto it = patterns.find(text); it != patterns.end()) text = it->second;
}

}  // namespace

Automation::Automation(rastr::RastrModel& rm) {
  if (rm.tb->find(kAutomation) < 0) {
    VLOG_ERROR(automation_logger(), "Таблица automation не найдена в расчетной модели");
    return;
  }
  const auto rows = (*rm.tb)(kAutomation).get_array("n,name,sta,step,action,condition", "");
  if (rows.empty()) {
    VLOG_ERROR(automation_logger(), "Таблица automation пуста или не загружена");
    return;
  }
  for (const auto& row : rows) {
    if (as_int(row.at(2)) != 0) continue;
    Record record;
    record.n = as_int(row.at(0));
    record.name = cell_text(row.at(1));
    record.step = as_int(row.at(3));
    // A step of 0 counts as the first, so a record with n = 5 and step 0 is found by both "5" and
    // "5.1".
    if (record.step == 0) record.step = 1;
    record.action = cell_text(row.at(4));
    record.condition = cell_text(row.at(5));
    records_.push_back(std::move(record));
  }
  if (records_.empty()) {
    VLOG_WARN(automation_logger(), "После фильтрации таблица automation не содержит активных записей");
    return;
  }
  // Patterns are read after the filter, so a model without active records returns before touching
  // that table.
  const auto patterns = read_patterns(rm);
  for (auto& record : records_) {
    put_pattern(record.action, patterns);
    put_pattern(record.condition, patterns);
  }
  // Reached just when at least one active record was loaded; the early returns above leave the
  // flag false.
  exist_ = true;
  for (const auto& record : records_)
    VLOG_DEBUG(automation_logger(), "automation: n={} step={} name={} action={} condition={}", record.n, record.step,
               record.name, record.action, record.condition);
}

std::pair<std::vector<std::string>, std::vector<std::string>> Automation::scheme_description(
    const std::string& number) {
  // Failures are not remembered: a bad number is examined again and throws again on the next call.
  if (const auto it = answers_.find(number); it != answers_.end()) return it->second;
  const auto parts = text::split(number, ".");
  const auto bad_number = [&] {
    return ValueError("Неверный номер записи таблицы automation: '" + number + "'");
  };
  // "5" takes all steps of record 5 and "5.2" its step 2 alone, while "5.2.1" is rejected.
  if (parts.empty() || parts.size() > 2) throw bad_number();
  const auto n = text::try_parse_int(parts[0]);
  std::optional<std::int64_t> step;
  if (parts.size() == 2) step = text::try_parse_int(parts[1]);
  // An unreadable step is an error, so that it does not silently widen the query to all steps.
  if (!n || (parts.size() == 2 && !step)) throw bad_number();

  std::pair<std::vector<std::string>, std::vector<std::string>> answer;
  for (const auto& record : records_) {
    if (record.n != *n || (step && record.step != *step)) continue;
    // One matching record without an action fails the whole query, even if others already gave a
    // text.
    if (record.action.empty())
      throw ValueError("В таблице automation в записи '" + number + "' отсутствует описание действия");
    answer.first.push_back(record.name);
    // The two lists stay parallel: the name at an index belongs to the text at the same index,
    // such as "[action]{condition}", or "[action]" without a condition.
    answer.second.push_back("[" + record.action + "]" + (record.condition.empty() ? "" : "{" + record.condition + "}"));
  }
  if (answer.first.empty()) throw ValueError("В таблице automation отсутствует запись с номером '" + number + "'");
  return answers_[number] = std::move(answer);
}

}  // namespace velto::contingency
