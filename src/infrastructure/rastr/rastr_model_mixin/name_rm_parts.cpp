/*
 * Finds the season, load level and year of a stem and tests them against condition texts. Season
 * and load level come from keyword groups through find_group, and the group that matched is kept
 * because PartName::test compares conditions with its keywords. The year comes from a pattern and
 * has its own test against a list of years. A date in the stem is used for season and year only
 * after the direct search has failed.
 */
#include "infrastructure/rastr/rastr_model_mixin/name_rm_parts.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/regex.h"
#include "core/text/repr.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace velto {
namespace {

const auto& name_rm_parts_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_mixin.name_rm_parts");
  return log;
}


int year_number(std::string_view item) {
  const auto number = text::try_parse_int(item);
  if (!number) throw ValueError("Неверный формат года: «" + std::string(item) + "»");
  return static_cast<int>(*number);
}

}  // namespace

// Groups are tried in the given order and the search stops at the first hit, so a stem holding
// keywords of two groups takes the earlier one. With no hit, value and variants stay unset.
void PartName::find_group(std::string_view stem,
                          const std::vector<std::pair<CheckNameRM, std::string_view>>& groups) {
  for (const auto& [group, found_value] : groups) {
    if (!check_in_name(stem, enum_value(group))) continue;
    value = found_value;
    variants = group;
    return;
  }
}

bool PartName::test(std::string_view condition) const {
  // The length is counted in characters, not bytes, because a Cyrillic letter takes two bytes in
  // UTF-8. It is taken before trimming, so surrounding blanks count.
  if (text::utf8_length(condition) < 3)
    throw ValueError("Ошибка в условии " + std::string(condition) + ", длина не должна быть меньше 3 символов.");
  // Only find_group sets variants; a part without a keyword group meets no condition.
  if (!variants) return false;
  // Comparing three characters lets different word endings match: "зима" and "зимний" both become
  // "зим".
  const std::string head = text::utf8_substr(text::strip(condition), 0, 3);
  for (std::string_view keyword : enum_value(*variants))
    if (text::utf8_substr(keyword, 0, 3) == head) return true;
  return false;
}

Season::Season(std::string_view stem, const std::optional<DateInName>& date)
    : PartName(KeyNameRM::SEASON, "season") {
  find_group(stem, {{CheckNameRM::WINTER, enum_value(SeasonRM::WINTER)},
                    {CheckNameRM::SUMMER, enum_value(SeasonRM::SUMMER)},
                    {CheckNameRM::FLOOD, enum_value(SeasonRM::FLOOD)}});
  if (value.empty() && date) value = date->season;
}

MaxMin::MaxMin(std::string_view stem) : PartName(KeyNameRM::MAX_MIN, "max_min") {
  find_group(stem, {{CheckNameRM::MAX, enum_value(MaxMinRM::MAXIMUM)},
                    {CheckNameRM::MIN, enum_value(MaxMinRM::MINIMUM)}});
}

Years::Years(std::string_view stem, const std::optional<DateInName>& date) : PartName(KeyNameRM::YEARS, "year") {
  // The pattern has no word boundaries, so the digits may sit inside a longer run: "12025" gives
  // 2025.
  static const text::Regex pattern("(20[2-9][0-9])");
  if (const auto match = pattern.search(stem))
    value = match->group(1);
  else if (date)
    value = date->years;
}

bool Years::test(std::string_view condition) const {
  if (!exist()) {
    VLOG_INFO(name_rm_parts_logger(),
              "В условии указана проверка года ({}={}), но в имени расчётной модели год не найден — условие не "
              "выполняется.",
              text::repr(enum_value(name)), text::repr(condition));
    return false;
  }
  const auto years = str_yeas_in_list(condition);
  return std::find(years.begin(), years.end(), year_number(value)) != years.end();
}

std::vector<int> Years::str_yeas_in_list(std::string_view list) {
  // Blanks go first, so "2021, 2023 ... 2025" reads the same as "2021,2023...2025".
  const std::string cleaned = text::remove_whitespace(list);
  std::vector<int> years;
  for (const std::string& item : text::split(cleaned, ",")) {
    if (item.find('-') != std::string::npos)
      throw ValueError("Неверный формат перечня годов: «" + item +
                       "». Перечисляйте годы через запятую, диапазон — через «...», например: 2021,2023...2025");
    std::string_view separator;
    if (item.find("...") != std::string::npos)
      separator = "...";
    else if (item.find("…") != std::string::npos)
      separator = "…";
    if (separator.empty()) {
      years.push_back(year_number(item));
      continue;
    }
    // The separator is known to occur in the item, so both ends exist. Only the first one splits:
    // "2021...2022...2023" leaves "2022...2023" as the end, which is not a number and raises the
    // error.
    const auto ends = text::split(item, separator, 1);
    const int start = year_number(ends[0]);
    const int end = year_number(ends[1]);
    if (start > end)
      throw ValueError("Неверный диапазон годов «" + cleaned +
                       "»: начало больше конца. Укажите по возрастанию, например: 2023...2025");
    // Both ends are included: 2023...2025 adds 2023, 2024 and 2025.
    for (int year = start; year <= end; ++year) years.push_back(year);
  }
  std::sort(years.begin(), years.end());
  return years;
}

}  // namespace velto
