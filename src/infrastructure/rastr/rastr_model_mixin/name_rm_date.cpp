/*
 * Takes the last date in a stem and derives a tag, a full year and a season from it, as a source
 * for parts that the words of the name do not give.
 */
#include "infrastructure/rastr/rastr_model_mixin/name_rm_date.h"

#include "core/text/number_parse.h"
#include "core/text/regex.h"
#include "infrastructure/config/model/rm_name.h"

namespace velto {

std::optional<DateInName> DateInNameRM::find_date_in_name(std::string_view name) {
  static const text::Regex pattern(PATTERN);
  const auto match = pattern.search(name);
  if (!match) return std::nullopt;
  const std::string_view year = match->group(4);
  // Two digits are completed, so "23" becomes 2023; a longer year is taken as written.
  const std::int64_t year_number = text::parse_int(year) + (year.size() == 2 ? 2000 : 0);
  const bool december = match->group(3) == "12";
  return DateInName{std::string(match->group(1)), std::to_string(year_number),
                    std::string(enum_value(december ? SeasonRM::WINTER : SeasonRM::SUMMER))};
}

}  // namespace velto
