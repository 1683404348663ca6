#pragma once
// Small text pieces of the violation narrative: situation codes, drawing citations, the inline and
// heading forms of regime and situation names, and the temperature of a model. Missing rows give
// the fall-backs noted on each operation, never an error.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

// Situation code → drawing number, both as text.
using DrawingCache = std::map<std::string, std::string, std::less<>>;

// The action's "Номер СРС" trimmed; empty when the action or its code is absent.
std::string get_code_srs_from_action(const manager_info_calculate::ManagerAllInfo& mg_info, std::int64_t rm_id,
                                     std::int64_t comb_id, std::int64_t action_id);

// "(номер СРС {code}, рисунок {number})", or "(рисунок {number})" when the setting show_number_srs is
// off; "_" for a code without a number; empty for an empty code.
std::string format_drawing_reference(std::string_view code_srs, const DrawingCache& drawing_cache);

// Without dots at both ends; a leading "Ремонт " becomes "ремонт ".
std::string normalize_srs_name(std::string_view name_srs);

// For use after "в": trailing dots dropped, trimmed, first character in lower case.
std::string regime_name_for_inline(std::string_view name_model);

// "Температурное условие {temperature} °C."
std::string format_temperature_heading(std::string_view temperature);

// Without trailing dots, followed by ".".
std::string format_srs_heading(std::string_view name_srs);

// "н/д" without a temperature; a whole number without decimals (25.0 → 25); any other text trimmed.
std::string get_temperature_from_model(const manager_info_calculate::ManagerAllInfo& mg_info, std::int64_t rm_id);

// The combination's situation name without trailing dots; "Неизвестная СРС" without one.
std::string get_srs_name_from_combination(const manager_info_calculate::ManagerAllInfo& mg_info, std::int64_t rm_id,
                                          std::int64_t comb_id);

// Shared pieces of the above, for the narrative's own sort keys and names.
std::string strip_dots(std::string_view text);           // both ends
std::string strip_trailing_dots(std::string_view text);  // end only
std::string lower_first_character(std::string_view text);
std::string upper_first_character(std::string_view text);

inline constexpr std::string_view kTemperatureUnknown = "н/д";

}  // namespace velto::notes
