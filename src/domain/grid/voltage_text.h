#pragma once
// Voltage lists written as text in the sources: "110, 35, 10" in kV, "110000;35000" in volts.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/value/value.h"

namespace velto::grid {

class ParsingUStr {
 public:
  ParsingUStr() = delete;

  // The voltages of the list in kV. The unit is guessed unless `all_u_nom_in_voltage` says it;
  // `always_v` divides by 1000 in any case. Parts that are not numbers are skipped.
  static std::set<double> get_u_nom(std::string_view text, bool always_v = false,
                                    std::optional<bool> all_u_nom_in_voltage = std::nullopt);
  static std::set<double> get_u_nom(const Value& value, bool always_v = false,
                                    std::optional<bool> all_u_nom_in_voltage = std::nullopt);
  // The first of ", ", "; ", ";" in the text, else a blank.
  static std::string find_sep(std::string_view text);
  // Whether the values look like volts: "000" anywhere, or a part longer than 3 holding "00".
  static bool format_u_in_voltage(std::string_view text, std::string_view sep);
};

}  // namespace velto::grid
