/*
 * Turns a written list of voltages into a set of kV numbers. The separator is found first, since
 * both the unit guess and the reading of the parts split by it; one guess then holds for the whole
 * list. Equal values merge in the set, which runs in ascending order.
 */
#include "domain/grid/voltage_text.h"

#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace velto::grid {

// A comma without a blank after it is no separator, so "110,5" stays one part and later reads as
// 110.5.
std::string ParsingUStr::find_sep(std::string_view text) {
  for (std::string_view sep : {", ", "; ", ";"}) {
    if (text.find(sep) != std::string_view::npos) return std::string(sep);
  }
  return " ";
}

bool ParsingUStr::format_u_in_voltage(std::string_view text, std::string_view sep) {
  if (text.find("000") != std::string_view::npos) return true;
  for (const auto& part : text::split(text, sep)) {
    const std::string_view trimmed = text::strip(part);
    // "10500" holds "00" and is 5 long, so it means volts and gives 10.5; "500" is only 3 long and
    // stays 500 kV.
    if (trimmed.find("00") != std::string_view::npos && text::utf8_length(trimmed) > 3) return true;
  }
  return false;
}

std::set<double> ParsingUStr::get_u_nom(std::string_view raw, bool always_v, std::optional<bool> all_u_nom_in_voltage) {
  std::set<double> voltages;
  const std::string_view text = text::strip(raw);
  if (text.empty()) return voltages;
  const std::string sep = find_sep(text);
  const bool in_volts = all_u_nom_in_voltage.value_or(format_u_in_voltage(text, sep));
  for (const auto& part : text::split(text, sep)) {
    if (part.empty()) continue;
    const std::string dotted = text::replace(part, ",", ".");
    const auto number = text::try_parse_double(text::strip(dotted, " ,.-()"));
    if (!number) continue;
    // The two flags are joined before the choice, so a value is divided once even when both are
    // true.
    voltages.insert(always_v || in_volts ? *number / 1000 : *number);
  }
  return voltages;
}

std::set<double> ParsingUStr::get_u_nom(const Value& value, bool always_v, std::optional<bool> all_u_nom_in_voltage) {
  if (is_empty(value)) return {};
  return get_u_nom(std::string_view(as_text(value)), always_v, all_u_nom_in_voltage);
}

}  // namespace velto::grid
