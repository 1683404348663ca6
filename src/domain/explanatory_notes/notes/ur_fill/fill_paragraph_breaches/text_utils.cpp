/*
 * Formats the short text pieces that the violation narrative is assembled from, and reads codes,
 * situation names and temperatures out of the calculation tables. Lookups that find no row end in
 * a fall-back text or an empty string. The citation format also depends on the user setting
 * show_number_srs, read at each call, so the same code can be cited differently after the setting
 * changes.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

#include <fmt/format.h>

#include <cmath>

#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::notes {

std::string strip_dots(std::string_view text) { return std::string(text::strip(text, ".")); }

std::string strip_trailing_dots(std::string_view text) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return std::string(text);
}

namespace {

// The text with its first character mapped by `map_case`.
std::string with_first_character(std::string_view text, std::string (*map_case)(std::string_view)) {
  if (text.empty()) return {};
  // next_code_point moves `end` past the whole first UTF-8 character, so a two-byte Cyrillic
  // letter is mapped as a unit and not cut in half.
  std::size_t end = 0;
  text::next_code_point(text, end);
  return map_case(text.substr(0, end)) + std::string(text.substr(end));
}

}  // namespace

std::string lower_first_character(std::string_view text) { return with_first_character(text, text::to_lower); }

std::string upper_first_character(std::string_view text) { return with_first_character(text, text::to_upper); }

std::string get_code_srs_from_action(const manager_info_calculate::ManagerAllInfo& mg_info, std::int64_t rm_id,
                                     std::int64_t comb_id, std::int64_t action_id) {
  const auto action = mg_info.get_action_meta(rm_id, comb_id, action_id);
  return action ? std::string(text::strip(action->code_srs)) : std::string();
}

std::string format_drawing_reference(std::string_view code_srs, const DrawingCache& drawing_cache) {
  if (code_srs.empty()) return {};
  // The cache is searched by the code without outer dots, so "12.3." finds the entry "12.3"; inner
  // dots stay.
  const std::string code = strip_dots(code_srs);
  // A situation without a figure cites none: a placeholder would name a figure no document holds.
  const auto found = drawing_cache.find(code);
  if (found == drawing_cache.end()) return USER.calc.show_number_srs ? fmt::format("(номер СРС {})", code) : std::string();
  if (USER.calc.show_number_srs) return fmt::format("(номер СРС {}, рисунок {})", code, found->second);
  return fmt::format("(рисунок {})", found->second);
}

std::string normalize_srs_name(std::string_view name_srs) {
  std::string name = strip_dots(name_srs);
  // The blank is part of the match: "Ремонт ВЛ" is changed, while "Ремонтная схема" keeps its
  // capital.
  constexpr std::string_view kRepair = "Ремонт ";
  if (name.starts_with(kRepair)) name = "ремонт " + name.substr(kRepair.size());
  return name;
}

std::string regime_name_for_inline(std::string_view name_model) {
  // Dots are removed before trimming, so a blank in front of them goes too: "Зима ." becomes
  // "зима".
  return lower_first_character(text::strip(strip_trailing_dots(name_model)));
}

std::string format_temperature_heading(std::string_view temperature) {
  return fmt::format("Температурное условие {} °C.", temperature);
}

std::string format_srs_heading(std::string_view name_srs) { return strip_trailing_dots(name_srs) + "."; }

std::string get_temperature_from_model(const manager_info_calculate::ManagerAllInfo& mg_info, std::int64_t rm_id) {
  const auto model = mg_info.get_model_meta(rm_id);
  if (!model || !model->temperature) return std::string(kTemperatureUnknown);
  const std::string trimmed(text::strip(*model->temperature));
  if (trimmed.empty()) return std::string(kTemperatureUnknown);
  // A decimal comma is accepted for parsing only; a fractional value such as "-7,5" is returned as
  // it was written.
  const auto value = text::try_parse_double(text::replace(trimmed, ",", "."));
  // Whole numbers are brought to one spelling, because the regime grouping compares temperatures
  // as text: "25", "25.0" and "25,0" all give "25". The finiteness test and the 1e15 bound keep
  // the cast within the range of int64.
  if (value && std::isfinite(*value) && *value == std::trunc(*value) && std::fabs(*value) < 1e15)
    return fmt::format("{}", static_cast<std::int64_t>(*value));
  return trimmed;
}

std::string get_srs_name_from_combination(const manager_info_calculate::ManagerAllInfo& mg_info, std::int64_t rm_id,
                                          std::int64_t comb_id) {
  // A missing combination and an empty name share the same fall-back, so a heading built from the
  // result is not blank.
  const auto combination = mg_info.get_combination_meta(rm_id, comb_id);
  if (!combination || combination->name_srs.empty()) return "Неизвестная СРС";
  return strip_trailing_dots(combination->name_srs);
}

}  // namespace velto::notes
