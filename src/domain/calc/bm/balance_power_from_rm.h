#pragma once
// The power and name of one area of a model (district, territory or union, chosen by number).

#include <map>
#include <optional>
#include <string>

namespace velto::rastr {
class RastrModelGOST;
}

namespace velto::bm {

inline constexpr const char* DEFAULT_RM_SCOPE = "Районы";

// The panel's scope to the zone key of the model interface: "Районы" na, "Территории" npa, "Объединения" no.
const std::map<std::string, std::string>& SCOPE_TO_ZONE();

// MW, or nothing (with a warning) for an unknown scope, a bad number or a failed read.
std::optional<double> get_power_from_rm(rastr::RastrModelGOST& rm, const std::string& scope, const std::string& number);
// The area's name from its first matching row; empty when it cannot be read.
std::string get_zone_name_from_rm(rastr::RastrModelGOST& rm, const std::string& scope, const std::string& number);

}  // namespace velto::bm
